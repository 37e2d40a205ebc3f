#pragma once

#include <QRegularExpression>
#include <QString>

namespace folvan::internal {

// A regular expression whose \s, \d, \w and \b follow Unicode, as ICU's do. Compiled at once, so that a
// static instance can be matched from any thread without compiling lazily.
inline QRegularExpression unicodePattern(const QString& pattern,
                                         QRegularExpression::PatternOptions options = {}) {
    QRegularExpression expression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

} // namespace folvan::internal
