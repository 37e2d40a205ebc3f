#pragma once

#include <QString>

namespace folvan::internal {

// How many letters (any Unicode letter, counted by code point) a text holds.
inline int letterCount(const QString& text) {
    int letters = 0;
    for (const char32_t c : text.toUcs4())
        letters += QChar::isLetter(c) ? 1 : 0;
    return letters;
}

} // namespace folvan::internal
