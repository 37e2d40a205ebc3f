#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace folvan::batch {

// What the command line asks for.
struct BatchOptions {
    bool help = false;
    bool version = false;
    QByteArray out;          // the folder that receives one folder per scan, as the system names it
    int jobs = 1;            // scans sorted at once
    QList<QByteArray> scans; // in the order given, as the file system names them
    QString watch;           // the folder watched for new scans, instead of a list of scans
    int settleMs = 5000;     // how long a watched scan's size stays the same before it is read
};

// The options of the command line's arguments (bytes, as the system gives them: a file name need not
// be UTF-8), or std::nullopt with a French message in `error` when the command line is wrong.
std::optional<BatchOptions> parseOptions(const QList<QByteArray>& arguments, QString& error);

// The text of --help, in French.
QString helpText();

} // namespace folvan::batch
