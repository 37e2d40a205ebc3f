#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace folvan::QtTranslations {

// The language of Qt's own texts (file panels, their buttons and columns), as a locale name such
// as "fr" or "de_DE": the first of the user's languages that Qt is translated into, looked up in
// `folder`. English needs no translation and gives "". When none of them is found (a "C" locale,
// a language Qt does not speak), French, the language of the application's own texts.
QString language(const QStringList& uiLanguages, const QString& folder);

// Loads Qt's translations for the user's languages (the system's by default) from Qt's
// translations folder into the application; false when none was loaded (English, or the
// translations are not installed).
bool install(QCoreApplication& application, const QStringList& uiLanguages);
bool install(QCoreApplication& application);

} // namespace folvan::QtTranslations
