#pragma once

#include <QString>

namespace folvan {

// French agreement with a count: 0 and 1 take the singular, 2 and more the plural.
namespace Plural {

// The form that agrees with the count: form(3, "page", "pages") is "pages".
QString form(qint64 count, const QString& singular, const QString& plural);
// The count followed by the form that agrees with it: "1 page", "0 page", "3 pages".
QString counted(qint64 count, const QString& singular, const QString& plural);

} // namespace Plural
} // namespace folvan
