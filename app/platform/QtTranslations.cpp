/*
 * Walks the user's languages in order, probes the folder for a catalogue of each, and loads the
 * chosen one into a translator that the application owns. language() only decides and install()
 * acts on its answer, so both must look in the same folder.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace folvan::QtTranslations {

namespace {

// Qt's catalogue of its own modules' texts ("qt_fr.qm" pulls in qtbase, qtdeclarative…).
const QString catalogue = QStringLiteral("qt");

// The probe is discarded on return. QTranslator::load also tries shorter names, so "fr_CA" is
// satisfied by qt_fr.qm.
bool translated(const QLocale& locale, const QString& folder) {
    QTranslator probe;
    return probe.load(locale, catalogue, QStringLiteral("_"), folder);
}

} // namespace

QString language(const QStringList& uiLanguages, const QString& folder) {
    for (const QString& name : uiLanguages) {
        const QLocale locale(name);
        if (locale.language() == QLocale::C)
            continue;
        // English ends the search even when a later language has a catalogue: en_US then de_DE
        // gives "".
        if (locale.language() == QLocale::English)
            return {};
        if (translated(locale, folder))
            return locale.name();
    }
    return QStringLiteral("fr");
}

bool install(QCoreApplication& application, const QStringList& uiLanguages) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString name = language(uiLanguages, folder);
    if (name.isEmpty())
        return false;
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(name), catalogue, QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool install(QCoreApplication& application) {
    return install(application, QLocale::system().uiLanguages());
}

} // namespace folvan::QtTranslations
