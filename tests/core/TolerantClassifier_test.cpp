#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/Classifier.h"
#include "FolvanCore/internal/analysis/ClassifierRules.h"

#include "support/UntypedTexts.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace folvan;

namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Headings as recognition misreads them: one letter wrong, missing or extra in a keyword of twelve
// letters or more.
TEST(TolerantClassifier, ForgivesOneMisreadLetterInALongKeyword) {
    namespace T = DocumentType;
    const std::pair<const char*, QString> cases[] = {
        {"CERTIFICAT D'IMNATRICULATION", T::carteGrise},
        {"Certificat d'immatriculatlon", T::carteGrise},
        {"CARTE NATIONALE D'IDENTLTÉ", T::identite},
        {"CARTE NATIONAL D'IDENTITE", T::identite}, // a letter missing
        {"PROCÈS-VERBAL DE CONTRÔLE TECHNIOUE", T::controleTechnique},
        {"Certificat de situation adminstrative", T::nonGage},
        {"Registre du comnerce et des sociétés", T::kbis},
        {"Accusé d'enregistremeut de la cession", T::accuseCession},
        {"Accusé d'enregistremment de la cession", T::accuseCession}, // a letter too many
        {"La cession a bien été enregistiée", T::accuseCession},
        {"Titre de sejpur", T::identite},
        {"andat pour effectuer les formalltés", T::mandat},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(internal::classifyTolerant(utf8(text)), type);
    }
}

// Short keywords, numbers and the word patterns stay exact; two letters off is no type, however long
// the keyword (another heading is often two letters from a long one).
TEST(TolerantClassifier, ShortKeywordsAndNumbersStayExact) {
    for (const char* text :
         {"Extrait KBLS", "cerfa 13767", "cerfa 15786*02", "Carte grlse", "NON GAGF", "FACTURF n° 12",
          "PASSEP0RT", "MANDAF", "CERTIFICAT D'LMNATRICULATLON", "CARTE NATLONALE D'IDENTLTE",
          "CERTIFICAT D'IMNATRICULATLON", "Demande pour effectuer les formalités", "Contrôle techn",
          "Identity", "Accusé d'enregistremeut", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(internal::classifyTolerant(utf8(text)), QString());
    }
}

// Whatever the exact rules give stands: the tolerant pass gives nothing then, so that a caller trying
// it second never changes an exact verdict.
TEST(TolerantClassifier, NeverOverridesTheExactRules) {
    for (const char* text : {"CERTIFICAT D'IMMATRICULATION", "Facture\nCERTIFICAT D'IMNATRICULATION",
                             "Extrait Kbis\nCarte nationale d'identlté", "MANDAT"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(internal::Classifier::classify(utf8(text)).isEmpty());
        EXPECT_EQ(internal::classifyTolerant(utf8(text)), QString());
    }
}

TEST(TolerantClassifier, GivesNoTypeToUntypedPages) {
    const QStringList corpus = folvan::testing::untypedTexts();
    ASSERT_GT(corpus.size(), 700);
    int falseTypes = 0;
    for (const QString& text : corpus) {
        ASSERT_EQ(internal::Classifier::classify(text), QString()) << text.toStdString();
        const QString type = internal::classifyTolerant(text);
        if (!type.isEmpty()) {
            ++falseTypes;
            ADD_FAILURE() << type.toStdString() << " for: " << text.toStdString();
        }
    }
    EXPECT_EQ(falseTypes, 0);
}

TEST(TolerantClassifier, ApproximateSubstring) {
    using internal::containsApproximately;
    EXPECT_TRUE(containsApproximately(QStringLiteral("XXABCDEFYY"), QLatin1StringView("ABCDEF"), 0));
    EXPECT_TRUE(containsApproximately(QStringLiteral("XXABCXEFYY"), QLatin1StringView("ABCDEF"), 1));
    EXPECT_TRUE(containsApproximately(QStringLiteral("XXABCEFYY"), QLatin1StringView("ABCDEF"), 1));
    EXPECT_TRUE(containsApproximately(QStringLiteral("XXABCDDEFYY"), QLatin1StringView("ABCDEF"), 1));
    EXPECT_FALSE(containsApproximately(QStringLiteral("XXABXDXFYY"), QLatin1StringView("ABCDEF"), 1));
    EXPECT_TRUE(containsApproximately(QStringLiteral("XXABXDXFYY"), QLatin1StringView("ABCDEF"), 2));
    EXPECT_TRUE(containsApproximately(QStringLiteral("ABCDE"), QLatin1StringView("ABCDEF"), 1));
    EXPECT_FALSE(containsApproximately(QString(), QLatin1StringView("ABCDEF"), 1));
}
