/*
 * Builds five sample pages of French vehicle paperwork, each a document type paired with its title
 * lines, body lines and layout. The bodies of the two invoices are computed row by row from a list
 * of articles, while the other three take their lines from constants. Everything rests on literals
 * and integer arithmetic, with no clock or random source, so each run gives the same text. The
 * papers tell one story: the vehicle, its seller and its buyer recur from one to the next, so a
 * detail changed in one place has to be followed through the others.
 */
#include "support/DenseDocuments.h"

#include "FolvanCore/DocumentType.h"

namespace folvan::testing {

namespace {

// The literals must reach this as UTF-8 bytes: the accents, the euro sign and the French quotes
// each take more than one byte.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Amounts written as invoices write them: "1 234,50".
QString euros(int cents) {
    // Spaces go in from the right, so an insertion never shifts the places still to come:
    // "1000000" becomes "1000 000" at 4, then "1 000 000" at 1. With three digits or fewer the
    // loop starts at 0 or below and adds nothing, which avoids a leading space.
    QString units = QString::number(cents / 100);
    for (qsizetype at = units.size() - 3; at > 0; at -= 3)
        units.insert(at, QLatin1Char(' '));
    // The cents are padded to two digits, so 1205 gives "12,05" and not "12,5". Amounts are
    // expected to be positive, as those of invoiceBody are.
    return QStringLiteral("%1,%2").arg(units).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// The lines of an invoice: who is billed, a table of `rows` article lines built from the parts
// list, then the totals and the terms.
QStringList invoiceBody(const QStringList& parts, int rows, int firstReference) {
    // Four lines stand before the articles and five after them, so the body holds rows + 9 lines:
    // 40 for 31 rows, 33 for 24.
    QStringList body{
        utf8("Client : LOGISTIQUE MARTIN SAS, 4 avenue du Port, 13002 Marseille"),
        utf8("N° client : C-10482    Date : 10/05/2024    Échéance : 09/06/2024"),
        utf8("Véhicule : RENAULT TRUCKS T 480, immatriculé AB-123-CD, 612 480 km"),
        utf8("Réf.        Désignation                                   Qté    P.U. HT    Montant HT"),
    };
    // Money is counted in whole cents, so no rounding creeps into the sum. A row is worth at most
    // 4 * 43249 = 172996 cents, which keeps 31 rows below 5.4 million, far inside an int.
    int total = 0;
    for (int row = 0; row < rows; ++row) {
        // Quantities run 1, 4, 3, 2 and start again, so they are never zero.
        const int quantity = 1 + (row * 7) % 4;
        // Prices range from 12,50 to 432,49. They follow the row and not the article: the first
        // workshop part costs 12,50 in row 0 and 140,88 when it comes back in row 14.
        const int price = 1250 + (row * 3917) % 42000;
        total += quantity * price;
        // Row 1 of the workshop invoice has reference 1042 + 13 = 1055, the second part, quantity
        // 4, price 51,67 and amount 206,68. The modulo starts the list again when there are more
        // rows than parts, so the list must not be empty. The arguments are filled in one after
        // the other: an article text holding a marker such as %3 would be taken for a place to
        // fill by the calls after it.
        body << QStringLiteral("%1    %2    %3    %4    %5")
                    .arg(firstReference + row * 13)
                    .arg(parts.at(row % parts.size()))
                    .arg(quantity)
                    .arg(euros(price))
                    .arg(euros(quantity * price));
    }
    // The tax is a fifth of the total, cut down to the cent: 1003 cents give 200 of tax and 1203
    // in all. The last total uses the same cut value, so the three printed amounts always add up.
    // The bare percent sign after 20 has no digit behind it, so arg() leaves it as it is.
    body << utf8("Total hors taxes : %1 €").arg(euros(total)) << utf8("TVA 20 % : %1 €").arg(euros(total / 5))
         << utf8("Total toutes taxes comprises : %1 €").arg(euros(total + total / 5))
         << utf8("Règlement par virement à réception. Pénalités de retard au taux légal.")
         << utf8("Indemnité forfaitaire pour frais de recouvrement : 40,00 €.");
    return body;
}

// Fourteen articles for 31 rows: the list is used twice in full, and its first three entries a
// third time.
const QStringList workshopParts{
    utf8("Filtre à huile moteur"),
    utf8("Huile moteur 15W40, bidon de 20 litres"),
    utf8("Plaquettes de frein avant"),
    utf8("Disque de frein ventilé"),
    utf8("Main d'oeuvre atelier, heure"),
    utf8("Courroie d'accessoires"),
    utf8("Filtre à gazole"),
    utf8("Liquide de refroidissement"),
    utf8("Ampoule de feu stop 24 V"),
    utf8("Balais d'essuie-glace, la paire"),
    utf8("Flexible de frein arrière"),
    utf8("Contrôle de la géométrie"),
    utf8("Graissage de la sellette"),
    utf8("Remplacement du capteur ABS"),
};

// Twelve articles for 24 rows, so each one appears exactly twice, with a new reference and price
// the second time.
const QStringList saleOptions{
    utf8("Tracteur routier, châssis 4x2"),
    utf8("Cabine couchette haute"),
    utf8("Ralentisseur hydraulique"),
    utf8("Climatisation de parking"),
    utf8("Réservoir supplémentaire 400 litres"),
    utf8("Sellette réglable"),
    utf8("Pneumatiques neufs, essieu moteur"),
    utf8("Chronotachygraphe intelligent"),
    utf8("Frais de préparation et livraison"),
    utf8("Plaques d'immatriculation"),
    utf8("Extension de garantie 24 mois"),
    utf8("Contrat d'entretien, première année"),
};

// Boxes are written as plain text, "[X]" for a ticked one and "[ ]" for an empty one, so the
// choice not made is on the page as well. The seller's details come in part B and the buyer's in
// part C, under the same labels: a reader that looks for a label alone meets it twice, and only
// the part it stands in tells whose it is.
const QStringList cessionLines{
    utf8("A. Identification du véhicule"),
    utf8("Numéro d'immatriculation : AB-123-CD"),
    utf8("Date de première immatriculation : 14/03/2016"),
    utf8("Numéro d'identification du véhicule (VIN) : VF1RFB00456789012"),
    utf8("Marque : RENAULT TRUCKS    Type, variante, version : T 480"),
    utf8("Genre national : TRR    Dénomination commerciale : T HIGH"),
    utf8("Numéro de formule du certificat d'immatriculation : 2016AB12345"),
    utf8("Kilométrage inscrit au compteur : 612 480 km"),
    utf8("Le véhicule est cédé : [X] en l'état   [ ] pour destruction"),
    utf8("B. Ancien propriétaire"),
    utf8("[ ] Personne physique   [X] Personne morale"),
    utf8("Nom, prénom ou raison sociale : TRANSPORTS DUPONT ET FILS SARL"),
    utf8("Numéro SIRET : 512 345 678 00021"),
    utf8("Adresse : 12 rue des Acacias"),
    utf8("Code postal : 69003    Commune : Lyon"),
    utf8("Certifie céder le véhicule désigné ci-dessus le 02/05/2024 à 10 h 30"),
    utf8("Certifie que ce véhicule n'a pas subi de transformation notable"),
    utf8("Certifie que la situation administrative permet sa cession"),
    utf8("C. Nouveau propriétaire"),
    utf8("[ ] Personne physique   [X] Personne morale"),
    utf8("Nom, prénom ou raison sociale : LOGISTIQUE MARTIN SAS"),
    utf8("Numéro SIRET : 801 222 333 00017"),
    utf8("Adresse : 4 avenue du Port"),
    utf8("Code postal : 13002    Commune : Marseille"),
    utf8("Certifie acquérir le véhicule désigné ci-dessus le 02/05/2024 à 10 h 30"),
    utf8("Reconnaît avoir reçu le certificat d'immatriculation barré et le code de cession"),
    utf8("D. Vendeur professionnel ou intermédiaire : néant"),
    utf8("Numéro d'enregistrement de la déclaration d'achat : néant"),
    utf8("Code de cession remis au nouveau propriétaire : 7H4K-22P9"),
    utf8("Le certificat de situation administrative a été remis le 02/05/2024"),
    utf8("Fait à Lyon, le 2 mai 2024"),
    utf8("Signature de l'ancien propriétaire          Signature du nouveau propriétaire"),
    utf8("Les informations de ce formulaire font l'objet d'un traitement informatisé."),
    utf8("Vous disposez d'un droit d'accès et de rectification auprès du ministère de l'intérieur."),
};

// This text borrows the words of other papers: it lists a sale declaration among the tasks and a
// Kbis among the enclosures. One such word is therefore not enough to tell the type of the page.
// The grantor is the seller of the sale certificate, with the same registration number.
const QStringList mandatLines{
    utf8("Le mandant"),
    utf8("[ ] Personne physique   [X] Personne morale"),
    utf8("Je soussigné : M. Jean DUPONT, gérant de la société TRANSPORTS DUPONT ET FILS"),
    utf8("Numéro SIRET : 512 345 678 00021"),
    utf8("Adresse : 12 rue des Acacias, 69003 Lyon"),
    utf8("Téléphone : 04 78 00 12 34    Courriel : contact@dupont-transports.fr"),
    utf8("Le mandataire"),
    utf8("donne pouvoir à : GARAGE DU CENTRE, représenté par Mme Claire ROUX"),
    utf8("Numéro d'habilitation : 21-0457    Numéro d'agrément : AG-21-0089"),
    utf8("Adresse : 8 boulevard Voltaire, 21000 Dijon"),
    utf8("Objet du mandat"),
    utf8("pour effectuer en mon nom les démarches relatives au véhicule désigné ci-dessous :"),
    utf8("Numéro d'immatriculation : AB-123-CD"),
    utf8("Numéro d'identification (VIN) : VF1RFB00456789012"),
    utf8("Marque : RENAULT TRUCKS    Modèle : T 480"),
    utf8("Démarches confiées :"),
    utf8("[X] déclaration de cession   [X] changement de titulaire"),
    utf8("[ ] changement d'adresse     [ ] duplicata du certificat"),
    utf8("[X] remise du certificat de situation administrative"),
    utf8("Le mandataire est autorisé à signer en mon nom toute pièce nécessaire."),
    utf8("Le mandant certifie exacts les renseignements portés ci-dessus."),
    utf8("Le présent pouvoir est valable pour une seule opération."),
    utf8("Il prend fin dès l'enregistrement de la démarche désignée."),
    utf8("Pièces jointes : copie de la pièce d'identité du mandant,"),
    utf8("extrait Kbis de moins de trois mois, justificatif de domicile."),
    utf8("Fait à Lyon, le 2 mai 2024"),
    utf8("Signature du mandant précédée de la mention « bon pour pouvoir »"),
    utf8("Signature du mandataire précédée de la mention « bon pour acceptation »"),
    utf8("La loi punit quiconque se rend coupable de fausses déclarations."),
    utf8("Les données recueillies sont destinées au système d'immatriculation des véhicules."),
};

// The longest body, 46 lines. The company number here is the first nine digits of the SIRET
// printed on the sale certificate and the mandate, so the three have to change together. Two
// managers are listed one after the other under identical labels, which makes every personal field
// appear twice.
const QStringList kbisLines{
    utf8("Extrait d'immatriculation principale au registre du commerce et des sociétés"),
    utf8("à jour au 29 avril 2024"),
    utf8("IDENTIFICATION DE LA PERSONNE MORALE"),
    utf8("Immatriculation au RCS, numéro : 512 345 678 R.C.S. Lyon"),
    utf8("Date d'immatriculation : 12/09/1994"),
    utf8("Dénomination ou raison sociale : TRANSPORTS DUPONT ET FILS"),
    utf8("Forme juridique : Société à responsabilité limitée"),
    utf8("Capital social : 50 000,00 euros"),
    utf8("Adresse du siège : 12 rue des Acacias, 69003 Lyon"),
    utf8("Activités principales : transports routiers de fret interurbains,"),
    utf8("location de camions avec chauffeur, entreposage et stockage non frigorifique"),
    utf8("Durée de la personne morale : jusqu'au 12/09/2093"),
    utf8("Date de clôture de l'exercice social : 31 décembre"),
    utf8("GESTION, DIRECTION, ADMINISTRATION, CONTRÔLE, ASSOCIÉS OU MEMBRES"),
    utf8("Gérant"),
    utf8("Nom, prénoms : DUPONT Jean Michel"),
    utf8("Date et lieu de naissance : 04/06/1968 à Villeurbanne (69)"),
    utf8("Nationalité : française"),
    utf8("Domicile personnel : 7 chemin des Vignes, 69130 Écully"),
    utf8("Gérant"),
    utf8("Nom, prénoms : DUPONT Paul"),
    utf8("Date et lieu de naissance : 18/11/1993 à Lyon 3e (69)"),
    utf8("Nationalité : française"),
    utf8("Domicile personnel : 21 rue Garibaldi, 69006 Lyon"),
    utf8("Commissaire aux comptes titulaire : CABINET ROCHE ET ASSOCIÉS"),
    utf8("Adresse : 40 quai Perrache, 69002 Lyon"),
    utf8("RENSEIGNEMENTS RELATIFS À L'ACTIVITÉ ET À L'ÉTABLISSEMENT PRINCIPAL"),
    utf8("Adresse de l'établissement : 12 rue des Acacias, 69003 Lyon"),
    utf8("Nom commercial : DUPONT TRANSPORTS"),
    utf8("Activité(s) exercée(s) : transports routiers de marchandises, plus de 3,5 tonnes"),
    utf8("Date de commencement d'activité : 01/10/1994"),
    utf8("Origine du fonds ou de l'activité : création"),
    utf8("Mode d'exploitation : exploitation directe"),
    utf8("AUTRES ÉTABLISSEMENTS DANS LE RESSORT"),
    utf8("Adresse : ZI de Corbas, 3 rue du Fret, 69960 Corbas"),
    utf8("Activité : entrepôt et atelier d'entretien des véhicules"),
    utf8("Date de commencement d'activité : 15/03/2008"),
    utf8("MENTIONS"),
    utf8("Modification du capital social à compter du 01/01/2015"),
    utf8("Transfert de l'établissement secondaire à compter du 15/03/2008"),
    utf8("Nomination d'un cogérant à compter du 02/01/2020"),
    utf8("Inscription au registre des transporteurs : 2024/84/0012345"),
    utf8("Le greffier"),
    utf8("FIN DE L'EXTRAIT"),
    utf8("Extrait délivré par voie électronique, signature électronique du greffier."),
    utf8("Pour vérifier sa validité, consulter le site du greffe avec le code 7H2K9P."),
};

} // namespace

// The list is built at the first call and kept until the program ends, so callers may hold the
// reference. The first call has to come after the constants above are initialised, thus not from a
// static initialiser in another source file, where the lists could still be empty.
const std::vector<SampleDocument>& denseDocuments() {
    namespace T = DocumentType;
    // Layout follows the number of lines: the Kbis with 46 has the narrowest gap, 1.3 mm at 9
    // points, and the mandate with 30 the widest, 2.6 mm at 10 points. Check both values again
    // when a list grows. A member left out of an entry keeps the default that SampleDocument gives
    // it, and those named must stay in their declaration order.
    static const std::vector<SampleDocument> documents{
        {T::facture,
         {.titleLines = {utf8("FACTURE N° 2024-231"), utf8("GARAGE DU CENTRE"),
                         utf8("8 boulevard Voltaire, 21000 Dijon")},
          .bodyLines = invoiceBody(workshopParts, 31, 1042),
          .bodyPoints = 9,
          .bodyGapMm = 1.6,
          .ruledBody = true}},
        {T::facture,
         {.titleLines = {utf8("FACTURE N° 2024-232"), utf8("POIDS LOURDS DU RHÔNE"),
                         utf8("ZI des Gaulnes, 69150 Décines")},
          .bodyLines = invoiceBody(saleOptions, 24, 5300),
          .fontFamily = QStringLiteral("Liberation Serif"),
          .bodyPoints = 10,
          .bodyGapMm = 2.0,
          .ruledBody = true}},
        {T::cession,
         {.titleLines = {utf8("CERTIFICAT DE CESSION D'UN VÉHICULE D'OCCASION"), utf8("cerfa N° 15776*02"),
                         utf8("Article R322-4 du code de la route")},
          .bodyLines = cessionLines,
          .bodyPoints = 9.5,
          .bodyGapMm = 2.2}},
        {T::mandat,
         {.titleLines = {utf8("MANDAT"), utf8("pour effectuer les formalités d'immatriculation"),
                         utf8("cerfa N° 13757*03")},
          .bodyLines = mandatLines,
          .bodyPoints = 10,
          .bodyGapMm = 2.6}},
        {T::kbis,
         {.titleLines = {utf8("Extrait Kbis"), utf8("Greffe du tribunal de commerce de Lyon")},
          .bodyLines = kbisLines,
          .fontFamily = QStringLiteral("Liberation Serif"),
          .bodyPoints = 9,
          .bodyGapMm = 1.3}},
    };
    return documents;
}

} // namespace folvan::testing
