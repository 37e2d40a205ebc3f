/*
 * Scans PDFs made of generated pages and checks that Dossier::scan finds again what the generator
 * put in: type, rotation, skew, certificate fronts and blank versos. page() and notes() draw the
 * images, imagePdf or sampleScanPdf wraps them, the fixture writes the file, and expectRecords
 * compares the records. Other checks cover progress reports, equal results on one or two threads,
 * stopping, reading a single page with identify, and a missing recognition model. The model test
 * changes an environment variable of the whole process and must put it back.
 */
#include <FolvanCore/Dossier.h>
#include <FolvanCore/RecognitionError.h>
#include <FolvanCore/Stopped.h>

#include "support/PageStatePrinter.h"
#include "support/SampleScan.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <thread>

using namespace folvan;
using namespace folvan::testing;

namespace {

// Used both to typeset pages and to wrap them in a PDF; the two must agree for a page to keep its
// real size.
constexpr double dpi = 150;

const SampleDocument& sample(const QString& type) {
    for (const SampleDocument& document : sampleDocuments()) {
        if (document.type == type)
            return document;
    }
    // The function returns a reference, so with no match there is nothing to return. A mistyped
    // name fails the test at once.
    throw std::invalid_argument("no sample");
}

// turn is how the page lies in the scan, while a record's rotation is what sets it upright: a turn
// of 90 is expected back as 270, and 180 as 180.
QImage page(const QString& type, int turn = 0, double tilt = 0, quint32 seed = 1) {
    return scanned(typesetPage(sample(type).text, dpi), turn, tilt, seed);
}

// A page of notes: text, but nothing that names a document, upright or mirrored.
QImage notes() {
    // The first list, for the title, is empty; the sentences are there so that the page is not
    // taken for a blank verso.
    const PageText text{{},
                        {"Livraison prévue le mardi matin au dépôt de Vénissieux.",
                         "Prévoir le plein et le lavage avant le départ du tracteur.",
                         "Les clés sont remises au chauffeur, le double reste à l'atelier.",
                         "Rappeler M. Roux pour confirmer l'heure du rendez-vous."}};
    return scanned(typesetPage(text, dpi), 0, 0, 9);
}

// What a scan should record for one page. There is no skew here, since it is measured and needs a
// tolerance.
struct Expected {
    QString type;
    bool excluded;
    int rotation;
    bool recto;
};

void expectRecords(const std::vector<PageState>& records, const std::vector<Expected>& expected) {
    // Stops the comparison when the counts differ, before the loop could index past the end of the
    // records.
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const PageState& r = records[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(::testing::PrintToString(r));
        EXPECT_EQ(r.index, int(i));
        EXPECT_EQ(r.type, e.type);
        EXPECT_EQ(r.excluded, e.excluded);
        // Blank is compared with the expected exclusion because a scan excludes a page only for
        // being blank; other exclusions come from the user.
        EXPECT_EQ(r.blank, e.excluded);
        EXPECT_EQ(r.rotation, e.rotation);
        EXPECT_EQ(r.recto, e.recto);
        // Fresh from a scan, a record still equals what was detected, so it must not count as
        // corrected.
        EXPECT_FALSE(r.corrected());
    }
}

class DossierScanTest : public ::testing::Test {
  protected:
    QString write(const QString& name, const QByteArray& bytes) { return writeFile(dir.path(), name, bytes); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DossierScanTest, SampleScanOnTwoThreads) {
    const std::vector<SampleScanPage> pages = sampleScan(10, dpi);
    const Dossier dossier(write("12 DUPONT_TRACTEUR AB-123-CD.pdf", sampleScanPdf(pages, dpi)));

    std::vector<int> reported;
    const auto caller = std::this_thread::get_id();
    const std::vector<PageState> concurrent = dossier.scan(
        [&](int done, int total) {
            // Reports arrive on the thread that called scan even when two threads do the work, so
            // the callback can fill reported without a lock.
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(total, 10);
            reported.push_back(done);
        },
        2);
    std::vector<int> numbers(10);
    std::iota(numbers.begin(), numbers.end(), 1);
    // The counts must be 1 to 10 in order, with no gap or repeat, whichever page was finished
    // first.
    EXPECT_EQ(reported, numbers);

    std::vector<Expected> expected;
    for (const SampleScanPage& p : pages)
        expected.push_back({p.type, p.excluded, p.rotation, p.recto});
    expectRecords(concurrent, expected);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i].excluded) {
            // The skew is estimated from the image, hence the tolerance of 0.3 around the tilt. A
            // blank page has nothing to measure and must hold exactly 0.
            EXPECT_NEAR(concurrent[i].skew, pages[i].tilt, 0.3) << "page " << i + 1;
        } else {
            EXPECT_EQ(concurrent[i].skew, 0) << "page " << i + 1;
        }
    }
}

TEST_F(DossierScanTest, RepeatedDocumentsAreNumbered) {
    const Dossier dossier(
        write("factures.pdf", imagePdf({page("Facture", 0, 0, 1), page("Facture", 90, 0.7, 2),
                                        page("Kbis", 0, 0, 3), page("Facture", 180, 0, 4)},
                                       dpi)));
    // Numbers follow page order within a type: the first invoice has none, and the Kbis in between
    // does not interrupt the count.
    expectRecords(dossier.scan({}, 2), {{"Facture", false, 0, false},
                                        {"Facture (2)", false, 270, false},
                                        {"Kbis", false, 0, false},
                                        {"Facture (3)", false, 180, false}});
}

