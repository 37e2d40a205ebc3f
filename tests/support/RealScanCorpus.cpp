/*
 * Builds synthetic pages that are hard to analyse, each with the verdict expected of it. The
 * public functions go through addGroup, which picks a case by its name, draws the images and
 * records the expected blank, content, untyped, type and rotation values through small builders.
 * Every group has its own fixed seeds, offset by the page's index, so a group comes out the same
 * alone or within the whole corpus. Inserting a page inside a group shifts the seeds and the
 * cycling settings of those after it.
 */
#include "support/RealScanCorpus.h"

#include "support/PenStroke.h"
#include "support/ScanGenerator.h"
#include "support/Sheet.h"
#include "support/TestPdf.h"
#include "support/UntypedTexts.h"

#include "FolvanCore/DocumentType.h"

#include <QFont>
#include <QPainter>
#include <QTransform>
#include <array>
#include <cmath>

namespace folvan::testing {

namespace {

// An unknown type gives the first sample document rather than an error, so the list must not be
// empty. The reference points into that list, which has to outlive its use: the photo group keeps
// such addresses.
const SampleDocument& sample(const QString& type) {
    for (const auto& document : sampleDocuments())
        if (document.type == type)
            return document;
    return sampleDocuments().front();
}

// A blank back of a sheet at dpi with the given marks.
QImage markedVerso(double dpi, const PaperMarks& marks, quint32 seed) {
    // The marks get a seed 1000 above the sheet's, so the two do not share one.
    QImage verso = blankVerso(dpi, seed, false);
    addPaperMarks(verso, marks, seed + 1000);
    return verso;
}

// Real punches: holes of 5 to 8 mm centred 8 to 15 mm from the edge, cycling through the range.
PaperMarks punched(int holes, int variant) {
    PaperMarks marks;
    marks.punchHoles = holes;
    // Variant 3 gives holes of 5 + 3 = 8 mm centred at 8 + 21 % 8 = 13 mm. The diameter repeats
    // after four variants; the distance takes all eight values from 8 to 15 before it repeats,
    // since 7 and 8 have no common factor.
    marks.holeDiameterMm = 5 + (variant % 4);
    marks.holeCentreMm = 8 + (variant * 7) % 8;
    return marks;
}

// Type and rotation keep their defaults, empty and 0, as a blank page has neither.
RealScanPage blankPage(const QString& description, const QImage& image, double dpi) {
    RealScanPage page;
    page.description = description;
    page.image = image;
    page.dpi = dpi;
    page.blank = true;
    return page;
}

// rotation is the turn that puts the page upright again, not the one it was given. Callers
// therefore pass (360 - turn) % 360, or turn itself where it can only be 0 or 180, for which both
// are equal.
RealScanPage typedPage(const QString& description, const QImage& image, double dpi, const QString& type,
                       int rotation, int jpegQuality = 75) {
    RealScanPage page;
    page.description = description;
    page.image = image;
    page.dpi = dpi;
    page.jpegQuality = jpegQuality;
    page.type = type;
    page.rotation = rotation;
    return page;
}

// The i-th phone photo of a group: the document at the conditions' size and blur, with a perspective,
// light falloff and JPEG quality that cycle with i, turned by turn, its noise seeded from seed + i.
RealScanPage photoPage(const SampleDocument& document, PhotoConditions conditions, int i, int turn,
                       quint32 seed) {
    // Photo 4 gets a perspective of 0.03, a falloff of 0.20 and JPEG quality 30. Cycles of three
    // and four together repeat only after twelve photos.
    conditions.perspective = 0.02 + 0.01 * (i % 3);
    conditions.lightFalloff = 0.15 + 0.05 * (i % 3);
    QImage image = photographed(typesetPage(document.text, 150), conditions, seed + quint32(i));
    // The finished photo is turned, not the page before it, so the perspective and the light turn
    // with the text.
    if (turn != 0)
        image = image.transformed(QTransform().rotate(turn));
    const int quality = std::array{30, 40, 50, 60}[std::size_t(i) % 4];
    // The resolution is chosen so that the photo's long edge spans the 297 mm of an A4 page: 660
    // pixels give about 56 dpi.
    return typedPage(QStringLiteral("%1 photo %2 px, blur %3, JPEG %4, turned %5")
                         .arg(document.type)
                         .arg(conditions.longEdge)
                         .arg(conditions.blurRadius)
                         .arg(quality)
                         .arg(turn),
                     image, conditions.longEdge / (297 / mmPerInch), document.type, turn, quality);
}

// An empty page (paper noise only) on which draw paints the one thing it carries.
template <typename Draw> QImage sparsePage(double dpi, quint32 seed, Draw draw) {
    // A PageText without any text gives the bare page to draw on.
    QImage page = typesetPage(PageText{}, dpi);
    {
        // The painter ends with this block, before scanned() takes the page, so the noise goes
        // over what draw painted. draw gets the pixels per millimetre as its second argument.
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter, dpi / mmPerInch);
    }
    return scanned(page, 0, 0, seed);
}

QFont sizedFont(const QString& family, double points, double dpi) {
    QFont font(family);
    // A point is 1/72 inch: 10.5 points at 150 dpi make 21.875, rounded to 22 pixels. The floor of
    // 1 is there because Qt refuses a pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(points * dpi / 72.0))));
    return font;
}

// Appends the pages of one group. A name without a branch here appends nothing and raises no
// error, so a new group needs both a branch and an entry in groups().
void addGroup(std::vector<RealScanPage>& corpus, const QString& group) {
    // Pages enter the corpus through this helper, so the group's name is set in one place.
    const auto add = [&](RealScanPage page) {
        page.group = group;
        corpus.push_back(std::move(page));
    };
    namespace T = DocumentType;

    if (group == QLatin1String("holes")) {
        // Punched versos, half at 150 dpi and half at 200, with two or four holes by turns. On a white
        // scanner lid each hole is only its shadow, a grey crescent or half disc.
        const auto punchedVersos = [&](int count, bool shadows, int firstPunch, quint32 firstSeed) {
            for (int i = 0; i < count; ++i) {
                const int holes = i % 2 == 0 ? 2 : 4;
                // With a count of 6, pages 0 to 2 are at 150 dpi and pages 3 to 5 at 200. The hole
                // count alternates page by page, so both counts occur at both resolutions.
                const double dpi = i < count / 2 ? 150 : 200;
                PaperMarks marks = punched(holes, firstPunch + i);
                marks.holeShadows = shadows;
                add(blankPage(QStringLiteral("verso %1 %2 of %3 mm at %4 mm, %5 dpi")
                                  .arg(holes)
                                  .arg(shadows ? QStringLiteral("hole shadows") : QStringLiteral("holes"))
                                  .arg(marks.holeDiameterMm)
                                  .arg(marks.holeCentreMm)
                                  .arg(dpi),
                              markedVerso(dpi, marks, firstSeed + quint32(i)), dpi));
            }
        };
        // The two runs use seeds 300 to 305 and 310 to 313. The second starts one punch variant
        // later, so its first page has 6 mm holes at 15 mm instead of 5 mm holes at 8 mm.
        punchedVersos(6, false, 0, 300);
        punchedVersos(4, true, 1, 310);
    } else if (group == QLatin1String("shadow")) {
        constexpr std::array<double, 4> shares = {0.03, 0.04, 0.035, 0.04};
        for (int i = 0; i < 4; ++i) {
            // The first two pages carry the shadow alone; the last two add holes of 7 mm at 14 mm
            // and of 8 mm at 13 mm.
            PaperMarks marks = i >= 2 ? punched(2, i) : PaperMarks{};
            marks.edgeShadow = shares[std::size_t(i)];
            add(blankPage(QStringLiteral("verso with a %1 % edge shadow%2")
                              .arg(100 * marks.edgeShadow)
                              .arg(i >= 2 ? QStringLiteral(" and two holes") : QString()),
                          markedVerso(150, marks, 320 + quint32(i)), 150));
        }
    } else if (group == QLatin1String("staple")) {
        for (int i = 0; i < 3; ++i) {
            // The plain staple is tried at 150 and 200 dpi; the third page adds two holes of 6 mm
            // at 15 mm.
            PaperMarks marks = i == 2 ? punched(2, 1) : PaperMarks{};
            marks.staple = true;
            const double dpi = i == 1 ? 200 : 150;
            add(blankPage(QStringLiteral("verso with a staple%1")
                              .arg(i == 2 ? QStringLiteral(" and holes") : QString()),
                          markedVerso(dpi, marks, 340 + quint32(i)), dpi));
        }
    } else if (group == QLatin1String("crease")) {
        for (int i = 0; i < 3; ++i) {
            // Only the last page is punched, with four holes of 7 mm at 14 mm.
            PaperMarks marks = i == 2 ? punched(4, 2) : PaperMarks{};
            marks.crease = true;
            add(blankPage(QStringLiteral("verso with a crease%1")
                              .arg(i == 2 ? QStringLiteral(" and holes") : QString()),
                          markedVerso(150, marks, 360 + quint32(i)), 150));
        }
    } else if (group == QLatin1String("marked")) {
        const QString types[] = {T::facture, T::kbis, T::carteGrise, T::mandat};
        // Page 0 has two holes and an edge shadow, page 1 four holes and a shadow on an
        // upside-down text, page 2 two holes and a staple, page 3 four holes and a crease.
        for (int i = 0; i < 4; ++i) {
            const int turn = i == 1 ? 180 : 0;
            QImage image =
                scanned(typesetPage(sample(types[i]).text, 150), turn, i == 3 ? 1.2 : 0, 380 + quint32(i));
            PaperMarks marks = punched(i % 2 == 0 ? 2 : 4, i);
            marks.edgeShadow = i < 2 ? 0.035 : 0;
            marks.staple = i == 2;
            marks.crease = i == 3;
            // The marks are added after the scan, so their place does not depend on which way up
            // the text is.
            addPaperMarks(image, marks, 390 + quint32(i));
            add(typedPage(QStringLiteral("%1 punched, turned %2").arg(types[i]).arg(turn), image, 150,
                          types[i], (360 - turn) % 360));
        }
    } else if (group == QLatin1String("sparse")) {
        const double dpi = 150;
        std::vector<std::pair<QString, QImage>> pages;
        pages.emplace_back(
            QStringLiteral("one line of text"), sparsePage(dpi, 400, [&](QPainter& p, double mm) {
                p.setFont(sizedFont(QStringLiteral("DejaVu Sans"), 10.5, dpi));
                p.setPen(Qt::black);
                p.drawText(QPointF(20 * mm, 60 * mm), QStringLiteral("Bon pour accord, le 12 mars 2024."));
            }));
        pages.emplace_back(
            QStringLiteral("a signature alone"), sparsePage(dpi, 401, [&](QPainter& p, double mm) {
                // Nine points make three joined curves, ending at x = 142, 160 and 172 mm.
                drawPenStroke(p, QPen(QColor(20, 30, 110), 0.45 * mm, Qt::SolidLine, Qt::RoundCap),
                              QPointF(120, 235),
                              {QPointF(128, 215), QPointF(134, 250), QPointF(142, 228), QPointF(148, 214),
                               QPointF(150, 246), QPointF(160, 232), QPointF(166, 224), QPointF(150, 238),
                               QPointF(172, 236)},
                              mm);
            }));
        pages.emplace_back(QStringLiteral("a stamp alone"), sparsePage(dpi, 402, [&](QPainter& p, double mm) {
                               const QColor ink(70, 90, 170);
                               p.setPen(QPen(ink, 0.7 * mm));
                               p.setBrush(Qt::NoBrush);
                               p.drawEllipse(QPointF(150 * mm, 240 * mm), 17 * mm, 17 * mm);
                               p.drawEllipse(QPointF(150 * mm, 240 * mm), 13 * mm, 13 * mm);
                               p.setFont(sizedFont(QStringLiteral("DejaVu Sans"), 7, dpi));
                               // The text box runs from 135 to 165 mm and from 233 to 247 mm, so
                               // its centre is that of the two rings, at 150 and 240 mm.
                               p.drawText(QRectF(135 * mm, 233 * mm, 30 * mm, 14 * mm), Qt::AlignCenter,
                                          QStringLiteral("GARAGE\nDU CENTRE"));
                           }));
        pages.emplace_back(QStringLiteral("a page number alone"),
                           sparsePage(dpi, 403, [&](QPainter& p, double mm) {
                               p.setFont(sizedFont(QStringLiteral("DejaVu Sans"), 10, dpi));
                               p.setPen(Qt::black);
                               // The box spans the full page width between 281 and 287 mm down,
                               // which centres the number at the foot of the page.
                               p.drawText(QRectF(0, 297 * mm - 16 * mm, 210 * mm, 6 * mm), Qt::AlignCenter,
                                          QStringLiteral("2"));
                           }));
        // The same things again on sheets whose holes show only their grey shadows.
        const std::size_t plain = pages.size();
        // The bound is the size taken before the loop; pages.size() itself would grow with each
        // turn and the loop would not end. The copies are made before the holes are added below,
        // so they start unpunched.
        for (std::size_t i = 0; i < plain; ++i)
            pages.emplace_back(pages[i].first + QStringLiteral(" (hole shadows)"), pages[i].second.copy());
        int i = 0;
        for (auto& [what, image] : pages) {
            // The remainder gives a page and its later copy the same punch variant: pages 1 and 5
            // both have 6 mm holes at 15 mm, dark on the first and only shadows on the second.
            PaperMarks marks = punched(2, i % int(plain));
            marks.holeShadows = std::size_t(i) >= plain;
            addPaperMarks(image, marks, 410 + quint32(i));
            RealScanPage page;
            page.description = what + QStringLiteral(", punched");
            page.image = image;
            page.dpi = dpi;
            page.content = true;
            add(page);
            ++i;
        }
    } else if (group == QLatin1String("photo")) {
        // The specimen first: a registration certificate about 370 x 660 px.
        std::vector<const SampleDocument*> documents = {&sample(T::carteGrise)};
        for (const auto& document : sampleDocuments())
            documents.push_back(&document);
        // The registration certificate comes twice, first as the specimen at 660 pixels and blur
        // 0.5, then in its turn among all the types.
        for (int i = 0; i < int(documents.size()); ++i) {
            PhotoConditions conditions;
            conditions.longEdge = std::array{660, 300, 420, 540, 680, 800}[std::size_t(i) % 6];
            conditions.blurRadius = 0.5 + 0.25 * (i % 4);
            // The turn follows i % 3, as the perspective does in photoPage, so each upside-down
            // photo here has the strongest perspective, 0.04, and the strongest falloff, 0.25.
            add(photoPage(*documents[std::size_t(i)], conditions, i, i % 3 == 2 ? 180 : 0, 500));
        }
    } else if (group == QLatin1String("photo-blur")) {
        // Every type twice, 480 to 600 px long and well blurred, upright and upside down in turn.
        const auto& documents = sampleDocuments();
        // The index runs through the list twice. The blur changes with every page and the turn
        // with every second one, so four pages in a row cover both blurs both ways up.
        for (int i = 0; i < 2 * int(documents.size()); ++i) {
            PhotoConditions conditions;
            conditions.longEdge = std::array{480, 540, 600}[std::size_t(i) % 3];
            conditions.blurRadius = 1.0 + 0.25 * (i % 2);
            add(photoPage(documents[std::size_t(i) % documents.size()], conditions, i,
                          (i / 2) % 2 == 1 ? 180 : 0, 900));
        }
    } else if (group == QLatin1String("untyped")) {
        // Scanned at 150 dpi and photographed 540 px long in turn, upright and upside down in turn: the
        // pages on which every second reading runs.
        const QStringList& letters = untypedLetters();
        for (int i = 0; i < int(letters.size()); ++i) {
            QStringList lines = letters[i].split(QLatin1Char('\n'));
            // The name is taken here because the first line may be removed from the list just
            // below.
            const QString name = QStringLiteral("untyped %1 (%2)").arg(i).arg(lines.first().left(24));
            PageText text;
            // A first line without lower-case letters becomes the title and leaves the body, so it
            // is not printed twice. A line of digits alone would pass this test too.
            if (lines.first() == lines.first().toUpper())
                text.titleLines = QStringList{lines.takeFirst()};
            text.bodyLines = lines;
            // Letters 0 and 1 are upright, 2 and 3 upside down. As scans and photos alternate,
            // both kinds occur both ways up.
            const int turn = (i / 2) % 2 == 1 ? 180 : 0;
            RealScanPage page;
            if (i % 2 == 0) {
                page = typedPage(QStringLiteral("%1, scanned, turned %2").arg(name).arg(turn),
                                 scanned(typesetPage(text, 150), turn, 0, 800 + quint32(i)), 150, {}, turn);
            } else {
                PhotoConditions conditions;
                conditions.longEdge = 540;
                page = photoPage(SampleDocument{name, text}, conditions, i, turn, 800);
                // photoPage uses the document's type for the description and for the expected type
                // alike. The name passed as the type was meant for the description only, so it is
                // cleared here.
                page.type.clear();
            }
            page.untyped = true;
            add(page);
        }
    } else if (group == QLatin1String("inverted")) {
        // The heading alone names the type: the header lines under it are left out.
        int i = 0;
        for (const auto& document : sampleDocuments()) {
            PageText text = document.text;
            text.titleLines = QStringList{text.titleLines.first()};
            text.darkHeading = true;
            const int turn = i % 4 == 3 ? 180 : 0;
            // Odd pages get -1.0 and even ones 0. The upside-down pages are 3, 7 and so on, all
            // odd, so they have the -1.0 as well.
            add(typedPage(QStringLiteral("%1 heading white on dark, turned %2").arg(document.type).arg(turn),
                          scanned(typesetPage(text, 150), turn, i % 2 == 0 ? 0.0 : -1.0, 600 + quint32(i)),
                          150, document.type, (360 - turn) % 360));
            ++i;
        }
    } else if (group == QLatin1String("misread")) {
        // Headings as a recogniser misreads them: one letter wrong, missing or extra.
        const std::pair<QString, QString> headings[] = {
            {T::carteGrise, QStringLiteral("CERTIFICAT D'IMNATRICULATION")},
            {T::identite, QStringLiteral("CARTE NATIONALE D'IDENTLTÉ")},
            {T::controleTechnique, QStringLiteral("PROCÈS-VERBAL DE CONTRÔLE TECHNIOUE")},
            {T::nonGage, QStringLiteral("CERTIFICAT DE SITUATION ADMINSTRATIVE")},
            {T::carteGrise, QStringLiteral("CERTIFICAT D'IMMATRICULATLON")},
        };
        int i = 0;
        for (const auto& [type, heading] : headings) {
            // Only the title is replaced: the body stays that of the true type, which is also the
            // expected verdict.
            PageText text = sample(type).text;
            text.titleLines = QStringList{heading};
            const int turn = i == 4 ? 180 : 0;
            // Passing both strings in one arg call fills %1 and %2 together, so nothing inside the
            // heading can be taken for a place marker.
            add(typedPage(QStringLiteral("%1 read as %2, turned %3").arg(type, heading).arg(turn),
                          scanned(typesetPage(text, 150), turn, 0, 700 + quint32(i)), 150, type,
                          (360 - turn) % 360));
            ++i;
        }
    }
}

// The order of the names is the order of the pages in the whole corpus.
const QStringList& groups() {
    static const QStringList names = {
        QStringLiteral("holes"),   QStringLiteral("shadow"),     QStringLiteral("staple"),
        QStringLiteral("crease"),  QStringLiteral("marked"),     QStringLiteral("sparse"),
        QStringLiteral("photo"),   QStringLiteral("photo-blur"), QStringLiteral("inverted"),
        QStringLiteral("misread"), QStringLiteral("untyped"),
    };
    return names;
}

} // namespace

std::vector<RealScanPage> realScanCorpus() {
    std::vector<RealScanPage> corpus;
    for (const QString& group : groups())
        addGroup(corpus, group);
    return corpus;
}

// An unknown group name gives an empty list, so a test that loops over the result would check
// nothing.
std::vector<RealScanPage> realScanGroup(const QString& group) {
    std::vector<RealScanPage> pages;
    addGroup(pages, group);
    return pages;
}

// The resolution and quality come from the page itself, since they differ between scans and
// photos.
QByteArray realScanPdf(const RealScanPage& page) {
    return imagePdf({page.image}, page.dpi, page.jpegQuality);
}

} // namespace folvan::testing
