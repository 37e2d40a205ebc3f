#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace folvan::batch {

// What the command line asks for.
struct BatchOptions {
    bool help = false;
    bool version = false;
    QString out;       // the folder that receives one folder per scan
    int jobs = 1;      // scans sorted at once
    QStringList scans; // in the order given
};

// The options, or std::nullopt with a French message in `error` when the command line is wrong.
std::optional<BatchOptions> parseOptions(const QStringList& arguments, QString& error);

// The text of --help, in French.
QString helpText();

} // namespace folvan::batch
