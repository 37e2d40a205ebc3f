#pragma once

#include <QLatin1StringView>
#include <QString>
#include <functional>

namespace folvan::internal {

// Whether the compact form of a text (only A-Z and 0-9) holds a keyword of the rules.
using KeywordTest = std::function<bool(const QString& compact, QLatin1StringView keyword)>;

// The classifier's ordered rules with the keyword test given: Classifier::classify is this with an
// exact substring test. The three word patterns stay exact whatever the test.
QString classifyWith(const QString& text, const KeywordTest& contains);

// A second, tolerant pass for text in which no rule holds: keywords of twelve letters or more match
// with at most one letter wrong, missing or extra; shorter keywords, numbers and the word patterns
// stay exact. Gives "" whenever the exact rules give a type, so it never overrides them:
// callers run it after the exact pass.
QString classifyTolerant(const QString& text);

// True when keyword occurs in text with at most maxEdits letters substituted, dropped or added.
bool containsApproximately(const QString& text, QLatin1StringView keyword, int maxEdits);

} // namespace folvan::internal
