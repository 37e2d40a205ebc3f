/*
 * Plays a list of JSON steps against a running window, driven by a timer in the event loop. The
 * script is loaded from the file named in the environment, and once started, each tick hands the
 * current step to run() and moves on when it reports done. Waiting steps return false and are
 * tried again on the next tick, so the application keeps working in between; actions and checks
 * finish at once or throw. The end is told by finished(), with 0 after the last step and 2 after a
 * failure or timeout. The model is read only through its Qt properties and meta-object.
 */
#include "app/automation/Automation.h"

#include "app/automation/ItemFinder.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QKeySequence>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace folvan {

namespace {

constexpr int tickMs = 50;
// In seconds, like a step's own "timeout"; "sleep" is in milliseconds.
constexpr double defaultTimeoutSeconds = 180;

QString describe(const QJsonObject& step) {
    return QString::fromUtf8(QJsonDocument(step).toJson(QJsonDocument::Compact));
}

// Delivers what the input just sent has queued, since tick() may run the next step without
// returning to the event loop.
void flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

Automation::Automation(QJsonObject script, QQuickWindow* window, QObject* model, QObject* parent)
    : QObject(parent), m_steps(script.value(QStringLiteral("steps")).toArray()), m_window(window),
      m_model(model) {
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &Automation::tick);
}

// No value means that no script was asked for; a script that was asked for but cannot be used ends
// the process instead.
std::optional<QJsonObject> Automation::fromEnvironment() {
    const QString path = qEnvironmentVariable("FOLVAN_AUTOMATION");
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    QJsonParseError error{};
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    // One test covers a file that cannot be opened, invalid JSON and a top-level array: none of
    // them gives an object.
    if (!document.isObject()) {
        QTextStream(stderr) << "automation: cannot read the script " << path << "\n";
        std::exit(2);
    }
    return document.object();
}

void Automation::start() {
    if (m_window)
        m_window->requestActivate();
    // Started here and not in the constructor, so the first step's timeout does not count the time
    // before the start.
    m_stepClock.start();
    m_timer.start();
}

void Automation::tick() {
    // Finished steps follow each other within one tick; only a step still waiting gives control
    // back to the event loop.
    while (m_next < m_steps.size()) {
        const QJsonObject step = m_steps.at(m_next).toObject();
        bool done = false;
        // Exceptions must not pass through Qt's event handling, so a failed step is turned into a
        // message and an end here.
        try {
            done = run(step);
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()) + QStringLiteral(" at ") + describe(step));
            return;
        }
        if (!done) {
            // Applies to sleeps too: {"sleep": 200000} fails after 180 s unless the step sets a
            // longer timeout.
            const double timeout = step.value(QStringLiteral("timeout")).toDouble(defaultTimeoutSeconds);
            if (m_stepClock.elapsed() > timeout * 1000)
                fail(QStringLiteral("timed out at ") + describe(step));
            return;
        }
        ++m_next;
        // Both sleeps and timeouts are measured from here, so each step has its full time.
        m_stepClock.restart();
    }
    m_timer.stop();
    emit finished(0);
}

void Automation::fail(const QString& message) {
    m_timer.stop();
    QTextStream(stderr) << "automation: step " << m_next + 1 << " " << message << "\n";
    emit finished(2);
}

