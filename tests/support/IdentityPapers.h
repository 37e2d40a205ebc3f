#pragma once

#include <QImage>
#include <QStringList>
#include <vector>

namespace folvan::testing {

// The layouts of machine-readable zones that identity papers carry.
enum class ZoneLayout {
    formerCard,      // the former French identity card: 2 lines of 36 beginning "IDFRA"
    card,            // the identity card issued since 2021: 3 lines of 30 beginning "ID"
    residencePermit, // a residence permit: 3 lines of 30 beginning "IR"
    passport,        // a passport's data page: 2 lines of 44 beginning "P<"
};

// The zone of a made-up holder in that layout, top line first: every check digit right, or, when
// checkDigitsHold is false, the check digit of the birth date one off (and so the last one too).
QStringList zoneLines(ZoneLayout layout, bool checkDigitsHold);

// An identity paper at its real size at dpi (cards 85.6 x 54 mm, the former card 105 x 74 mm, a
// passport's data page 125 x 88 mm),
// upright: a light guilloche background, a photo, the holder's name and birth printed small, its title
// set in a stylised, wavy face that no reading makes out (as the former card's title over its
// guilloche), and its zone at the foot in OCR-B at 10 characters to the inch. Format_RGB32.
QImage identityPaper(ZoneLayout layout, bool checkDigitsHold, double dpi);

// The papers photocopied at real size on a white A4 portrait page at dpi, one under the other 15 mm
// apart, the first's top left corner 20 mm from the page's; then the page turned clockwise by turn
// degrees (0, 90, 180, 270) and tilted clockwise by tiltDegrees, with paper noise (see scanned).
QImage papersOnPage(const std::vector<QImage>& papers, double dpi, int turn, quint32 seed,
                    double tiltDegrees = 0);

} // namespace folvan::testing
