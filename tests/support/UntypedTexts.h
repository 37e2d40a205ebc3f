#pragma once

#include <QStringList>

namespace folvan::testing {

// Pages that name none of the eleven documents, as their upper half reads, first line first: letters,
// payslips, bank statements, an insurance certificate, terms of hire, a quote.
const QStringList& untypedLetters();

// Those, then sentences of administrative French made up from a fixed vocabulary, close in spelling to
// the keywords without being them, four to a text.
QStringList untypedTexts();

} // namespace folvan::testing
