/*
 * Pins down the rules for names: how a vehicle's name is drawn from a file's path, which names are
 * accepted, and how document names are numbered and built into file names. Two ways of numbering
 * live side by side. numbered counts repeats of one exact spelling in a table its caller keeps
 * between calls, while next looks for the first free number among the names already taken,
 * whatever their case. Both leave the empty name and Carte grise without a number.
 */
#include "FolvanCore/Naming.h"

#include <gtest/gtest.h>

using namespace folvan;

// The name is rewritten only when it holds a plate with separators between its groups: what
// precedes the number goes, the name is put in capitals, words such as tracteur, remorque or benne
// are dropped, and the plate gets hyphens. So 7-Martin-ab 456 cd.pdf gives 7 MARTIN AB-456-CD.
// Otherwise the name comes back without folder and extension but unchanged, as ab123cd does.
TEST(Naming, VehicleFromFile) {
    struct Case {
        const char* path; // UTF-8
        const char* vehicle;
    };
    // Only the last dot can start an extension, hence PORT.V2, and only with something on both
    // sides of it: .pdf and scan. stay whole.
    const Case cases[] = {
        {"/Users/a/12 DUPONT_TRACTEUR AB-123-CD.pdf", "12 DUPONT AB-123-CD"},
        {"7-Martin-ab 456 cd.pdf", "7 MARTIN AB-456-CD"},
        {"ab123cd.pdf", "ab123cd"},
        {"Scan du 3 mai.pdf", "Scan du 3 mai"},
        {"12 AB123CD.pdf", "12 AB123CD"},
        // Names without extension, with several dots, inside folders.
        {"12 DUPONT AB-123-CD", "12 DUPONT AB-123-CD"},
        {"/home/u/scans.2024/31_Garage_du_Port.v2_remorque_EF_456_GH.pdf", "31 GARAGE DU PORT.V2 EF-456-GH"},
        {"/home/u/dossier/", "dossier"},
        {"", ""},
        {".pdf", ".pdf"},
        {"scan.", "scan."},
        // The plate needs no letter around it; the kind needs a word boundary.
        {"5 Durand XAB-123-CD.pdf", "5 Durand XAB-123-CD"},
        {"5 Durand Camionnette AB-123-CD.pdf", "5 DURAND CAMIONNETTE AB-123-CD"},
        {"5 Durand  -  benne  AB 123 CD.pdf", "5 DURAND AB-123-CD"},
        {"n\xc2\xb0 8 L\xc3\xa9on\tPetit AB-123-CD.pdf", "8 L\xc3\x89ON PETIT AB-123-CD"},
        // Other scripts and emoji pass through.
        {"9 \xf0\x9f\x9a\x9a \xd8\xb3\xd9\x8a\xd8\xa7\xd8\xb1\xd8\xa9 AB-123-CD.pdf",
         "9 \xf0\x9f\x9a\x9a \xd8\xb3\xd9\x8a\xd8\xa7\xd8\xb1\xd8\xa9 AB-123-CD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Naming::vehicleFromFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.vehicle)) << c.path;
}

// The limit is 140 perceived characters, counted after trimming: 140 accented letters of two code
// units each pass at 280 units, and 141 fail. A name made only of line breaks is valid because
// trimming leaves them in place, whereas one of no-break spaces counts as empty.
TEST(Naming, Valid) {
    const QString e = QString::fromUtf8("e\xcc\x81"); // one perceived character, two code units
    // Two regional indicators of two code units each make one flag, so 140 flags take 560 code
    // units and still fit.
    const QString flag = QString::fromUtf8("\xf0\x9f\x87\xab\xf0\x9f\x87\xb7");
    struct Case {
        const char* name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"140 characters", QString(140, u'A'), true},
        {"141 characters", QString(141, u'A'), false},
        {"140 after trimming", QStringLiteral(" \t") + QString(140, u'A') + QStringLiteral("\t "), true},
        {"140 combined characters", e.repeated(140), true},
        {"141 combined characters", e.repeated(141), false},
        {"140 flags", flag.repeated(140), true},
        {"spaces only", QStringLiteral("  \t "), false},
        {"empty", QString(), false},
        {"slash", QStringLiteral("12 A/B"), false},
        {"colon", QStringLiteral("12:B"), false},
        {"backslash", QStringLiteral("12\\B"), false},
        {"NUL", QStringLiteral("12") + QChar(0) + QStringLiteral("B"), false},
        {"line break inside", QStringLiteral("12\nB"), true},
        {"line break at the end", QStringLiteral("12 B\n"), true},
        {"line break only", QStringLiteral("\n"), true},
        {"right-to-left", QString::fromUtf8("\xd8\xb3\xd9\x8a\xd8\xa7\xd8\xb1\xd8\xa9 \xe2\x80\x8f 12"),
         true},
        {"no-break spaces only", QString::fromUtf8("\xc2\xa0\xe2\x80\xaf"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Naming::valid(c.text), c.valid) << c.name;
}

// Trimming stops at a line break, so in the second string even the spaces next to the letter stay.
TEST(Naming, TrimmedKeepsLineBreaks) {
    EXPECT_EQ(Naming::trimmed(QStringLiteral(" \t a b \t")), QStringLiteral("a b"));
    EXPECT_EQ(Naming::trimmed(QStringLiteral("\n a \r\n")), QStringLiteral("\n a \r\n"));
}

TEST(Naming, FileName) {
    EXPECT_EQ(Naming::fileName(QStringLiteral(" 12 DUPONT AB-123-CD "), QStringLiteral("Facture (2)")),
              QStringLiteral("12 DUPONT AB-123-CD - Facture (2).pdf"));
    // Only the vehicle is trimmed; the document's name goes in as it is, outer spaces and slash
    // included. The slash becomes an underscore in the names that planOutputs gives, so a caller
    // using this result directly as a path would get a folder.
    EXPECT_EQ(Naming::fileName(QStringLiteral("V"), QStringLiteral(" a/b ")),
              QStringLiteral("V -  a/b .pdf"));
}

TEST(Naming, Numbered) {
    QHash<QString, int> counts;
    // Elements of a braced list are evaluated in order, and the calls share counts: the seventh
    // gives Facture (3) because the first two have already been counted.
    const QString results[] = {
        Naming::numbered(QStringLiteral("Facture"), counts),
        Naming::numbered(QStringLiteral("Facture"), counts),
        Naming::numbered(QStringLiteral("facture"), counts),
        Naming::numbered(QStringLiteral("CARTE GRISE"), counts),
        Naming::numbered(QStringLiteral("Carte grise"), counts),
        Naming::numbered(QString(), counts),
        Naming::numbered(QStringLiteral("Facture"), counts),
        Naming::numbered(QStringLiteral("%1 %2"), counts),
        Naming::numbered(QStringLiteral("%1 %2"), counts),
    };
    // The name %1 %2 must come through untouched, which it would not if it were put in a pattern
    // and a further QString::arg then replaced its markers.
    const QString expected[] = {
        QStringLiteral("Facture"),     QStringLiteral("Facture (2)"), QStringLiteral("facture"),
        QStringLiteral("CARTE GRISE"), QStringLiteral("Carte grise"), QString(),
        QStringLiteral("Facture (3)"), QStringLiteral("%1 %2"),       QStringLiteral("%1 %2 (2)"),
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(results[i], expected[i]) << i;
    // Neither spelling of Carte grise leaves an entry, nor does the empty name. Facture and
    // facture are counted apart.
    const QHash<QString, int> stored{
        {QStringLiteral("Facture"), 3}, {QStringLiteral("facture"), 1}, {QStringLiteral("%1 %2"), 2}};
    EXPECT_EQ(counts, stored);
}

// A name is returned as asked when no taken name matches it, case aside; otherwise it keeps the
// spelling asked for and gets a number from 2 upward.
TEST(Naming, NextAndMerged) {
    EXPECT_EQ(Naming::next(QStringLiteral("Kbis"), {QStringLiteral("kbis"), QStringLiteral("Kbis (2)")}),
              QStringLiteral("Kbis (3)"));
    EXPECT_EQ(Naming::next(QStringLiteral("Mandat"), {QStringLiteral("Facture")}), QStringLiteral("Mandat"));
    EXPECT_EQ(Naming::next(QStringLiteral("Mandat"), {}), QStringLiteral("Mandat"));
    EXPECT_EQ(Naming::next(QStringLiteral("carte GRISE"), {QStringLiteral("Carte grise")}),
              QStringLiteral("carte GRISE"));
    EXPECT_EQ(Naming::next(QString(), {QString()}), QString());
    // kbis takes the plain name but KBIS (2) is free, so the gap is filled and the taken (3) plays
    // no part.
    EXPECT_EQ(Naming::next(QStringLiteral("KBIS"), {QStringLiteral("kbis"), QStringLiteral("KBIS (3)")}),
              QStringLiteral("KBIS (2)"));

    // Folded, not lowered: a final sigma and a capital sigma are one letter.
    EXPECT_EQ(Naming::next(QStringLiteral("FACTURE ΑΣ"), {QStringLiteral("Facture ας")}),
              QStringLiteral("FACTURE ΑΣ (2)"));
    EXPECT_EQ(Naming::documentKey(QStringLiteral("Facture ας")),
              Naming::documentKey(QStringLiteral("FACTURE ΑΣ")));
    // The number belongs to the key, so the two stay separate documents.
    EXPECT_NE(Naming::documentKey(QStringLiteral("Facture")),
              Naming::documentKey(QStringLiteral("Facture (2)")));
}
