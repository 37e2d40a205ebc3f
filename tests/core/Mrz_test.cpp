/*
 * Checks the reader of machine-readable zones at three levels: the arithmetic of one check digit,
 * the verdict on a whole zone given as clean lines, and the search for a zone among pieces of text
 * read from a page. Three sample zones, of two lines of 44, three of 30 and two of 36 characters,
 * are the valid starting point, and many failing cases are the same zones with one character
 * changed. The search gets its input from readRows, which cuts a zone into the scattered pieces
 * that have to be joined again.
 */
#include "FolvanCore/internal/analysis/Mrz.h"

#include "support/IdentityPapers.h"

#include <gtest/gtest.h>

using namespace folvan;
namespace Mrz = folvan::internal::Mrz;

namespace {

QStringList zone(std::initializer_list<const char*> lines) {
    QStringList result;
    for (const char* line : lines)
        result << QString::fromLatin1(line);
    return result;
}

// The zones printed in the standard's own examples and on the former French card's specimen.
const QStringList passport =
    zone({"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L898902C36UTO7408122F1204159ZE184226B<<<<<10"});
// Columns count from 0 in the cases below, so in this card's second line the birth date fills
// columns 0 to 5 and its check digit stands in column 6.
const QStringList card = zone(
    {"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"});
const QStringList formerCard =
    zone({"IDFRADOUEL<<<<<<<<<<<<<<<<<<<<932013", "0506932020438CHRISTIANE<<NI2906209F3"});

// Takes the zone by value, so the shared samples stay whole for the other cases. With line and
// column counted from 0, changed(passport, 1, 15, 'O') replaces the 0 of the birth date 740812.
QStringList changed(QStringList lines, int line, int column, char to) {
    lines[line][column] = QLatin1Char(to);
    return lines;
}

// Observations of the rows of a zone, each cut in two pieces at cut, boxes from the top down.
std::vector<TextObservation> readRows(const QStringList& rows, int cut) {
    std::vector<TextObservation> lines;
    for (int i = 0; i < int(rows.size()); ++i) {
        // y grows upward: row 0 spans 0.30 to 0.34 and row 1 spans 0.25 to 0.29.
        const double bottom = 0.3 - 0.05 * i;
        // The right piece goes in before the left one, so a search joining pieces in the order
        // given would build each row the wrong way round.
        lines.push_back({QRectF(0.55, bottom, 0.4, 0.04), rows[i].mid(cut), 0.9});
        lines.push_back({QRectF(0.1, bottom, 0.4, 0.04), rows[i].left(cut), 0.9});
    }
    return lines;
}

} // namespace

// Digits count as themselves, A to Z as 10 to 35 and the filler as 0; the weighted sum is taken
// modulo 10. For 740812 it is 49 + 12 + 0 + 56 + 3 + 2 = 122, hence 2. An empty field gives 0, and
// a character outside that set gives -1.
TEST(Mrz, CheckDigitWeighsSevenThreeOne) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"<<<<<<", 0},
        {"1", 7},
        {"01", 3},
        {"001", 1},
        {"A", 0},
        {"B", 7},
        {"Z", 5},
        {"740812", 2},
        {"120415", 9},
        {"L898902C3", 6},
        {"D23145890", 7},
        {"ZE184226B<<<<<", 1},
        {"abc", -1},
        {"12 3", -1},
    };
    for (const auto& [field, digit] : cases)
        EXPECT_EQ(Mrz::checkDigit(QString::fromLatin1(field)), digit) << field;
}