TEST_F(DossierScanTest, VersosAndCertificateBacksTheSameOnOneOrTwoThreads) {
    // A show-through verso first, a certificate front and its untitled back, a page of notes that
    // stays untitled, another certificate front and a blank verso after it.
    const QImage invoice = typesetPage(sample("Facture").text, dpi);
    // Continues a certificate without its title, so the text alone does not name the document; the
    // page has to get its type from the front before it.
    const QImage back = scanned(
        typesetPage(PageText{{},
                             {"Z.1  Mentions spécifiques : néant", "Z.2  Changement d'adresse du titulaire",
                              "Nouvelle adresse : 4 avenue du Port, 13002 Marseille"}},
                    dpi),
        0, 0, 5);
    const Dossier dossier(
        write("versos.pdf", imagePdf({showThroughVerso(invoice, 0.2, 1), page("Carte grise", 0, 0, 2), back,
                                      notes(), page("Carte grise", 90, 0, 6), blankVerso(dpi, 7, false)},
                                     dpi)));
    int reports = 0;
    const std::vector<PageState> concurrent = dossier.scan([&](int, int) { ++reports; }, 2);
    // The back takes the type of the front before it, but without recto. The notes stay untitled
    // although they follow a certificate, and the second certificate gets no number, unlike a
    // repeated invoice.
    expectRecords(concurrent, {{"", true, 0, false},
                               {"Carte grise", false, 0, true},
                               {"Carte grise", false, 0, false},
                               {"", false, 0, false},
                               {"Carte grise", false, 270, true},
                               {"", true, 0, false}});
    EXPECT_EQ(reports, 6);
    // The whole records are compared, skew included, so the number of threads must not affect any
    // measured value.
    EXPECT_EQ(dossier.scan({}, 1), concurrent);
}

TEST_F(DossierScanTest, StoppedScanLeavesTheDossierAsItWas) {
    const Dossier dossier(write("arret.pdf", imagePdf({page("Facture", 0, 0, 1), page("Kbis", 0, 0, 2),
                                                       page("Facture", 0, 0, 3), page("Kbis", 0, 0, 4)},
                                                      dpi)));
    for (int threads : {1, 2}) {
        // Made anew for each run, because a stop source cannot be reset once a stop was requested.
        std::stop_source source;
        EXPECT_THROW(dossier.scan(
                         [&](int done, int) {
                             // Stops halfway, with two of four pages reported, so that the scan
                             // has partial results to drop.
                             if (done == 2)
                                 source.request_stop();
                         },
                         threads, source.get_token()),
                     Stopped);
    }
    // A full scan of the same dossier gives complete records, with numbering that starts afresh:
    // the stopped runs left nothing behind.
    expectRecords(dossier.scan({}, 2), {{"Facture", false, 0, false},
                                        {"Kbis", false, 0, false},
                                        {"Facture (2)", false, 0, false},
                                        {"Kbis (2)", false, 0, false}});
}

TEST_F(DossierScanTest, OnePageScanReportsOnce) {
    const Dossier dossier(write("une.pdf", imagePdf({blankVerso(dpi, 3, true)}, dpi)));
    std::vector<std::pair<int, int>> reported;
    expectRecords(dossier.scan([&](int done, int total) { reported.emplace_back(done, total); }),
                  {{"", true, 0, false}});
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(DossierScanTest, IdentifyReadsThePageInTheRecordsRotation) {
    const Dossier dossier(write("tourne.pdf", imagePdf({page("Kbis", 90, 0, 1)}, dpi)));
    // The page lies turned by 90 in the file and reads upright only with the record's 270.
    EXPECT_EQ(dossier.identify(PageState(0, "", false, false, 270, 0)), "Kbis");
    // The dossier has one page, so 1 is just past the end and -1 just before the start. Both give
    // an empty type instead of an exception.
    EXPECT_EQ(dossier.identify(PageState(1, "", false, false, 270, 0)), "");
    EXPECT_EQ(dossier.identify(PageState(-1, "", false, false, 0, 0)), "");
}

TEST_F(DossierScanTest, MissingFrenchModelFailsTheScan) {
    const Dossier dossier(write("une.pdf", imagePdf({page("Kbis")}, dpi)));
    QTemporaryDir noModel;
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    // qgetenv returns an empty value both for an unset variable and for an empty one, so this flag
    // decides between restoring and unsetting it.
    const bool wasSet = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", noModel.path().toUtf8());
    bool failed = false;
    int reports = 0;
    // A new thread has no engine yet, so it looks for the model again.
    std::thread([&] {
        // An exception that left the thread's function would end the process, so it is caught here
        // and noted in failed. The join below makes failed and reports readable without a lock.
        try {
            dossier.scan([&](int, int) { ++reports; }, 1);
        } catch (const RecognitionError& error) {
            failed = !error.message().isEmpty();
        }
    }).join();
    // Restored only after the join, so the thread sees the empty folder throughout, and before the
    // checks, so later tests find the model again.
    if (wasSet)
        qputenv("TESSDATA_PREFIX", saved);
    else
        qunsetenv("TESSDATA_PREFIX");
    EXPECT_TRUE(failed);
    EXPECT_EQ(reports, 1) << "the first page shows while the engine loads, and no page after it";
}
