/*
 * Wires the model, the settings and the updates to one QML engine. The constructor prepares
 * everything the screens read, load() builds the window from it, and launch() then connects the
 * file router to the model's opener. Files may be passed to openFiles() before that, while drops
 * skip the router and reach the opener directly.
 */
#include "Shell.h"

#include "model/ImageProviders.h"
#include "update/UpdateNotice.h"

#include <QQuickWindow>
#include <QVariantMap>
#include <mutex>

// Made by qt_add_qml_module: registers the C++ types of the module "Folvan".
void qml_register_types_Folvan();

namespace folvan {

namespace {
void registerModule() {
    // Registration happens once per process, even if several shells are made.
    static std::once_flag once;
    std::call_once(once, [] { qml_register_types_Folvan(); });
}
} // namespace

Shell::Shell(PlatformServices& platform, UpdateNotice& updates, const QString& logFolder,
             const QString& version, QObject* parent)
    : QObject(parent), m_model(&platform), m_settings(&platform, logFolder, version), m_updates(updates),
      m_engine(std::make_unique<QQmlApplicationEngine>()) {
    registerModule();
    m_model.output()->setVersion(version);
    // The settings turn the searchable text on or off for the review under way.
    connect(&m_settings, &SettingsController::searchableTextChanged, m_model.review(),
            &ReviewSession::setSearchableText);
    // The inbox watches the scanner's folder of the settings.
    Inbox* inbox = m_model.inbox();
    // The change signals report later edits only, so the current values are handed over here
    // first.
    inbox->setFolder(m_settings.scanFolder());
    inbox->setMoveSorted(m_settings.moveSorted());
    connect(&m_settings, &SettingsController::scanFolderChanged, inbox, &Inbox::setFolder);
    connect(&m_settings, &SettingsController::moveSortedChanged, inbox, &Inbox::setMoveSorted);
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    addImageProviders(*m_engine, m_model);
}

Shell::~Shell() {
    // Destroys the screens while the model, the settings and this shell, which they hold as
    // properties, are still whole.
    m_engine.reset();
}

bool Shell::load() {
    m_engine->setInitialProperties({
        {QStringLiteral("appModel"), QVariant::fromValue(&m_model)},
        {QStringLiteral("updater"), QVariant::fromValue(&m_updates)},
        {QStringLiteral("settings"), QVariant::fromValue(&m_settings)},
        {QStringLiteral("shell"), QVariant::fromValue(this)},
    });
    m_engine->load(QUrl(QStringLiteral("qrc:/Folvan/Main.qml")));
    // A qrc file loads before load() returns, so a window that failed to build shows here as a
    // missing root object.
    return window() != nullptr;
}

QQuickWindow* Shell::window() const {
    const QList<QObject*> roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void Shell::launch() {
    m_router.install([this](const QString& path) { m_model.opener()->open(path); });
    m_updates.start();
}

void Shell::openFiles(const QStringList& paths) {
    m_router.openFiles(paths);
}

void Shell::drop(const QList<QUrl>& urls) {
    // An empty path means the drop held nothing to open, and it is ignored.
    const QString path = OpenFileRouter::droppedPdf(urls);
    if (!path.isEmpty())
        m_model.opener()->open(path);
}

} // namespace folvan
