/*
 * Builds a corpus of French texts in two layers: a dozen handwritten letters, then sentences
 * generated from four word lists. untypedTexts() starts from the list untypedLetters() keeps, then
 * appends a page after every fourth sentence. Nothing is random, so content and order are the same
 * on each call, and an index into the result keeps pointing at the same text until a list is
 * edited.
 */
#include "support/UntypedTexts.h"

namespace folvan::testing {

namespace {

// Decodes the literal's bytes as UTF-8, so the accents and the ° sign survive only if the compiler
// stores these literals as UTF-8.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

const QStringList& untypedLetters() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid and later calls decode nothing.
    static const QStringList letters = {
        utf8("Madame, Monsieur,\nSuite à notre entretien téléphonique, je vous confirme l'enlèvement du "
             "tracteur le 14 mai.\nVeuillez agréer mes salutations distinguées."),
        utf8("Objet : résiliation du contrat d'entretien n° 44127\nNous accusons réception de votre courrier "
             "et de votre demande d'enregistrement de l'avenant."),
        utf8("BULLETIN DE PAIE\nPériode du 01/04/2024 au 30/04/2024\nSalaire de base 2 150,00 Cotisations "
             "sociales Net à payer avant impôt sur le revenu\nConvention collective des transports routiers"),
        utf8("BULLETIN DE SALAIRE\nEmployeur : TRANSPORTS DUPONT SIRET 512 345 678 00021 Code NAF 4941A\n"
             "Emploi : conducteur routier Coefficient 150M"),
        utf8("RELEVÉ DE COMPTE\nCrédit Agricole Centre-Est Compte courant professionnel n° 0012 3456 789\n"
             "Solde créditeur au 30/04/2024 Prélèvement SEPA Virement reçu Cotisation carte"),
        utf8("EXTRAIT DE COMPTE\nRelevé d'identité bancaire IBAN FR76 3000 4000 0312 3456 7890 143 BIC "
             "BNPAFRPPXXX\nTitulaire du compte : LOGISTIQUE MARTIN SAS"),
        utf8("ATTESTATION D'ASSURANCE\nLa compagnie certifie que le véhicule immatriculé AB-123-CD est "
             "assuré du 01/01/2024 au 31/12/2024.\nAttestation délivrée pour servir et valoir ce que de "
             "droit."),
        utf8("Conditions générales de location\nArticle 4 : le locataire s'engage à restituer le véhicule "
             "dans l'état où il l'a reçu, carte carburant comprise."),
        utf8("Procès-verbal de livraison\nLe client reconnaît avoir reçu le véhicule et ses documents : "
             "certificat de conformité, notice, double des clés."),
        utf8("Devis n° D-2024-118\nRemplacement des plaquettes et contrôle des freins\nMain d'oeuvre 3 h"),
        utf8("Avis d'échéance\nCotisation annuelle de la carte professionnelle\nMontant à régler : 240,00"),
        utf8("Demande de certificat de conformité européen\nPièces à joindre : copie de l'identité du "
             "demandeur, justificatif de domicile, numéro d'identification du véhicule."),
    };
    return letters;
}

QStringList untypedTexts() {
    // Takes a copy, so the pages appended below never reach the shared static list.
    QStringList corpus = untypedLetters();
    const QStringList subjects = {utf8("Le propriétaire"), utf8("La société"),       utf8("Le conducteur"),
                                  utf8("Le garage"),       utf8("L'administration"), utf8("Le transporteur")};
    const QStringList verbs = {utf8("certifie"), utf8("déclare"),  utf8("atteste"),   utf8("enregistre"),
                               utf8("transmet"), utf8("conserve"), utf8("identifie"), utf8("immatricule")};
    const QStringList objects = {
        utf8("la certification du matériel"), utf8("l'identification du véhicule"),
        utf8("le registre des entrées"),      utf8("la situation du compte"),
        utf8("les formalités de douane"),     utf8("l'enregistrement de la commande"),
        utf8("le contrôle des heures"),       utf8("la carte de conducteur"),
        utf8("la visite médicale"),           utf8("l'administration des ventes"),
        utf8("le titre de transport"),        utf8("la déclaration sociale nominative"),
        utf8("les certificats de formation"), utf8("la technique de freinage"),
        utf8("l'immatriculation provisoire")};
    // The innermost loop runs over these four endings, so a page repeats one subject, verb and
    // object with each ending in turn.
    const QStringList endings = {utf8("auprès du service compétent."), utf8("avant la fin du mois."),
                                 utf8("selon les conditions du contrat."), utf8("en deux exemplaires.")};
    // Every combination, four sentences to a page.
    QString page;
    // Runs across all the loops without a reset: 6 subjects × 8 verbs × 15 objects × 4 endings
    // give 2880 sentences, hence 720 pages, and 732 texts with the 12 letters.
    int sentences = 0;
    for (const QString& subject : subjects)
        for (const QString& verb : verbs)
            for (const QString& object : objects)
                for (const QString& ending : endings) {
                    page += subject + u' ' + verb + u' ' + object + u' ' + ending + u'\n';
                    // Counts the sentence just added, so the first page closes at sentence 4. Only
                    // full pages are stored: the total must stay a multiple of 4, as nothing after
                    // the loops appends a remainder.
                    if (++sentences % 4 == 0) {
                        corpus << page;
                        page.clear();
                    }
                }
    return corpus;
}

} // namespace folvan::testing
