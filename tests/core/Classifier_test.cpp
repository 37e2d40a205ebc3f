/*
 * Checks the list of document type names and the rules that choose one of them from the text of a
 * page. Most cases are short texts paired with the expected type, where an empty type means that
 * no rule applies; the sample documents then go through the same classifier in full and by title
 * alone.
 */
#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/Classifier.h"
#include "support/ScanGenerator.h"

#include <gtest/gtest.h>

using namespace folvan;

TEST(DocumentType, NamesInOrder) {
    // Some literals are split after an escape because \x takes in every hexadecimal digit that
    // follows: unsplit, the c of "claration" would become part of the byte before it.
    const QStringList expected{
        QStringLiteral("Cession achat"),
        QString::fromUtf8("Accus\xc3\xa9 d'Enregistrement de Cession"),
        QString::fromUtf8("D\xc3\xa9"
                          "claration d'achat"),
        QString::fromUtf8("R\xc3\xa9"
                          "c\xc3\xa9piss\xc3\xa9 de d\xc3\xa9"
                          "claration d'achat"),
        QStringLiteral("Mandat"),
        QStringLiteral("Carte grise"),
        QStringLiteral("Certificat de non-gage"),
        QString::fromUtf8("Contr\xc3\xb4le technique"),
        QStringLiteral("Facture"),
        QStringLiteral("Kbis"),
        QString::fromUtf8("Pi\xc3\xa8"
                          "ce d'identit\xc3\xa9"),
    };
    EXPECT_EQ(DocumentType::all(), expected);
    // A name with combining accents would look the same on screen but compare unequal to the
    // precomposed one.
    for (const QString& name : DocumentType::all())
        EXPECT_EQ(name, name.normalized(QString::NormalizationForm_C))
            << "precomposed: " << name.toStdString();
    EXPECT_EQ(DocumentType::all().at(5), DocumentType::carteGrise);
}

// Where a text matches several rules, the case fixes which one wins: an invoice for a "contrôle
// technique" is a controleTechnique, and a "situation administrative" that also mentions the
// registration certificate and a cession stays nonGage. Moving a rule can break these cases
// without touching the rule itself.
TEST(Classifier, RulesInOrder) {
    namespace T = DocumentType;
    struct Case {
        const char* text; // UTF-8
        QString type;
    };
    // Near misses matter as much as matches. "mandats" is accepted, but "MANDATAIRE", "Factures"
    // and "passeports" are not; "Cession" or "Déclaration d'achat" alone is too little. A form
    // number counts even inside a longer run of digits, as 13757 does in 1375700.
    const Case cases[] = {
        {"", ""},
        {"MANDAT", T::mandat},
        {"MANDATAIRE", ""},
        {"mandats", T::mandat},
        {"Mandat pour effectuer les formalit\xc3\xa9s", T::mandat},
        {"andat pour effectuer les formalit\xc3\xa9s", T::mandat},
        {"cerfa N\xc2\xb0 13757*03", T::mandat},
        {"R\xc3\xa9"
         "c\xc3\xa9piss\xc3\xa9 de d\xc3\xa9"
         "claration d'achat",
         T::recepisse},
        {"R\xc3\xa9"
         "CEPISSE",
         T::recepisse},
        {"(r)\xc3\xa9piss\xc3\xa9 ... achat", T::recepisse},
        {"Certificat de cession d'un v\xc3\xa9hicule d'occasion", T::cession},
        {"Accus\xc3\xa9 d'enregistrement de la cession", T::accuseCession},
        {"La cession a bien \xc3\xa9t\xc3\xa9 enregistr\xc3\xa9"
         "e",
         T::accuseCession},
        {"Cession", ""},
        {"cerfa 15776*02", T::cession},
        {"D\xc3\xa9"
         "claration d'achat d'un v\xc3\xa9hicule d'occasion",
         T::declaration},
        {"D\xc3\xa9"
         "claration d'achat",
         ""},
        {"cerfa 13751", T::declaration},
        {"Certificat de situation administrative", T::nonGage},
        {"non gag\xc3\xa9", T::nonGage},
        {"NON-GAGE", T::nonGage},
        {"Certificat de situation administrative: certificat d'immatriculation, cession", T::nonGage},
        {"Extrait Kbis", T::kbis},
        {"Registre du commerce et des soci\xc3\xa9t\xc3\xa9s", T::kbis},
        {"Proc\xc3\xa8s-verbal de visite technique", T::controleTechnique},
        {"contr\xc3\xb4le technique", T::controleTechnique},
        {"CONTROLE TECHNIQUE", T::controleTechnique},
        {"Certificat d'immatriculation", T::carteGrise},
        {"CARTE GRISE", T::carteGrise},
        {"Carte-Grise", T::carteGrise},
        {"carte gris\xc3\xa9", T::carteGrise},
        {"Certificat de cession", T::cession},
        {"Carte nationale d'identit\xc3\xa9", T::identite},
        {"IDENTITY CARD", T::identite},
        {"Passeport", T::identite},
        {"PASSPORT", T::identite},
        {"passeports", ""},
        {"Titre de s\xc3\xa9jour", T::identite},
        {"Residence permit", T::identite},
        {"Facture n\xc2\xb0 123", T::facture},
        {"INVOICE", T::facture},
        {"Factures", ""},
        {"Facture de contr\xc3\xb4le technique", T::controleTechnique},
        {"Facture \xe2\x80\x94 mandat de paiement", T::mandat},
        {"Num\xc3\xa9ro 1375700", T::mandat},
        // Decomposed accents (combining marks) fold like precomposed ones.
        {"Re\xcc\x81"
         "ce\xcc\x81pisse\xcc\x81",
         T::recepisse},
        // Text of any script, emoji, right-to-left and stray marks names nothing and breaks nothing.
        {"\xf0\x9f\x9a\x9a \xd9\x81\xd8\xa7\xd8\xaa\xd9\x88\xd8\xb1\xd8\xa9 \xe2\x80\x8f\xcc\x81\xcc\x81 "
         "\xef\xbf\xbd",
         ""},
        {"\xd9\x81\xd8\xa7\xd8\xaa\xd9\x88\xd8\xb1\xd8\xa9 FACTURE \xf0\x9f\x9a\x9a", T::facture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(internal::Classifier::classify(QString::fromUtf8(c.text)), c.type) << c.text;
}

TEST(Classifier, SampleDocumentsOfEveryType) {
    QStringList seen;
    for (const folvan::testing::SampleDocument& document : folvan::testing::sampleDocuments()) {
        // The whole text must not be drawn to another type by words in its body, and the first
        // title line must be enough by itself.
        const QString text = (document.text.titleLines + document.text.bodyLines).join(u'\n');
        EXPECT_EQ(internal::Classifier::classify(text), document.type) << text.toStdString();
        EXPECT_EQ(internal::Classifier::classify(document.text.titleLines.first()), document.type)
            << document.text.titleLines.first().toStdString();
        seen << document.type;
    }
    // The samples come one per type in the order of all(), so a type added without its sample
    // fails here.
    EXPECT_EQ(seen, DocumentType::all());
}
