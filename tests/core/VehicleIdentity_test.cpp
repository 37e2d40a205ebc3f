/*
 * Checks how a vehicle's plate and holder are found in recognised page text and turned into a
 * proposed name. The tests follow the data: plateIn and holderIn read one page's text in the light
 * of its type, identity chooses among several pages, and proposedVehicle combines the result with
 * the file name. Each test is a table of cases, and an empty string stands for nothing found.
 */
#include "FolvanCore/DocumentType.h"
#include "FolvanCore/Naming.h"
#include "FolvanCore/VehicleIdentity.h"

#include <gtest/gtest.h>

using namespace folvan;

namespace T = DocumentType;

// The result is normalised, so AB123CD, AB 123 CD and a form with dashes all come back as
// AB-123-CD. The page type matters as well as the text: the same field A that gives a plate on a
// certificate gives none on an untyped page.
TEST(VehicleReading, PlateInAPage) {
    struct Case {
        const char* why;
        QString type;
        const char* text; // UTF-8
        const char* plate;
    };
    // The former format is just digits, letters and digits, which lots and streets share, so it
    // counts only in field A or beside a word about the vehicle or its registration. The cases
    // expecting nothing are near misses; a looser pattern would show up there first.
    const Case cases[] = {
        {"field A of the certificate", T::carteGrise, "A  AB-123-CD      B  14/03/2016", "AB-123-CD"},
        {"field A wins over a plate further up", T::carteGrise, "ANCIEN ZZ-999-ZZ\nA AB-123-CD", "AB-123-CD"},
        {"former format in field A", T::carteGrise, "A 1234 AB 56  B 02/01/1998", "1234 AB 56"},
        {"former format, Corsica", T::facture, "Véhicule immatriculé 45 ABC 2A", "45 ABC 2A"},
        {"former format, overseas", T::cession, "Numéro d'immatriculation : 812 TV 974", "812 TV 974"},
        {"no separators", T::facture, "immatriculé AB123CD", "AB-123-CD"},
        {"spaces", T::mandat, "relatives au véhicule AB 123 CD.", "AB-123-CD"},
        {"a dash read for the hyphen", T::facture, "immatriculé AB\u2013123\u2013CD", "AB-123-CD"},
        {"a plate inside a sentence", T::facture, "tracteur RENAULT T 480, immatriculé EF-456-GH, vendu",
         "EF-456-GH"},
        {"the first plate of the page", T::facture, "AB-123-CD\nEF-456-GH", "AB-123-CD"},
        // What a plate must not be taken from.
        {"an untyped page", QString(), "A AB-123-CD", ""},
        {"I, O and U are not plate letters", T::facture, "immatriculé IO-123-UD", ""},
        {"glued to a word", T::facture, "REFAB-123-CD", ""},
        {"inside a VIN", T::carteGrise, "E  VF1RFB00456789012", ""},
        {"an invoice number", T::facture, "FACTURE N° 2024-117\nN° FA 2024 117", ""},
        {"a SIREN and a SIRET", T::declaration, "SIRET 512 345 678 00021\nSIREN 512 345 678", ""},
        {"dates", T::facture, "Date : 10/05/2024  Échéance : 09/06/2024\nle 2 mai 2024", ""},
        {"postcodes", T::facture, "8 boulevard Voltaire, 21000 Dijon\n13002 MARSEILLE", ""},
        {"a former shape without the word", T::facture, "Lot 12 AB 34 livré", ""},
        {"a former shape in a street, no word", T::carteGrise, "C.3  12 RUE 69 LYON", ""},
        {"prices", T::facture, "Prix hors taxes : 48 500,00 €  TVA 20 % : 9 700,00 €", ""},
        {"lower case", T::facture, "immatriculé ab-123-cd", ""},
    };
    // Both sides are decoded from UTF-8 because the texts hold accents and dashes. An empty
    // expectation matches a null result too, since QString compares the two as equal.
    for (const Case& c : cases)
        EXPECT_EQ(VehicleReading::plateIn(QString::fromUtf8(c.text), c.type), QString::fromUtf8(c.plate))
            << c.why;
}

