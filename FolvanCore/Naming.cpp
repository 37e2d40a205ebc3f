/*
 * Derives vehicle names from scan paths, checks names typed or proposed, and builds the output
 * file names. A proposal relies first on the plate in the file name and falls back on what was
 * read from the pages. Checks and file names both work on the trimmed vehicle name, so outer
 * spaces neither count nor reach the disk. Repeated document types get a number, except the
 * certificate, and comparisons between types go through one case-folded key.
 */
#include "FolvanCore/Naming.h"

#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/UnicodePattern.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <string_view>

namespace folvan::Naming {

namespace {

constexpr qsizetype longestName = 140;    // user-perceived characters
constexpr char16_t forbidden[] = u"/:\\"; // and NUL, tested apart

// Two letters, three digits, two letters, with optional separators and no letter around.
const QRegularExpression& platePattern() {
    // "ab_123 CD" gives the groups ab, 123 and CD. The lookarounds ignore case too, so "XAB123CD"
    // has no match, but a digit right before the plate does not prevent one.
    static const QRegularExpression expression = internal::unicodePattern(
        QStringLiteral("(?<![A-Z])([A-Z]{2})[ _-]*(\\d{3})[ _-]*([A-Z]{2})(?![A-Z])"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// A number at the start or after a separator, then separators and a letter.
const QRegularExpression& leadingNumberPattern() {
    // The lookahead keeps the letter out of the match, so capturedEnd is where the name begins: 5
    // in "12 - Martin".
    static const QRegularExpression expression =
        internal::unicodePattern(QStringLiteral("(?:^|[\\s_-])(\\d+)[\\s_-]+(?=\\p{L})"));
    return expression;
}

// A word for the kind of vehicle, with the separators in front of it.
const QRegularExpression& vehicleKindPattern() {
    // At least one separator must come first, so a kind word that opens the text is not matched.
    // The final \b keeps "BENNES" from matching as "BENNE".
    static const QRegularExpression expression = internal::unicodePattern(
        QStringLiteral("[\\s-]+(?:TRACTEUR|PORTEUR|CAMION|REMORQUE|BENNE|FOURGON|ROUTIER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression& whiteRunPattern() {
    static const QRegularExpression expression = internal::unicodePattern(QStringLiteral("\\s+"));
    return expression;
}

// Spaces of every kind and tabs, but not line breaks.
bool isSpaceOrTab(QChar ch) {
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    return ch == u'\t' || ch.category() == QChar::Separator_Space;
}

// Text made only of trimmed characters leaves start equal to end, which gives an empty result.
QString trimmedOf(const QString& text, const auto& isTrimmed) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The last path component without its extension: "/a/b.c.pdf" gives "b.c". A name that starts or ends
// with its only dot, such as ".pdf" or "scan.", has no extension.
QString baseName(const QString& path) {
    // Empty parts are skipped, so a trailing slash does not hide the last component: "/a/b/" gives
    // "b".
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return {};
    const QString& last = components.last();
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 && dot < last.size() - 1 ? last.left(dot) : last;
}

// Counts boundaries after the start, one for each grapheme: "e" followed by a combining accent
// counts once, and empty text gives 0.
qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// "Facture (2)". Concatenated: a type may hold "%1" or any other text.
QString withNumber(const QString& type, int number) {
    return type + QStringLiteral(" (") + QString::number(number) + u')';
}

bool isCertificate(const QString& type) {
    return documentKey(type) == documentKey(DocumentType::carteGrise);
}

} // namespace

QString trimmed(const QString& name) {
    return trimmedOf(name, isSpaceOrTab);
}

// "12 - Martin TRACTEUR AB 123 CD.pdf" gives "12 MARTIN AB-123-CD". Without a plate, or without a
// number and a name before it, the base name comes back unchanged, not even in capitals.
QString vehicleFromFile(const QString& path) {
    const QString base = baseName(path);
    const QRegularExpressionMatch plate = platePattern().match(base);
    if (!plate.hasMatch())
        return base;
    // Only the text before the plate is searched for the number and the name; whatever follows the
    // plate is dropped.
    const QString prefix = trimmedOf(base.left(plate.capturedStart()),
                                     [](QChar ch) { return ch == u' ' || ch == u'-' || ch == u'_'; });
    const QRegularExpressionMatch number = leadingNumberPattern().match(prefix);
    if (!number.hasMatch())
        return base;
    // Underscores become spaces before the search for the kind, whose pattern accepts only white
    // space and hyphens as separators.
    const QString rest = trimmed(prefix.mid(number.capturedEnd()).replace(u'_', u' '));
    const QRegularExpressionMatch kind = vehicleKindPattern().match(rest);
    // The name stops at the first kind word, and what follows that word is dropped too. In "12
    // CAMION AB 123 CD" the rest is just "CAMION", which has no separator in front and so stays as
    // the name.
    const QString name = kind.hasMatch() ? rest.left(kind.capturedStart()) : rest;
    const QString plateText = QStringList{plate.captured(1), plate.captured(2), plate.captured(3)}.join(u'-');
    return QStringList{number.captured(1), name, plateText}
        .join(u' ')
        .replace(whiteRunPattern(), QStringLiteral(" "))
        .toUpper();
}

// Gives the plate in capitals with hyphens, whatever separators the file name uses, or an empty
// string when there is none.
QString plateOfFile(const QString& path) {
    const QRegularExpressionMatch plate = platePattern().match(baseName(path));
    return plate.hasMatch()
               ? QStringList{plate.captured(1), plate.captured(2), plate.captured(3)}.join(u'-').toUpper()
               : QString();
}

VehicleProposal proposedVehicle(const QString& path, const VehicleIdentity& read) {
    const QString base = baseName(path);
    if (const QString filePlate = plateOfFile(path); !filePlate.isEmpty()) {
        // The plate read on the pages is handed back only when it contradicts the file name, whose
        // plate still wins. The comparison is exact, so read.plate must have the same form, as in
        // "AB-123-CD".
        const bool differs = !read.plate.isEmpty() && read.plate != filePlate;
        return {vehicleFromFile(path), false, differs ? read.plate : QString()};
    }
    if (read.plate.isEmpty())
        return {base, false, {}};
    const QRegularExpressionMatch number = leadingNumberPattern().match(base);
    // The pattern also finds a number further on, as in "scan 12 x"; only a match at the very
    // start of the name is kept.
    const QString leading = number.hasMatch() && number.capturedStart() == 0 ? number.captured(1) : QString();
    QStringList parts{leading, read.holder, read.plate};
    // Missing parts are removed before the join, which would otherwise leave stray spaces in their
    // place.
    parts.removeAll(QString());
    return {parts.join(u' ').replace(whiteRunPattern(), QStringLiteral(" ")).toUpper(), true, {}};
}

bool valid(const QString& name) {
    return problem(name).isEmpty();
}

// Gives the first reason to refuse the name, or an empty string when it is acceptable; valid
// relies on that.
QString problem(const QString& name) {
    const QString text = trimmed(name);
    if (text.isEmpty())
        return QStringLiteral("Le nom est vide.");
    QStringList found;
    for (const QChar ch : text) {
        // The view made from forbidden ends at its terminating NUL, so searching it can never find
        // a NUL in the name.
        const bool refused = ch.unicode() == 0 ||
                             std::u16string_view(forbidden).find(ch.unicode()) != std::u16string_view::npos;
        const QString shown = ch.unicode() == 0 ? QStringLiteral("NUL") : QString(ch);
        // Each refused character is listed once, in order of appearance: "a/b:c/d" shows "/ :".
        if (refused && !found.contains(shown))
            found.append(shown);
    }
    if (!found.isEmpty())
        return QStringLiteral("Caractères interdits : ") + found.join(u' ');
    // 140 characters pass and 141 are refused, counted as graphemes rather than UTF-16 units.
    if (graphemeCount(text) > longestName)
        return QStringLiteral("Nom trop long : %1 caractères au plus.").arg(longestName);
    return {};
}

QString fileName(const QString& vehicle, const QString& type) {
    return trimmed(vehicle) + QStringLiteral(" - ") + type + QStringLiteral(".pdf");
}

// A name that passes problem can still fail here, since the limit is in bytes: 140 times "é"
// already takes 280 in UTF-8.
bool fitsFileName(const QString& vehicle, const QString& type) {
    constexpr qsizetype longestFileName = 255; // bytes, the limit of the usual file systems
    return fileName(vehicle, type).toUtf8().size() <= longestFileName;
}

// The caller keeps counts from one call to the next. Three calls with "Facture" give "Facture",
// "Facture (2)" and "Facture (3)"; an empty type or the certificate is neither numbered nor
// counted.
QString numbered(const QString& type, QHash<QString, int>& counts) {
    if (type.isEmpty() || isCertificate(type))
        return type;
    const int seen = counts.value(type, 0);
    counts.insert(type, seen + 1);
    return seen == 0 ? type : withNumber(type, seen + 1);
}

// Takes the lowest free number, filling gaps: with "Facture" and "Facture (3)" present, "Facture"
// becomes "Facture (2)". The certificate comes back unnumbered even when it is already present.
QString next(const QString& type, const QStringList& existing) {
    if (type.isEmpty() || isCertificate(type))
        return type;
    QSet<QString> taken;
    for (const QString& name : existing)
        taken.insert(documentKey(name));
    if (!taken.contains(documentKey(type)))
        return type;
    // The loop ends because existing is finite and each n gives a different name.
    for (int n = 2;; ++n) {
        const QString candidate = withNumber(type, n);
        if (!taken.contains(documentKey(candidate)))
            return candidate;
    }
}

// Types that differ only by case share a key, so "facture" counts as taken once "Facture" exists.
QString documentKey(const QString& type) {
    return type.toCaseFolded();
}

} // namespace folvan::Naming