// The first key recognised, in the order below, decides what the step does; "timeout", "window"
// and "text" are only options. The values of "waitIdle" and "quit" are not read, so false acts
// like true.
bool Automation::run(const QJsonObject& step) {
    if (step.contains(QStringLiteral("waitStage")))
        return stageIs(step.value(QStringLiteral("waitStage")).toString()) && !busy();
    if (step.contains(QStringLiteral("waitIdle")))
        return !busy();
    if (step.contains(QStringLiteral("waitItem")))
        return ItemFinder::find(window(step), step.value(QStringLiteral("waitItem")).toString()) != nullptr;
    if (step.contains(QStringLiteral("waitReady"))) {
        // An item can be visible while its picture is still loading, so this waits for the image
        // itself.
        const QQuickItem* item =
            ItemFinder::find(window(step), step.value(QStringLiteral("waitReady")).toString());
        return item && item->property("status").toInt() == 1; // Image.Ready
    }
    if (step.contains(QStringLiteral("waitGone")))
        return ItemFinder::find(window(step), step.value(QStringLiteral("waitGone")).toString()) == nullptr;
    if (step.contains(QStringLiteral("sleep")))
        return m_stepClock.elapsed() >= step.value(QStringLiteral("sleep")).toInt();
    if (step.contains(QStringLiteral("key"))) {
        sendKey(step.value(QStringLiteral("key")).toString());
        return true;
    }
    if (step.contains(QStringLiteral("type"))) {
        sendText(step.value(QStringLiteral("type")).toString());
        return true;
    }
    if (step.contains(QStringLiteral("click"))) {
        click(step.value(QStringLiteral("click")).toString());
        return true;
    }
    // Checked once, without retrying: a text that appears later needs a waiting step before this
    // one.
    if (step.contains(QStringLiteral("expectText"))) {
        const QString name = step.value(QStringLiteral("expectText")).toString();
        QQuickItem* item = ItemFinder::find(window(step), name);
        if (!item)
            throw std::runtime_error("no visible item " + name.toStdString());
        const QString text = item->property("text").toString();
        const QString expected = step.value(QStringLiteral("text")).toString();
        if (text != expected)
            throw std::runtime_error(QStringLiteral("%1 reads \"%2\"").arg(name, text).toStdString());
        return true;
    }
    if (step.contains(QStringLiteral("screenshot"))) {
        QQuickWindow* target = window(step);
        if (!target)
            throw std::runtime_error("no window to grab");
        const QString path = step.value(QStringLiteral("screenshot")).toString();
        // The window is opaque: the picture is kept as RGB, every colour as it was drawn.
        if (!target->grabWindow().convertToFormat(QImage::Format_RGB32).save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
        return true;
    }
    // Closing goes through a copy of the window list. tick() carries on afterwards, so a final
    // quit still leads to finished(0).
    if (step.contains(QStringLiteral("quit"))) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* each : windows)
            each->close();
        return true;
    }
    throw std::runtime_error("unknown step");
}

QQuickWindow* Automation::window(const QJsonObject& step) const {
    const QString name = step.value(QStringLiteral("window")).toString();
    if (name.isEmpty())
        return m_window;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* each : windows) {
        if (each->objectName() == name)
            return qobject_cast<QQuickWindow*>(each);
    }
    return nullptr;
}

// Compares names, not numbers, and ignores case: "review" matches the enum key Review. A value
// without a key matches nothing.
bool Automation::stageIs(const QString& stage) const {
    if (!m_model)
        return false;
    const QMetaObject* meta = m_model->metaObject();
    const QMetaEnum stages = meta->enumerator(meta->indexOfEnumerator("Stage"));
    const char* key = stages.valueToKey(m_model->property("stage").toInt());
    return key && QString::fromLatin1(key).compare(stage, Qt::CaseInsensitive) == 0;
}

// Without a model nothing counts as busy, so "waitIdle" passes at once.
bool Automation::busy() const {
    return m_model && m_model->property("busy").toBool();
}

// Keys go where the user's would, for instance to a dialog with the focus, and to the main window
// when no window has it.
QWindow* Automation::keyWindow() const {
    QWindow* focus = QGuiApplication::focusWindow();
    return focus ? focus : m_window.data();
}

// The portable form reads the same in every locale. Only the first combination is sent: "Ctrl+K,
// Ctrl+C" presses just Ctrl+K.
void Automation::sendKey(const QString& sequence) {
    const QKeySequence keys = QKeySequence::fromString(sequence, QKeySequence::PortableText);
    if (keys.isEmpty())
        throw std::runtime_error("unknown key " + sequence.toStdString());
    const QKeyCombination combination = keys[0];
    QTest::keyClick(keyWindow(), combination.key(), combination.keyboardModifiers());
    flush();
}

void Automation::sendText(const QString& text) {
    QWindow* target = keyWindow();
    // The events carry the character as text with no key code, so accented letters need no
    // keyboard layout.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key(0), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key(0), QString(c), Qt::NoModifier);
    }
    flush();
}

void Automation::click(const QString& name) {
    QQuickItem* item = ItemFinder::find(m_window, name);
    if (!item)
        throw std::runtime_error("no visible item " + name.toStdString());
    // The click is sent by position, so an item lying over the centre would receive it instead.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    flush();
}

} // namespace folvan