// The holder is read from field C.1 of a certificate only. The name ends at the line break or at
// the next field, as C.4.1 does after MARTIN PAUL. A trailing SARL is dropped while the dotted
// S.A.S stays, and the field number may be written with a comma or a space.
TEST(VehicleReading, HolderOfTheCertificate) {
    struct Case {
        QString type;
        const char* text;
        const char* holder;
    };
    const Case cases[] = {
        {T::carteGrise, "A AB-123-CD\nC.1  TRANSPORTS DUPONT ET FILS SARL\nC.3 12 RUE",
         "TRANSPORTS DUPONT ET FILS"},
        {T::carteGrise, "C.1 MARTIN PAUL C.4.1 1", "MARTIN PAUL"},
        {T::carteGrise, "C 1 : LOGISTIQUE DU PORT", "LOGISTIQUE DU PORT"},
        {T::carteGrise, "C,1 ROUX S.A.S", "ROUX S.A.S"},
        {T::carteGrise, "C.3 12 RUE DES ACACIAS", ""},
        {T::facture, "C.1 TRANSPORTS DUPONT", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleReading::holderIn(QString::fromUtf8(c.text), c.type), QString::fromUtf8(c.holder))
            << c.text;
}

TEST(VehicleReading, PagesAreAskedInTheOrderOfTheirTypes) {
    // Every page carries a different plate, so the plate in the result tells which page was
    // chosen. Only the certificate names a holder, hence the empty holder in the other cases.
    const PageReading kbis{T::kbis, QStringLiteral("immatriculé KB-111-KB")};
    const PageReading mandate{T::mandat, QStringLiteral("véhicule MA-111-MA")};
    const PageReading sale{T::cession, QStringLiteral("immatriculation : CE-111-CE")};
    const PageReading invoice{T::facture, QStringLiteral("immatriculé FA-111-FA")};
    // The type carries a number, so it does not equal the plain invoice type and must still be
    // ranked with it.
    const PageReading secondInvoice{QStringLiteral("Facture (2)"), QStringLiteral("immatriculé FA-222-FA")};
    const PageReading card{T::carteGrise, QStringLiteral("A CG-111-CG\nC.1 DUPONT")};
    const PageReading untyped{QString(), QStringLiteral("immatriculé ZZ-999-ZZ")};
    struct Case {
        const char* why;
        std::vector<PageReading> pages;
        VehicleIdentity identity;
    };
    // Type order goes before page order: the certificate comes last in its list and still wins.
    // Within one type the earlier page wins, which is why the numbered invoice gives FA-222-FA.
    // The untyped page is skipped even when it stands first.
    const Case cases[] = {
        {"the certificate first", {kbis, mandate, sale, invoice, card}, {"CG-111-CG", "DUPONT"}},
        {"then invoices", {kbis, mandate, sale, invoice}, {"FA-111-FA", ""}},
        {"a numbered invoice is an invoice", {mandate, secondInvoice, invoice}, {"FA-222-FA", ""}},
        {"then the sale", {kbis, mandate, sale}, {"CE-111-CE", ""}},
        {"then the mandate", {kbis, mandate}, {"MA-111-MA", ""}},
        {"then any typed page", {untyped, kbis}, {"KB-111-KB", ""}},
        {"never an untyped one", {untyped}, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleReading::identity(c.pages), c.identity) << c.why;
}

TEST(Naming, ProposedVehicle) {
    // The holder is in mixed case on purpose: the proposed name has to show it in capitals.
    const VehicleIdentity read{QStringLiteral("AB-123-CD"), QStringLiteral("Transports Dupont")};
    struct Case {
        const char* path;
        VehicleIdentity read;
        Naming::VehicleProposal proposal;
    };
    // In each row the proposal holds the name, whether it came from the pages, and the plate read
    // if it contradicts the file name. For "12 - scan.pdf" the leading 12 is kept, the rest
    // dropped, and holder and plate follow. The 3 in "Document 3.pdf" does not lead, so it is left
    // out. A holder without a plate is not enough: "scan.pdf" stays "scan".
    const Case cases[] = {
        // The file name's plate wins; the one read is told when it differs.
        {"12 DUPONT_TRACTEUR AB-123-CD.pdf", read, {"12 DUPONT AB-123-CD", false, ""}},
        {"12 DUPONT ab 123 cd.pdf", read, {"12 DUPONT AB-123-CD", false, ""}},
        {"12 DUPONT EF-456-GH.pdf", read, {"12 DUPONT EF-456-GH", false, "AB-123-CD"}},
        {"12 DUPONT EF-456-GH.pdf", {}, {"12 DUPONT EF-456-GH", false, ""}},
        // No plate in the file name: from the pages, with the file's leading number.
        {"/scans/scan.pdf", read, {"TRANSPORTS DUPONT AB-123-CD", true, ""}},
        {"SCAN_0001.pdf", read, {"TRANSPORTS DUPONT AB-123-CD", true, ""}},
        {"Document 3.pdf", {"1234 AB 56", ""}, {"1234 AB 56", true, ""}},
        {"12 - scan.pdf", read, {"12 TRANSPORTS DUPONT AB-123-CD", true, ""}},
        {"Scan du 3 mai.pdf", read, {"TRANSPORTS DUPONT AB-123-CD", true, ""}},
        // Nothing read: the file's name as today.
        {"Scan du 3 mai.pdf", {}, {"Scan du 3 mai", false, ""}},
        {"scan.pdf", {"", "DUPONT"}, {"scan", false, ""}},
    };
    for (const Case& c : cases) {
        const Naming::VehicleProposal proposal = Naming::proposedVehicle(QString::fromUtf8(c.path), c.read);
        // The fields are compared one by one so that a failure shows which of them is wrong.
        EXPECT_EQ(proposal.name, c.proposal.name) << c.path;
        EXPECT_EQ(proposal.fromPages, c.proposal.fromPages) << c.path;
        EXPECT_EQ(proposal.readPlate, c.proposal.readPlate) << c.path;
    }
}
