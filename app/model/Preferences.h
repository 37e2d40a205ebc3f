#pragma once

namespace folvan {

// The user's choices kept from one launch to the next (the desktop's settings store).
namespace Preferences {

// "Rendre le texte des PDF consultable": the written PDFs carry the pages' words. On by default.
bool searchableText();
void setSearchableText(bool on);

} // namespace Preferences
} // namespace folvan
