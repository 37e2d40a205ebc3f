#pragma once

#include "FolvanCore/PageState.h"

#include <QJsonObject>
#include <QString>

namespace folvan {

// One manual correction of a page, as written in the corrections log.
struct Correction {
    struct Choice {
        QString type;
        int rotation = 0;
        bool ecartee = false;

        QJsonObject toJson() const;
        bool operator==(const Choice&) const = default;
    };

    QString date;
    QString app;
    QString systeme;
    QString fichier;
    int page = 0;
    Choice detecte;
    Choice corrige;
    QString titre;

    // date is now, in UTC; systeme names the desktop the program runs on.
    Correction(const PageState& state, const QString& source, const QString& version, const QString& title);

    // All eight keys, each choice with its three keys.
    QJsonObject toJson() const;
    bool operator==(const Correction&) const = default;
};

} // namespace folvan
