#include "Shell.h"

#include "model/ImageProviders.h"
#include "model/NameEditor.h"
#include "qml/Palette.h"
#include "qml/Theme.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml>
#include <mutex>

namespace folvan {

Shell::Shell(PlatformServices& platform, const QString& logFolder, const QString& version, QObject* parent)
    : QObject(parent), m_model(&platform), m_windowSettings(&platform, logFolder, version),
      m_sheetSettings(&platform, logFolder, version), m_updater(Updater::Setup::running(version)),
      m_banner(&m_updater), m_engine(std::make_unique<QQmlApplicationEngine>()) {
    registerTypes();
    m_model.setVersion(version);
    QQmlContext* context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("appModel"), &m_model);
    context->setContextProperty(QStringLiteral("updater"), m_banner.data());
    context->setContextProperty(QStringLiteral("windowSettings"), &m_windowSettings);
    context->setContextProperty(QStringLiteral("sheetSettings"), &m_sheetSettings);
    context->setContextProperty(QStringLiteral("fileDrag"), &m_fileDrag);
    context->setContextProperty(QStringLiteral("shell"), this);
    addImageProviders(*m_engine, m_model);
}

Shell::~Shell() {
    m_engine.reset();
}

void Shell::registerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* uri = "Folvan";
        qmlRegisterUncreatableType<AppModel>(uri, 1, 0, "AppModel",
                                             QStringLiteral("The shell owns the model"));
        qmlRegisterUncreatableType<PageListModel>(uri, 1, 0, "PageListModel",
                                                  QStringLiteral("Part of the model"));
        qmlRegisterUncreatableType<OutputListModel>(uri, 1, 0, "OutputListModel",
                                                    QStringLiteral("Part of the model"));
        qmlRegisterType<NameEditor>(uri, 1, 0, "NameEditor");
        qmlRegisterSingletonType<Palette>(uri, 1, 0, "Palette",
                                          [](QQmlEngine*, QJSEngine*) -> QObject* { return new Palette; });
        qmlRegisterSingletonType<Theme>(uri, 1, 0, "Theme",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new Theme; });
    });
}

void Shell::setUpdater(QObject* updater) {
    m_banner = updater ? updater : &m_updater;
    m_engine->rootContext()->setContextProperty(QStringLiteral("updater"), m_banner.data());
}

bool Shell::load() {
    m_engine->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    return window() != nullptr;
}

QQuickWindow* Shell::window() const {
    const QList<QObject*> roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void Shell::launch() {
    m_router.install([this](const QString& path) { m_model.open(path); });
    if (m_banner)
        QMetaObject::invokeMethod(m_banner, "start");
}

void Shell::openFiles(const QStringList& paths) {
    m_router.openFiles(paths);
}

void Shell::drop(const QList<QUrl>& urls) {
    const QString path = OpenFileRouter::droppedPdf(urls);
    if (!path.isEmpty())
        m_model.open(path);
}

} // namespace folvan
