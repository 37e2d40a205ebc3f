#pragma once

namespace folvan::Appearance {

// The light appearance whatever the desktop theme: the Fusion style with its standard light
// palette for the Qt Quick screens and for the widget panels (file dialogs). Call once, after the
// QApplication exists and before the first window is loaded.
void forceLight();

} // namespace folvan::Appearance
