/*
 * Pairs what was detected for a page with its present type, rotation and exclusion, and turns the
 * pair into JSON. The constructor fills the record from the page state; toJson then only reads it,
 * and CorrectionLog writes the result as one line.
 */
#include "FolvanCore/Correction.h"

#include <QDateTime>

namespace folvan {

namespace {

// Settled at compile time: a build for anything but macOS reports Linux.
QString systemName() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("Mac");
#else
    return QStringLiteral("Linux");
#endif
}

} // namespace

// Pages count from 1, so index 0 is recorded as page 1. Whichever side is excluded gets an empty
// type but keeps its rotation.
Correction::Correction(const PageState& state, const QString& source, const QString& version,
                       const QString& title)
    : date(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)), app(QStringLiteral("Folvan ") + version),
      systeme(systemName()), fichier(source),
      page(state.index + 1), detecte{state.detectedExcluded ? QString() : state.detectedType,
                                     state.detectedRotation, state.detectedExcluded},
      corrige{state.excluded ? QString() : state.type, state.rotation, state.excluded}, titre(title) {}

// Serves both detecte and corrige, so the two sides share the same keys.
QJsonObject Correction::Choice::toJson() const {
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("rotation"), rotation},
                       {QStringLiteral("ecartee"), ecartee}};
}

QJsonObject Correction::toJson() const {
    return QJsonObject{{QStringLiteral("date"), date},
                       {QStringLiteral("app"), app},
                       {QStringLiteral("systeme"), systeme},
                       {QStringLiteral("fichier"), fichier},
                       {QStringLiteral("page"), page},
                       {QStringLiteral("detecte"), detecte.toJson()},
                       {QStringLiteral("corrige"), corrige.toJson()},
                       {QStringLiteral("titre"), titre}};
}

} // namespace folvan
