#include "FolvanCore/internal/analysis/Mrz.h"

#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "FolvanCore/internal/analysis/OcrEngine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace folvan::internal::Mrz {

namespace {

// Characters of one line of a zone: line, first column, length.
struct Span {
    int line = 0;
    int start = 0;
    int length = 0;
};

// A field followed by its check digit.
struct CheckedField {
    Span field;
    int checkAt;           // column of the check digit, on the field's line
    bool date;             // YYMMDD: only digits, a month and a day that exist
    bool optional = false; // an empty field (fillers only) may have a filler for its check digit
};

// One layout of zone: how many lines of how many characters, how the first line starts, the fields with
// their check digits, and the final check digit, at the end of the line given, over the spans listed.
struct Layout {
    int lines;
    int length;
    const char* starts; // the first line begins with one of these characters...
    const char* prefix; // ...and with this text (may be empty)
    Span issuer;        // three letters (or fillers): the issuing state
    std::vector<CheckedField> fields;
    std::vector<Span> composite;
    int compositeLine;
};

// Identity cards and residence permits of three lines of 30; of two lines of 36; the former French
// identity card, two lines of 36 whose second line holds the card's number, first names, birth date
// and sex, and whose last check digit covers both lines; passports, two lines of 44.
// clang-format off
const Layout layouts[] = {
    {3, 30, "IAC", "", {0, 2, 3},
     {{{0, 5, 9}, 14, false}, {{1, 0, 6}, 6, true}, {{1, 8, 6}, 14, true}},
     {{0, 5, 25}, {1, 0, 7}, {1, 8, 7}, {1, 18, 11}}, 1},
    {2, 36, "IAC", "", {0, 2, 3},
     {{{1, 0, 9}, 9, false}, {{1, 13, 6}, 19, true}, {{1, 21, 6}, 27, true}},
     {{1, 0, 10}, {1, 13, 7}, {1, 21, 14}}, 1},
    {2, 36, "I", "IDFRA", {0, 2, 3},
     {{{1, 0, 12}, 12, false}, {{1, 27, 6}, 33, true}},
     {{0, 0, 36}, {1, 0, 35}}, 1},
    {2, 44, "P", "", {0, 2, 3},
     {{{1, 0, 9}, 9, false}, {{1, 13, 6}, 19, true}, {{1, 21, 6}, 27, true}, {{1, 28, 14}, 42, false, true}},
     {{1, 0, 10}, {1, 13, 7}, {1, 21, 22}}, 1},
};
// clang-format on

constexpr QChar filler = QLatin1Char('<');

int valueOf(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return c.unicode() - 'A' + 10;
    if (c == filler)
        return 0;
    return -1;
}

// The digit that a letter of the alphabet is most often read for where only digits are printed.
QChar asDigit(QChar c) {
    static const std::pair<char, char> misread[] = {{'O', '0'}, {'Q', '0'}, {'D', '0'},
                                                    {'I', '1'}, {'L', '1'}, {'Z', '2'},
                                                    {'S', '5'}, {'G', '6'}, {'B', '8'}};
    for (const auto& [letter, digit] : misread)
        if (c == QLatin1Char(letter))
            return QLatin1Char(digit);
    return c;
}

bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isDate(QStringView yymmdd) {
    if (yymmdd.size() != 6 || !allDigits(yymmdd))
        return false;
    const int month = yymmdd.mid(2, 2).toInt();
    const int day = yymmdd.mid(4, 2).toInt();
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void readAsDigits(QString& line, int start, int length) {
    for (int i = start; i < start + length; ++i)
        line[i] = asDigit(line[i]);
}

bool holdsAs(const Layout& layout, QStringList lines) {
    if (lines.size() != layout.lines)
        return false;
    for (const QString& line : lines)
        if (line.size() != layout.length || checkDigit(line) < 0)
            return false;
    const QString& first = lines[0];
    if (!QLatin1StringView(layout.starts).contains(first[0]) ||
        !first.startsWith(QLatin1StringView(layout.prefix)))
        return false;
    const QStringView issuer = QStringView(first).mid(layout.issuer.start, layout.issuer.length);
    if (!std::all_of(issuer.begin(), issuer.end(), [](QChar c) { return c.isUpper() || c == filler; }))
        return false;

    // Where only digits are printed, letters are digits misread.
    for (const CheckedField& checked : layout.fields) {
        if (checked.date)
            readAsDigits(lines[checked.field.line], checked.field.start, checked.field.length);
        readAsDigits(lines[checked.field.line], checked.checkAt, 1);
    }
    readAsDigits(lines[layout.compositeLine], layout.length - 1, 1);

    for (const CheckedField& checked : layout.fields) {
        const QString& line = lines[checked.field.line];
        const QStringView field = QStringView(line).mid(checked.field.start, checked.field.length);
        const QChar check = line[checked.checkAt];
        if (checked.date && !isDate(field))
            return false;
        const bool empty = std::all_of(field.begin(), field.end(), [](QChar c) { return c == filler; });
        if (checked.optional && empty && check == filler)
            continue;
        if (!check.isDigit() || check.unicode() - '0' != checkDigit(field))
            return false;
    }
    QString covered;
    for (const Span& span : layout.composite)
        covered += QStringView(lines[span.line]).mid(span.start, span.length);
    const QChar composite = lines[layout.compositeLine][layout.length - 1];
    return composite.isDigit() && composite.unicode() - '0' == checkDigit(covered);
}

// One row of the page as read: the pieces of text whose boxes share their middle height, left to right,
// with their spaces dropped, and the box that holds them all.
struct Row {
    QRectF box;
    QString text;
};

std::vector<Row> rowsOf(std::vector<TextObservation> lines) {
    std::sort(lines.begin(), lines.end(), [](const TextObservation& a, const TextObservation& b) {
        return a.box.center().y() > b.box.center().y();
    });
    std::vector<std::vector<TextObservation>> pieces;
    for (TextObservation& line : lines) {
        const double middle = line.box.center().y();
        const QRectF& last = pieces.empty() ? QRectF() : pieces.back().front().box;
        // y grows upwards in observations: a box spans y to y + height.
        if (!pieces.empty() && middle >= last.y() && middle <= last.y() + last.height())
            pieces.back().push_back(std::move(line));
        else
            pieces.push_back({std::move(line)});
    }
    std::vector<Row> rows;
    for (std::vector<TextObservation>& row : pieces) {
        std::sort(row.begin(), row.end(),
                  [](const TextObservation& a, const TextObservation& b) { return a.box.x() < b.box.x(); });
        Row joined;
        for (const TextObservation& piece : row) {
            joined.box = joined.box.isNull() ? piece.box : joined.box.united(piece.box);
            joined.text += piece.text;
        }
        joined.text.remove(QLatin1Char(' '));
        // A K standing alone among fillers is a filler misread: no name or number is a lone K.
        for (qsizetype i = 1; i + 1 < joined.text.size(); ++i)
            if (joined.text[i] == QLatin1Char('K') && joined.text[i - 1] == filler &&
                joined.text[i + 1] == filler)
                joined.text[i] = filler;
        rows.push_back(std::move(joined));
    }
    return rows;
}

// Fillers are where a reading most often loses or gains a character: a row off the length by at most
// this many characters has its longest run of fillers lengthened or shortened to fit.
constexpr int fillerSlack = 4;
// A row with this many fillers may be a line of a zone: the band of such rows is read again alone, at
// sizes where the rows stand these many pixels tall in turn (within a factor of four of the size first
// read). Each size misreads a few characters of OCR-B (a 6 for an O or a G, an F for an E), seldom the
// same ones.
constexpr int bandFillers = 4;
constexpr std::array<double, 3> bandRowHeights = {40, 56, 28};
constexpr double minBandScale = 0.25;
constexpr double maxBandScale = 4;

std::optional<QString> fitted(const QString& row, int length) {
    const qsizetype missing = length - row.size();
    if (missing == 0)
        return row;
    if (std::abs(missing) > fillerSlack)
        return std::nullopt;
    qsizetype bestStart = -1;
    qsizetype bestLength = 0;
    for (qsizetype i = 0; i < row.size();) {
        qsizetype j = i;
        while (j < row.size() && row[j] == filler)
            ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    if (bestLength < std::max<qsizetype>(2, -missing + 1))
        return std::nullopt;
    QString result = row;
    if (missing > 0)
        result.insert(bestStart, QString(missing, filler));
    else
        result.remove(bestStart, -missing);
    return result;
}

} // namespace

int checkDigit(QStringView field) {
    static constexpr int weights[] = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const int value = valueOf(field[i]);
        if (value < 0)
            return -1;
        sum += value * weights[i % 3];
    }
    return sum % 10;
}

bool holds(const QStringList& lines) {
    return std::any_of(std::begin(layouts), std::end(layouts),
                       [&](const Layout& layout) { return holdsAs(layout, lines); });
}

namespace {

bool foundInRows(const std::vector<Row>& rows) {
    for (const Layout& layout : layouts) {
        for (std::size_t first = 0; first + std::size_t(layout.lines) <= rows.size(); ++first) {
            QStringList zone;
            for (std::size_t i = first; i < first + std::size_t(layout.lines); ++i)
                if (const std::optional<QString> line = fitted(rows[i].text, layout.length))
                    zone << *line;
            if (holdsAs(layout, zone))
                return true;
        }
    }
    return false;
}

std::vector<TextObservation> readZone(const QImage& image, OcrLayout layout) {
    TimedStep timed(&AnalysisTimings::accurateRecognition);
    return OcrEngine::forThisThread(OcrLevel::zone).recognise(image, 1.0, OcrUnit::line, layout);
}

// The band of the bitmap that holds the rows read with fillers, full width, with a row's height of
// margin above and below, scaled so that its rows stand rowHeight pixels tall; null when no row has
// fillers enough.
QImage bandOfFillers(const QImage& image, const std::vector<Row>& rows, double rowHeightRead) {
    QRectF band;
    double heights = 0;
    int count = 0;
    for (const Row& row : rows) {
        if (row.text.count(filler) < bandFillers)
            continue;
        band = band.isNull() ? row.box : band.united(row.box);
        heights += row.box.height();
        ++count;
    }
    if (count == 0)
        return {};
    const double rowHeight = heights / count * image.height();
    const double top = (1.0 - (band.y() + band.height())) * image.height() - rowHeight;
    const double bottom = (1.0 - band.y()) * image.height() + rowHeight;
    const QRect cut = QRectF(0, top, image.width(), bottom - top).toAlignedRect().intersected(image.rect());
    const double scale = std::clamp(rowHeightRead / rowHeight, minBandScale, maxBandScale);
    return image.copy(cut).scaled((QSizeF(cut.size()) * scale).toSize(), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
}

// A zone is printed in black: a bitmap with fewer than zoneInk pixels darker than zoneInkLevel holds
// none (a show-through verso, a faint page), and is not read.
constexpr int zoneInkLevel = 128;
constexpr qsizetype zoneInk = 1500;

bool darkEnough(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    qsizetype dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        dark += std::count_if(line, line + grey.width(), [](uchar level) { return level < zoneInkLevel; });
        if (dark >= zoneInk)
            return true;
    }
    return false;
}

} // namespace

bool foundIn(const std::vector<TextObservation>& lines) {
    return foundInRows(rowsOf(lines));
}

bool readsIn(const QImage& image) {
    if (!darkEnough(image))
        return false;
    const std::vector<Row> rows = rowsOf(readZone(image, OcrLayout::sparse));
    if (foundInRows(rows))
        return true;
    for (const double height : bandRowHeights) {
        const QImage band = bandOfFillers(image, rows, height);
        if (band.isNull())
            return false;
        const std::vector<Row> again = rowsOf(readZone(band, OcrLayout::block));
        if (foundInRows(again))
            return true;
    }
    return false;
}

} // namespace folvan::internal::Mrz
