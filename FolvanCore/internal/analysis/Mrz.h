#pragma once

#include "FolvanCore/Analyzer.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Machine-readable zones of identity papers: the two or three lines of OCR-B capitals, digits and "<"
// fillers printed at the foot of identity cards, residence permits and passports, whose fields carry
// check digits.
namespace folvan::internal::Mrz {

// The characters a zone is printed with.
inline constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<";

// The check digit of a field: each character is valued (digits as themselves, A to Z as 10 to 35, "<"
// as 0), weighted 7, 3, 1, 7, 3, 1... in order, and the sum taken modulo 10. -1 when the field holds a
// character outside the alphabet.
int checkDigit(QStringView field);

// True when the lines (top to bottom, alphabet only, no spaces) are one zone of an identity paper whose
// check digits all hold and whose dates are dates: an identity card or residence permit of 3 lines of
// 30 or 2 lines of 36 (the former French card, "IDFRA...", included), or a passport of 2 lines of 44.
// Misread digits in the fields that hold only digits (O for 0, I for 1...) are read as those digits.
bool holds(const QStringList& lines);

// True when some consecutive lines among those read (any order: they are put top to bottom, the pieces
// of one row joined) hold as a zone. A line whose length is off by up to four fillers has its longest run
// of fillers made to the length of its zone before the check.
bool foundIn(const std::vector<TextObservation>& lines);

// Reads the bitmap with the recognition restricted to the alphabet and looks for a zone in it, then in
// the band of its rows with fillers read again alone; false at once for a bitmap with too little black
// ink to hold a zone.
bool readsIn(const QImage& image);

} // namespace folvan::internal::Mrz
