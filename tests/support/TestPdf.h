#pragma once

// The tests' own PDF generator: small, deterministic files made on the fly with MuPDF.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace folvan::testing {

// Page sizes in points.
inline const QSizeF a4{595.28, 841.89};
inline const QSizeF a5{419.53, 595.28};
inline const QSizeF letter{612, 792};

// A filled rectangle on a vector page, in points, PDF space (origin at the lower left of the media box).
struct Mark {
    QRectF rect;
    QColor color = Qt::black;
};

// A vector page: text lines in Helvetica from the top left (72 pt margins), then the marks.
struct VectorPage {
    explicit VectorPage(QSizeF size = a4, int ownRotation = 0) : size(size), ownRotation(ownRotation) {}

    QSizeF size;       // media box (0, 0, width, height)
    int ownRotation;   // written as /Rotate
    QStringList lines; // Latin-1 text plus the typographic apostrophe and œ
    std::vector<Mark> marks;
    QRectF cropBox; // written as /CropBox when not null
    double fontSize = 12;
};

QByteArray vectorPdf(const std::vector<VectorPage>& pages);

// One page per image, each holding only that image as a JPEG (DCTDecode), the bytes of Qt's JPEG writer
// kept as they are, filling a page of pixels × 72 / dpi points. Grayscale8 images give grey JPEGs.
QByteArray imagePdf(const std::vector<QImage>& pages, double dpi, int jpegQuality = 75);

// What imagePdf() stores for image: the JPEG file made by Qt's writer.
QByteArray jpegBytes(const QImage& image, int quality = 75);

// A page whose only image claims 65536 × 65536 grey pixels but holds far fewer.
QByteArray hugeImagePdf();

// A one-page PDF that needs the user password "secret".
QByteArray passwordPdf();
// A one-page encrypted PDF with an owner password only: readable without any password.
QByteArray permissionsOnlyEncryptedPdf();
// A well-formed PDF whose page tree is empty.
QByteArray noPagePdf();
// A three-page PDF cut off before its end.
QByteArray truncatedPdf();

// A PDF written object by object: objects[i] is the body of object i + 1 (object 1 is the catalog),
// with a correct cross-reference table, so that the file opens without repair.
QByteArray rawPdf(const QList<QByteArray>& objects);
// A stream object body holding data compressed with FlateDecode.
QByteArray flateStream(const QByteArray& data, const QByteArray& extraKeys = {});

// Hostile files, each a few hundred bytes or a few kilobytes.
// One page, its page tree claiming `count` pages.
QByteArray claimedCountPdf(qint64 count);
// A page tree whose node lists itself among its kids.
QByteArray pageTreeLoopPdf();
// One page drawing a form that draws the next `fanout` times, `depth` levels deep.
QByteArray nestedFormsPdf(int depth, int fanout);
// One page whose rectangle `area` ("x y width height") is filled with a tiling pattern of a tiny step;
// with no area, the pattern fills no shape at all ("f" alone).
QByteArray tinyTilingPdf(const QByteArray& area = "0 0 200 200");
// One page whose content opens `count` nested graphics states.
QByteArray nestedSavesPdf(int count);
// One page drawing a JPEG stream that holds no JPEG, then an image it does not have: MuPDF fails to
// draw it.
QByteArray undrawablePagePdf();
// `count` pages of one black square each, in one flat page tree of `count` kids.
QByteArray manyPagesPdf(int count);
// Two pages: a black square, then a page whose contents list one small stream `count` times.
QByteArray repeatedContentsPdf(int count);

// Writes bytes to dir/name and gives the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// The stored (still encoded) bytes of every image stream of the PDF file, in object order.
QList<QByteArray> rawImageStreams(const QString& path);

// The share of the page's area that its content paints, drawn by MuPDF on a transparent background
// at 18 dpi: what a page leaves unpainted stays transparent.
double paintedFraction(const QString& path, int pageIndex);

// One line of a page's text as MuPDF extracts it, invisible text included: its characters and its box
// in points, origin at the top left of the page as shown.
struct TextLine {
    QString text;
    QRectF box;
};
std::vector<TextLine> textLines(const QString& path, int pageIndex);

} // namespace folvan::testing
