#pragma once

// folvan-batch run as a process, and what the tests read of its output folder.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace folvan::testing {

struct BatchRun {
    int status = -1;          // -1 when a signal ended it
    QList<QJsonObject> pages; // standard output, one object per line
    QString out;
    QString err;
};

inline BatchRun finish(QProcess& process) {
    process.waitForFinished(600000);
    BatchRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray out = process.readAllStandardOutput();
    run.out = QString::fromUtf8(out);
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith('{'))
            run.pages.append(QJsonDocument::fromJson(line).object());
    }
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline BatchRun batch(const QStringList& arguments, const QString& standardOutput = {}) {
    QProcess process;
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(standardOutput);
    process.start(QStringLiteral(FOLVAN_BATCH), arguments);
    return finish(process);
}

// Every entry of a folder, hidden ones included.
inline QStringList allEntries(const QString& path) {
    return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

inline QStringList entries(const QString& path) {
    return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace folvan::testing
