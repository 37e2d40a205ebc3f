#pragma once

#include <QString>

namespace folvan {

// The user's choices kept from one launch to the next (the desktop's settings store).
namespace Preferences {

// "Permettre la recherche dans le texte des PDF créés": the written PDFs carry the pages' words. On by
// default.
bool searchableText();
// False when the choice could not be written to the settings file.
bool setSearchableText(bool on);

// "Dossier de numérisation": the folder the scanner writes into, watched as an inbox; "" when none.
QString scanFolder();
bool setScanFolder(const QString& folder);
// Whether a scan whose set was saved moves into the scanner folder's "Triés". On by default.
bool moveSortedScans();
bool setMoveSortedScans(bool on);

// Moves the settings kept by earlier versions (under no organization name) to their place under
// "Folvan", once: nothing happens when the new place already holds settings or the old one none.
void moveOldSettings();

} // namespace Preferences
} // namespace folvan
