#pragma once

#include "model/AppModel.h"
#include "model/SettingsController.h"
#include "platform/FileDrag.h"
#include "platform/OpenFileRouter.h"
#include "update/Updater.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QStringList>
#include <QUrl>

class QQuickWindow;

namespace folvan {

class PlatformServices;

// The application shell: builds the model and the objects the screens share, loads the main
// window and its settings window, runs the launch hook and routes the desktop's open-file events.
//
// QML sees: appModel, updater (message, link), windowSettings and sheetSettings (one settings
// controller for the window, one for the sheet), fileDrag, shell (drops), and the types and
// singletons of the module "Folvan" (AppModel, NameEditor, Palette, Theme).
class Shell : public QObject {
    Q_OBJECT

  public:
    // logFolder: where the corrections log lives; version: the application's version, "" when unknown.
    Shell(PlatformServices& platform, const QString& logFolder, const QString& version,
          QObject* parent = nullptr);
    ~Shell() override;

    AppModel& model() { return m_model; }
    OpenFileRouter& router() { return m_router; }
    QQmlApplicationEngine& engine() { return *m_engine; }
    SettingsController& windowSettings() { return m_windowSettings; }
    SettingsController& sheetSettings() { return m_sheetSettings; }

    Updater& updater() { return m_updater; }
    // Another object for the update banner ("message", "link") and the launch hook (start());
    // null puts the shell's own updater back.
    void setUpdater(QObject* updater);

    // Loads the main window; false when it could not be built.
    bool load();
    QQuickWindow* window() const;
    // The launch hook, once the window is shown: files opened from the desktop now go to the
    // model (the parked one first), and the updater starts.
    void launch();
    // An open-file event of the desktop (command-line files, files of a second launch).
    void openFiles(const QStringList& paths);

    // A drop on the window: opens the first item when it is a PDF.
    Q_INVOKABLE void drop(const QList<QUrl>& urls);

    static void registerTypes();

  private:
    AppModel m_model;
    OpenFileRouter m_router;
    SettingsController m_windowSettings;
    SettingsController m_sheetSettings;
    FileDrag m_fileDrag;
    Updater m_updater;
    QPointer<QObject> m_banner; // what the banner and the launch hook use
    // Last, so the screens go before the objects they read.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace folvan
