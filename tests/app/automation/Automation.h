#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class QQuickWindow;
class QWindow;

namespace folvan {

// What drives folvan_scripted for end-to-end runs and screenshots: the JSON script that
// FOLVAN_AUTOMATION names is played on the real window as a user would (keys, clicks), waiting on
// the model's stage and jobs and taking screenshots, then the application quits.
//
// Script: {"panels": {...answers, see ScriptedPanels}, "steps": [step, ...]}. Steps, each an
// object with one of these keys (plus "timeout" in seconds, default 180):
//   "waitStage": "review"        the model is at that stage and not busy
//   "waitIdle": true             the model is not busy
//   "waitItem": name             an item of that object name is visible
//   "waitGone": name             no item of that object name is visible
//   "waitReady": name            an image of that object name is visible and drawn
//   "key": "Ctrl+A"              one key press and release, sent to the focused window
//   "type": "text"               the characters typed one by one
//   "click": name                a left click in the middle of the item
//   "expectText": name, "text"   the item's text property equals "text"
//   "screenshot": path, "window" the window (main window, or the top-level of that object name)
//                                as a full-colour PNG
//   "sleep": milliseconds
//   "quit": true                 closes every window; the application ends
class Automation : public QObject {
    Q_OBJECT

  public:
    Automation(QJsonObject script, QQuickWindow* window, QObject* model, QObject* parent = nullptr);

    static QString variable() { return QStringLiteral("FOLVAN_AUTOMATION"); }
    // The script named by the environment, or nothing when none is named. Exits the process
    // with a message when the file cannot be read.
    static std::optional<QJsonObject> fromEnvironment();

    void start();

  signals:
    // 0 after the last step, 2 when a step failed or timed out.
    void finished(int code);

  private:
    void tick();
    // True when the step is done; throws std::runtime_error when it failed.
    bool run(const QJsonObject& step);
    void fail(const QString& message);

    QQuickWindow* window(const QJsonObject& step) const;
    bool stageIs(const QString& stage) const;
    bool busy() const;
    QWindow* keyWindow() const;
    void sendKey(const QString& sequence);
    void sendText(const QString& text);
    void click(const QString& name);

    QJsonArray m_steps;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_model;
    int m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_stepClock;
};

} // namespace folvan
