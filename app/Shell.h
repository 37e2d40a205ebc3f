#pragma once

#include "model/AppModel.h"
#include "model/SettingsController.h"
#include "platform/OpenFileRouter.h"

#include <QList>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQuickWindow;

namespace folvan {

class PlatformServices;
class UpdateNotice;

// The application shell: builds the model and the objects the screens share, loads the main
// window, runs the launch hook and routes the desktop's open-file events.
//
// The main window (Main.qml in the module "Folvan") gets as required properties: appModel,
// updater (the update banner), settings (the settings sheet's controller) and shell (drops).
class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the shell")

  public:
    // updates: the update banner's source, started by the launch hook; logFolder: where the
    // corrections log lives; version: the application's version, "" when unknown.
    Shell(PlatformServices& platform, UpdateNotice& updates, const QString& logFolder, const QString& version,
          QObject* parent = nullptr);
    ~Shell() override;

    AppModel& model() { return m_model; }
    OpenFileRouter& router() { return m_router; }
    QQmlApplicationEngine& engine() { return *m_engine; }
    SettingsController& settings() { return m_settings; }

    // Loads the main window; false when it could not be built.
    bool load();
    QQuickWindow* window() const;
    // The launch hook, once the window is shown: files opened from the desktop now go to the
    // model (the parked one first), and the updates start.
    void launch();
    // An open-file event of the desktop (command-line files, files of a second launch).
    void openFiles(const QStringList& paths);

    // A drop on the window: opens the first item when it is a PDF.
    Q_INVOKABLE void drop(const QList<QUrl>& urls);

  private:
    AppModel m_model;
    OpenFileRouter m_router;
    SettingsController m_settings;
    UpdateNotice& m_updates;
    // Last, so the screens go before the objects they read.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace folvan
