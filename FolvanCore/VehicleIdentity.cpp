#include "FolvanCore/VehicleIdentity.h"

#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/UnicodePattern.h"

#include <QRegularExpression>
#include <QStringList>

namespace folvan::VehicleReading {

namespace {

// Letters of the current format: every capital but I, O and U. Digits are ASCII ones only. Between the
// groups: nothing, a space or a hyphen (as recognition may give it, a dash).
const QString plateLetter = QStringLiteral("[A-HJ-NP-TV-Z]");
const QString plateGap = QStringLiteral("[ \\-\\x{2010}-\\x{2014}]?");

// Two letters, three digits, two letters, each group standing apart from other letters and digits.
const QRegularExpression& currentPattern() {
    static const QRegularExpression expression =
        internal::unicodePattern(QStringLiteral("(?<![\\p{L}0-9])(") + plateLetter + QStringLiteral("{2})") +
                                 plateGap + QStringLiteral("([0-9]{3})") + plateGap + QStringLiteral("(") +
                                 plateLetter + QStringLiteral("{2})(?![\\p{L}0-9])"));
    return expression;
}

// One to four digits, one to three capitals, the department (two digits, 2A, 2B or 971 to 976).
const QRegularExpression& formerPattern() {
    static const QRegularExpression expression = internal::unicodePattern(
        QStringLiteral("(?<![\\p{L}0-9])([0-9]{1,4})") + plateGap + QStringLiteral("([A-Z]{1,3})") +
        plateGap + QStringLiteral("(97[1-6]|[0-9]{2}|2[AB])(?![\\p{L}0-9])"));
    return expression;
}

// A line that names the registration: field A of the certificate at its start, or the word.
const QRegularExpression& registrationLinePattern() {
    static const QRegularExpression expression = internal::unicodePattern(
        QStringLiteral("^\\s*A\\s|immatricul|\\bimmat\\b"), QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Field C.1 of the certificate and what follows it on its line, up to the next field.
const QRegularExpression& holderPattern() {
    static const QRegularExpression expression = internal::unicodePattern(QStringLiteral(
        "(?:^|\\s)C\\s?[.,]?\\s?1\\s*[:.]?\\s+(.+?)(?=\\s+[A-Z](?:\\s?[.,]\\s?[0-9])+(?:\\s|$)|$)"));
    return expression;
}

// A legal form at the end of a company's name.
const QRegularExpression& legalFormPattern() {
    static const QRegularExpression expression =
        internal::unicodePattern(QStringLiteral("(?:[\\s,]+(?:SARL|SAS|SASU|EURL|SA|SNC|SCI|EI|EIRL))+\\s*$"),
                                 QRegularExpression::CaseInsensitiveOption);
    return expression;
}

QString firstCurrent(const QString& line) {
    const QRegularExpressionMatch match = currentPattern().match(line);
    return match.hasMatch() ? QStringList{match.captured(1), match.captured(2), match.captured(3)}.join(u'-')
                            : QString();
}

QString firstFormer(const QString& line) {
    if (!registrationLinePattern().match(line).hasMatch())
        return {};
    const QRegularExpressionMatch match = formerPattern().match(line);
    return match.hasMatch() ? QStringList{match.captured(1), match.captured(2), match.captured(3)}.join(u' ')
                            : QString();
}

// The order in which page types are asked for the plate; other typed pages come after them.
int rank(const QString& type) {
    const QString first[] = {DocumentType::carteGrise, DocumentType::facture, DocumentType::cession,
                             DocumentType::mandat};
    for (int i = 0; i < int(std::size(first)); ++i)
        if (type == first[i])
            return i;
    return int(std::size(first));
}

// The type the scan gave, without the repeat number it adds to a second document ("Facture (2)").
QString baseType(const QString& type) {
    static const QRegularExpression repeat = internal::unicodePattern(QStringLiteral("\\s\\([0-9]+\\)$"));
    return QString(type).remove(repeat);
}

} // namespace

QString plateIn(const QString& text, const QString& type) {
    if (type.isEmpty())
        return {};
    const QStringList lines = text.split(u'\n');
    // On the certificate, field A is the plate: its line wins over a plate printed elsewhere.
    if (type == DocumentType::carteGrise) {
        static const QRegularExpression fieldA = internal::unicodePattern(QStringLiteral("^\\s*A\\s"));
        for (const QString& line : lines) {
            if (!fieldA.match(line).hasMatch())
                continue;
            QString plate = firstCurrent(line);
            if (plate.isEmpty())
                plate = firstFormer(line);
            if (!plate.isEmpty())
                return plate;
        }
    }
    for (const QString& line : lines)
        if (const QString plate = firstCurrent(line); !plate.isEmpty())
            return plate;
    for (const QString& line : lines)
        if (const QString plate = firstFormer(line); !plate.isEmpty())
            return plate;
    return {};
}

QString holderIn(const QString& text, const QString& type) {
    if (type != DocumentType::carteGrise)
        return {};
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch match = holderPattern().match(line);
        if (!match.hasMatch())
            continue;
        const QString holder = match.captured(1).remove(legalFormPattern()).simplified();
        if (!holder.isEmpty())
            return holder;
    }
    return {};
}

VehicleIdentity identity(const std::vector<PageReading>& pages) {
    VehicleIdentity found;
    int plateRank = -1;
    for (const PageReading& page : pages) {
        const QString type = baseType(page.type);
        const int pageRank = rank(type);
        if (type.isEmpty() || (plateRank >= 0 && pageRank >= plateRank))
            continue;
        if (const QString plate = plateIn(page.text, type); !plate.isEmpty()) {
            found.plate = plate;
            plateRank = pageRank;
        }
    }
    for (const PageReading& page : pages) {
        found.holder = holderIn(page.text, baseType(page.type));
        if (!found.holder.isEmpty())
            break;
    }
    return found;
}

} // namespace folvan::VehicleReading
