#include "platform/DesktopPlatform.h"

#include "platform/Background.h"
#include "platform/PdfPanel.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace folvan {

namespace {

constexpr int fileManagerTimeoutMs = 5000;

// Qt's own panels: they follow the application's light palette whatever the desktop theme.
void prepare(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
}

// Where a panel opens: the folder asked for while it exists, else the user's documents.
QString startFolder(const QString& folder = {}) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// Asks the file manager to show the files; `answered` gets whether it did, once it has replied or
// the call has timed out. Never waits: the first use of the session bus connects to it, which may
// take long (or until a timeout without a bus), so that is done on a worker.
void showInFileManager(const QStringList& paths, std::function<void(bool)> answered) {
    QStringList uris;
    for (const QString& path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    runInBackground(
        QCoreApplication::instance(), [] { return QDBusConnection::sessionBus().isConnected(); },
        [uris, answered = std::move(answered)](bool connected) {
            if (!connected) {
                answered(false);
                return;
            }
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
            call << uris << QString();
            auto* watcher = new QDBusPendingCallWatcher(
                QDBusConnection::sessionBus().asyncCall(call, fileManagerTimeoutMs));
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                             [answered](QDBusPendingCallWatcher* reply) {
                                 reply->deleteLater();
                                 answered(!reply->isError());
                             });
        });
}

} // namespace

QString DesktopPlatform::choosePdf(const QString& folder) {
    PdfPanel panel(QStringLiteral("Ouvrir un PDF"), startFolder(folder));
    prepare(panel);
    return panel.exec() == QDialog::Accepted ? panel.location() : QString();
}

QString DesktopPlatform::chooseFolder(const QString& message, const QString& button, const QString& folder) {
    QFileDialog dialog(nullptr, message, startFolder(folder));
    prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, button);
    return chosen(dialog);
}

QString DesktopPlatform::chooseSaveJson(const QString& proposedName) {
    QFileDialog dialog(nullptr, QStringLiteral("Exporter mes corrections"), startFolder(),
                       QStringLiteral("JSON (*.json)"));
    prepare(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(proposedName);
    return chosen(dialog);
}

void DesktopPlatform::reveal(const QStringList& paths, std::function<void(bool shown)> done) {
    if (paths.isEmpty()) {
        done(true);
        return;
    }
    showInFileManager(paths, [paths, done = std::move(done)](bool shown) {
        // Without the file manager's service, the folders are handed to the desktop's opener.
        if (!shown) {
            for (const QUrl& folder : parentFolders(paths))
                shown = QDesktopServices::openUrl(folder) || shown;
        }
        done(shown);
    });
}

QList<QUrl> DesktopPlatform::parentFolders(const QStringList& paths) {
    QList<QUrl> folders;
    for (const QString& path : paths) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

} // namespace folvan