TEST(Mrz, ZoneHoldsOnlyWhenEveryCheckDigitHolds) {
    // Where only a digit can stand, a look-alike letter must count as that digit. Weighed as a
    // letter, worth 24, the O in the passport's birth date would bring the sum from 122 to 146 and
    // the check digit from 2 to 6.
    const std::pair<const char*, QStringList> holding[] = {
        {"passport", passport},
        {"card of three lines", card},
        {"former French card", formerCard},
        {"passport with O read for 0 in a date", changed(passport, 1, 15, 'O')},
        {"card with I read for 1 in a date", changed(card, 1, 4, 'I')},
        {"former card with B read for 8 in a check digit", changed(formerCard, 1, 12, 'B')},
    };
    for (const auto& [name, lines] : holding)
        EXPECT_TRUE(Mrz::holds(lines)) << name;

    // Check digits alone can't refuse all of these. In a second line of 44 zeros every weighted
    // sum is 0 and so is every check digit, so they agree. Lower-casing or shortening the
    // passport's first line changes no check digit either, as they all stand in the second line.
    const std::pair<const char*, QStringList> failing[] = {
        {"passport number's check digit", changed(passport, 1, 9, '5')},
        {"passport birth date", changed(passport, 1, 14, '5')},
        {"passport's personal number", changed(passport, 1, 30, '5')},
        {"passport's final check digit", changed(passport, 1, 43, '1')},
        {"card's number", changed(card, 0, 6, 'X')},
        {"card's optional data under the final check", changed(card, 1, 20, 'X')},
        {"former card's name, under the final check only", changed(formerCard, 0, 6, 'A')},
        {"former card's birth date", changed(formerCard, 1, 28, '3')},
        {"month 13", zone({"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<",
                           "L898902C36UTO7413122F1204159ZE184226B<<<<<10"})},
        {"a passport's first line on a card", QStringList{passport[0].left(36), formerCard[1]}},
        {"one line short", QStringList{card[0], card[1]}},
        {"a line a character short", zone({"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<",
                                           "L898902C36UTO7408122F1204159ZE184226B<<<<<10"})},
        {"lower case", QStringList{passport[0].toLower(), passport[1]}},
        {"fillers only", QStringList{QString(44, QLatin1Char('<')), QString(44, QLatin1Char('<'))}},
        {"zeros only",
         QStringList{QStringLiteral("P<") + QString(42, QLatin1Char('0')), QString(44, QLatin1Char('0'))}},
    };
    for (const auto& [name, lines] : failing)
        EXPECT_FALSE(Mrz::holds(lines)) << name;
}

// The zones the tests' generator prints hold with their check digits right, and only then.
TEST(Mrz, GeneratedZonesHoldOnlyWithTheirCheckDigitsRight) {
    using folvan::testing::ZoneLayout;
    for (ZoneLayout layout :
         {ZoneLayout::formerCard, ZoneLayout::card, ZoneLayout::residencePermit, ZoneLayout::passport}) {
        SCOPED_TRACE(int(layout));
        EXPECT_TRUE(Mrz::holds(folvan::testing::zoneLines(layout, true)));
        EXPECT_FALSE(Mrz::holds(folvan::testing::zoneLines(layout, false)));
    }
}

// Rows come read in pieces and in any order; a filler lost or gained in a run of fillers is made good;
// a zone broken by a line of other text, or missing a line, is none.
TEST(Mrz, ZoneIsFoundAmongLinesRead) {
    EXPECT_TRUE(Mrz::foundIn(readRows(passport, 20)));
    EXPECT_TRUE(Mrz::foundIn(readRows(card, 12)));
    // The rows have 35 and 37 characters where this layout wants 36, and a line of the wrong
    // length can't hold, so the length has to be put right within a run of fillers.
    EXPECT_TRUE(Mrz::foundIn(readRows(zone({"IDFRADOUEL<<<<<<<<<<<<<<<<<<<932013",     // a filler lost
                                            "0506932020438CHRISTIANE<<<NI2906209F3"}), // one gained
                                      10)));
    std::vector<TextObservation> withText = readRows(card, 12);
    // At 0.4 this text lies above the first row, so the three rows of the zone still follow one
    // another.
    withText.push_back({QRectF(0.1, 0.4, 0.8, 0.04), QStringLiteral("NOM MARTIN"), 0.9});
    EXPECT_TRUE(Mrz::foundIn(withText));

    std::vector<TextObservation> broken = readRows(passport, 20);
    // The lower edge, 0.275, falls between those of the two rows, 0.30 and 0.25, so this text
    // parts them.
    broken.push_back({QRectF(0.1, 0.275, 0.8, 0.01), QStringLiteral("SIGNATURE"), 0.9});
    EXPECT_FALSE(Mrz::foundIn(broken));
    EXPECT_FALSE(Mrz::foundIn(readRows(QStringList{card[0], card[1]}, 12)));
    EXPECT_FALSE(Mrz::foundIn({}));
}
