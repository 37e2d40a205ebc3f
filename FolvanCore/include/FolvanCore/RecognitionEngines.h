#pragma once

namespace folvan::RecognitionEngines {

// Frees the recognition engines that the analysis threads keep from one scan to the next, ending
// those threads once their work is done; a later scan makes new ones. A program calls it before it
// returns from main: Tesseract's shared model cache is one of the program's static objects, and
// engines freed after it are reported on the standard error as leaks.
void release();

} // namespace folvan::RecognitionEngines
