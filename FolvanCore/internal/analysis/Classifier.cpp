/*
 * Names a document's type from its recognised text. The text is first normalised into two forms,
 * then tested against rules in a fixed order, where the first that holds decides. Keywords go
 * through the test the caller passes in, on the compact form; the word patterns run on the upper
 * form, which still has word boundaries.
 */
#include "FolvanCore/internal/analysis/Classifier.h"

#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/ClassifierRules.h"
#include "FolvanCore/internal/analysis/UnicodePattern.h"

#include <QRegularExpression>
#include <initializer_list>

namespace folvan::internal::Classifier {

namespace {

// The two forms the rules read: upper keeps spaces and punctuation (for word boundaries), compact keeps
// only A-Z and 0-9.
struct Normalised {
    QString upper;
    QString compact;
};

// Diacritics folded (canonical decomposition, then the non-spacing marks dropped), then upper case.
Normalised normalise(const QString& text) {
    // Decomposition splits É into E and a combining accent, so dropping the marks leaves a plain
    // E.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        if (ch.category() != QChar::Mark_NonSpacing)
            folded.append(ch);
    }
    Normalised result;
    result.upper = folded.toUpper();
    result.compact.reserve(result.upper.size());
    for (const QChar ch : std::as_const(result.upper)) {
        const char16_t unit = ch.unicode();
        // Dropping spaces and line breaks lets a keyword match across them: "Déclaration d'achat"
        // becomes DECLARATIONDACHAT.
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9'))
            result.compact.append(ch);
    }
    return result;
}

} // namespace

} // namespace folvan::internal::Classifier

namespace folvan::internal {

QString classifyWith(const QString& text, const KeywordTest& contains) {
    static const QRegularExpression mandatWord = internal::unicodePattern(QStringLiteral("\\bMANDATS?\\b"));
    static const QRegularExpression passportWord =
        internal::unicodePattern(QStringLiteral("\\bPASSE?PORT\\b"));
    static const QRegularExpression invoiceWord =
        internal::unicodePattern(QStringLiteral("\\b(FACTURE|INVOICE)\\b"));

    const Classifier::Normalised form = Classifier::normalise(text);
    const auto has = [&form, &contains](const char* letters) {
        return contains(form.compact, QLatin1StringView(letters));
    };
    const auto hasAny = [&has](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (has(word))
                return true;
        }
        return false;
    };
    const auto upperMatches = [&form](const QRegularExpression& expression) {
        return expression.match(form.upper).hasMatch();
    };

    namespace T = DocumentType;
    // The long keyword lacks its first M, so it still holds when that letter was misread and the
    // word pattern fails.
    if (upperMatches(mandatWord) || has("ANDATPOUREFFECTUERLESFORMALITES") || has("13757"))
        return T::mandat;
    // EPISSE is the tail of RECEPISSE, for a word whose start was lost; being short, it also needs
    // ACHAT.
    if (has("RECEPIS") || (has("EPISSE") && has("ACHAT")))
        return T::recepisse;
    // Must precede the cession rule, which would take the same text as soon as it mentions
    // VEHICULE.
    if (has("CESSION") && hasAny({"ACCUSEDENREGISTREMENT", "ABIENETEENREGISTREE"}))
        return T::accuseCession;
    if (hasAny({"NONGAGE", "SITUATIONADMINISTRATIVE"}))
        return T::nonGage;
    // Comes before the carteGrise rule: a text with CESSION, VEHICULE and CARTEGRISE is a cession.
    if (has("15776") || (has("CESSION") && hasAny({"CERTIFICAT", "VEHICULE"})))
        return T::cession;
    if (has("13751") || (has("DECLARATION") && has("ACHAT") && hasAny({"OCCASION", "VEHICULE"})))
        return T::declaration;
    if (hasAny({"KBIS", "REGISTREDUCOMMERCE"}))
        return T::kbis;
    if (hasAny({"CONTROLETECHNIQUE", "VISITETECHNIQUE"}))
        return T::controleTechnique;
    if (hasAny({"CERTIFICATDIMMATRICULATION", "CARTEGRISE"}))
        return T::carteGrise;
    if (hasAny({"CARTENATIONALEDIDENTITE", "IDENTITYCARD"}) || upperMatches(passportWord) ||
        hasAny({"TITREDESEJOUR", "RESIDENCEPERMIT"}))
        return T::identite;
    // Reached last, so an invoice that mentions a CARTE GRISE has already been returned as
    // carteGrise.
    if (upperMatches(invoiceWord))
        return T::facture;
    return {};
}

} // namespace folvan::internal

namespace folvan::internal::Classifier {

QString classify(const QString& text) {
    return internal::classifyWith(
        text, [](const QString& compact, QLatin1StringView keyword) { return compact.contains(keyword); });
}

} // namespace folvan::internal::Classifier
