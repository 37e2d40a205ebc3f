// The application's small helpers: the version from Info.json, exclusive copies, image providers.

#include "app/ModelHarness.h"
#include "model/ExclusiveCopy.h"
#include "model/ImageProviders.h"
#include "model/PageImages.h"
#include "model/SetSaving.h"
#include "platform/AppInfo.h"
#include "platform/QtTranslations.h"
#include "qml/KeyNames.h"

#include "support/TestPdf.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/FileWriteError.h>
#include <FolvanCore/PageState.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace folvan;

namespace {

// Opens write-only, which truncates, so a second call on the same path replaces the content. It
// must return void for ASSERT_TRUE to compile, and a failed open leaves only this helper: the
// calling test goes on.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// An unreadable or absent file yields "<missing>" rather than an empty array, so a comparison can
// tell it from a file that exists but is empty.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(QtTranslations, UsersLanguageWhenQtSpeaksItElseFrench) {
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QTemporaryDir empty;
    struct Case {
        QStringList languages;
        QString folder;
        QString expected;
    };
    // The expected value is the language chosen, in Qt's underscore form. The order of the list
    // decides: with "en-GB" before "fr-FR" the answer is empty, so the French further down is not
    // reached.
    const Case cases[] = {
        {{"de-DE", "de-Latn-DE", "de"}, qt, "de_DE"},
        {{"C"}, qt, "fr"},                 // no language set: the application's own
        {{"yo-NG", "it-IT"}, qt, "it_IT"}, // the first that Qt is translated into
        {{"yo-NG"}, qt, "fr"},             // none: French
        {{"en-GB", "fr-FR"}, qt, ""},      // English needs no translation
        {{"de-DE"}, empty.path(), "fr"},   // translations missing: still asks for French
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtTranslations::language(c.languages, c.folder), c.expected)
            << c.languages.join(',').toStdString();
    }
}

TEST(QtTranslations, FilePanelsSpeakFrench) {
    // Qt keeps a reference to argc and uses argv for as long as the application object lives, so
    // both are locals declared before it and outlive it.
    int argc = 1;
    char name[] = "folvan-tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    // "C" stands for no language set, which the rule tested above turns into French. Without the
    // installed catalogues the checks below would mean nothing, hence the ASSERT.
    ASSERT_TRUE(QtTranslations::install(application, {"C"})) << "Debian's qt6-translations-l10n installed?";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Voir dans :"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));

    // Shortcuts in menus and tooltips are named in the same words.
    EXPECT_EQ(KeyNames::text("Ctrl+Shift+Z"), "Ctrl+Maj+Z");
    EXPECT_EQ(KeyNames::text("Del"), "Suppr");
    // A standard key goes in as its enum number, not as text, and comes out as the platform's
    // binding for it.
    EXPECT_EQ(KeyNames::text(static_cast<int>(QKeySequence::Undo)), "Ctrl+Z");
    // Of several bindings for one action only the first is named; an invalid variant, as on the
    // next line, gives an empty text.
    EXPECT_EQ(KeyNames::text(QVariantList{"Ctrl+L", "Ctrl+K"}), "Ctrl+L");
    EXPECT_EQ(KeyNames::text(QVariant()), "");
}

TEST(AppInfo, VersionIsTheStringInInfoJson) {
    const QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content;
        QString version;
    };
    // Only a string under the exact key in a top-level object counts. The number 1.4 is not
    // converted to text, and every other shape gives "?".
    const Case cases[] = {
        {"a string", R"({"CFBundleShortVersionString": "1.4.2", "other": 1})", "1.4.2"},
        {"a number", R"({"CFBundleShortVersionString": 1.4})", "?"},
        {"missing key", R"({"version": "1.4.2"})", "?"},
        {"not JSON", "1.4.2", "?"},
        {"an array", R"(["1.4.2"])", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name doubles as its file name, so the cases do not overwrite each other in
        // the shared folder.
        const QString path = dir.filePath(c.name);
        write(path, c.content);
        EXPECT_EQ(AppInfo::versionFrom(path), c.version);
    }
    EXPECT_EQ(AppInfo::versionFrom(dir.filePath("absent.json")), QStringLiteral("?"));
    // This depends on no application object being alive. The one in the translation test is local
    // to it and ends with it.
    EXPECT_EQ(AppInfo::version(), QStringLiteral("?")) << "no application object, no bundle";
}

TEST(ExclusiveCopy, CopiesAndNeverReplaces) {
    const QTemporaryDir dir;
    const QString source = dir.filePath("source.pdf");
    QByteArray content(3 * 1024 * 1024 + 17, 'x'); // more than one chunk
    // One differing byte near the start makes the content uneven, so chunks written in the wrong
    // order or repeated would show in the comparison.
    content[5] = 'y';
    write(source, content);

    const QString target = dir.filePath("copy.pdf");
    copyExclusive(source, target);
    EXPECT_EQ(read(target), content);

    // Different content now sits at the target, so the read after the failed copy shows whether
    // even part of it was touched.
    write(target, "theirs");
    // Caught by hand rather than with EXPECT_THROW because the code matters: a taken name must be
    // fileExists, which callers can tell from the fileNotWritten of the other failures.
    try {
        copyExclusive(source, target);
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.code(), FileWriteError::Code::fileExists);
    }
    EXPECT_EQ(read(target), QByteArray("theirs"));

    // A dangling link counts as taken: following it would write elsewhere.
    const QString link = dir.filePath("link.pdf");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.pdf"), link));
    EXPECT_THROW(copyExclusive(source, link), FileWriteError);
    // The link's target is checked by its own path: had the copy followed the link, the file would
    // have been created there.
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere.pdf")));
}

TEST(ExclusiveCopy, FailuresExplainInFrench) {
    const QTemporaryDir dir;
    write(dir.filePath("source.pdf"), "pdf");
    struct Case {
        const char* name;
        QString source;
        QString target;
        QString message;
    };
    // The message names only the last part of the target path: "nowhere/b.pdf" is reported as
    // "b.pdf". Even when the source is at fault, the file named is the one to be saved.
    const Case cases[] = {
        {"missing source", dir.filePath("absent.pdf"), dir.filePath("a.pdf"),
         "Impossible d’enregistrer le fichier « a.pdf » : le fichier d’origine est introuvable ou illisible"},
        {"missing folder", dir.filePath("source.pdf"), dir.filePath("nowhere/b.pdf"),
         "Impossible d’enregistrer le fichier « b.pdf » : le dossier n’existe pas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            copyExclusive(c.source, c.target);
            ADD_FAILURE() << "no failure";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(error.code(), FileWriteError::Code::fileNotWritten);
            EXPECT_EQ(error.message(), c.message);
        }
        // A failed copy must leave nothing at the target, not even an empty file, or the name
        // would count as taken on the next try.
        EXPECT_FALSE(QFile::exists(c.target));
    }
}

// A set saved twice into one folder, a second copy asked for: each takes the first free repeat
// number, whatever characters its name holds.
TEST(SetSaving, TakenNamesGetTheNextNumber) {
    const QTemporaryDir generated;
    const QTemporaryDir folder;
    // The percent marks are the point: a name used as a QString::arg pattern would have its "%1"
    // replaced by the repeat number instead of keeping it.
    const QStringList names{"AB-123-CD - Facture", "AB-123-CD - Facture %1", "AB-123-CD - %2 devis %1"};
    std::vector<OutputPdf> outputs;
    for (const QString& name : names) {
        const QString path = generated.filePath(name + ".pdf");
        // Each file holds its own name as content, so the last check can tell whether a numbered
        // copy came from the right source.
        write(path, name.toUtf8());
        outputs.push_back({path, "Page 1"});
    }
    // Both plans get the same time, so they differ only in what the folder holds.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SetSaving::save(SetSaving::plan(outputs, folder.path(), now), SetSaving::Choice::keepBoth);
    // The plan must be made after the first save, since it compares the outputs with the files
    // already there: all three are found with the same content.
    const SetSaving::Plan again = SetSaving::plan(outputs, folder.path(), now);
    EXPECT_EQ(again.count(SetSaving::Found::same), names.size());
    const SetSaving::Outcome second = SetSaving::save(again, SetSaving::Choice::keepBoth);
    ASSERT_FALSE(second.failure.has_value());
    // Fatal because the loop below indexes paths by the position of each name.
    ASSERT_EQ(second.paths.size(), names.size());
    EXPECT_EQ(second.numbered, names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // The unnumbered name is taken by the first save, so the first free number is 2, as in
        // "AB-123-CD - Facture (2).pdf".
        EXPECT_EQ(second.paths[size_t(i)], folder.filePath(names[i] + " (2).pdf"));
        EXPECT_EQ(read(second.paths[size_t(i)]), names[i].toUtf8());
    }
}

TEST(ImageProviders, ServeStoredThumbnailsByIndex) {
    auto images = std::make_shared<PageImages>();
    QImage thumb(120, 240, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    images->setThumbs({{3, thumb}});
    ThumbnailProvider provider(images);

    QSize size;
    // The part before the slash picks the thumbnail. The part after it does not: "3/17" and "3/18"
    // both serve index 3.
    EXPECT_EQ(provider.requestImage("3/17", &size, {}), thumb);
    EXPECT_EQ(size, QSize(120, 240));
    // The ratio is kept within the requested box: 120 by 240 into 60 by 60 scales by a quarter,
    // giving 30 by 60.
    EXPECT_EQ(provider.requestImage("3/18", &size, QSize(60, 60)).size(), QSize(30, 60));
    EXPECT_TRUE(provider.requestImage("4/1", &size, {}).isNull());
    EXPECT_TRUE(provider.requestImage("x/1", &size, {}).isNull());

    PreviewProvider previews(images);
    // Starts true so that the false expected below can only come from awaitImage having set it.
    bool ready = true;
    EXPECT_TRUE(test::awaitImage(previews, "3/1050/1", {}, &ready).isNull()) << "no dossier open";
    EXPECT_FALSE(ready) << "rendered off the asking thread";
    EXPECT_TRUE(test::awaitImage(previews, "3").isNull());
}

// Paging quickly through a scan asks for many previews and then no longer wants them: those whose
// turn on the provider's threads had not come when the view cancelled them are never drawn and end
// empty; the one the user stopped on is drawn.
TEST(ImageProviders, PreviewsMovedPastAreNotDrawn) {
    test::application();
    constexpr int pageCount = 16;
    std::vector<folvan::testing::VectorPage> pages(pageCount);
    for (int i = 0; i < pageCount; ++i)
        pages[size_t(i)].lines =
            QStringList(200, QStringLiteral("Page %1, ligne de texte à dessiner").arg(i));
    const QTemporaryDir folder;
    const QString path = folder.filePath("scan.pdf");
    write(path, folvan::testing::vectorPdf(pages));
    auto images = std::make_shared<PageImages>();
    images->setDossier(std::make_shared<Dossier>(path));
    std::vector<PageState> states;
    for (int i = 0; i < pageCount; ++i)
        states.emplace_back(i, QString(), false, false, 0, 0.0);
    images->setPages(states);
    PreviewProvider previews(images);

    // As a view does: each request is cancelled as soon as the next page is shown.
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    std::vector<std::unique_ptr<QSignalSpy>> finished;
    for (int i = 0; i < pageCount; ++i) {
        // The cancel comes before the next request, so the first 15 responses are cancelled and
        // the last one never is.
        if (!responses.empty())
            responses.back()->cancel();
        responses.emplace_back(previews.requestImageResponse(QStringLiteral("%1/3000/1").arg(i), {}));
        finished.push_back(
            std::make_unique<QSignalSpy>(responses.back().get(), &QQuickImageResponse::finished));
    }
    // Cancelled responses have to emit finished too, otherwise the wait below would not end.
    const auto allFinished = [&] {
        return std::all_of(finished.begin(), finished.end(), [](const auto& spy) { return !spy->isEmpty(); });
    };
    while (!allFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    int drawn = 0;
    for (int i = 0; i + 1 < pageCount; ++i) {
        // The caller owns the factory that textureFactory returns, hence the unique_ptr. A null
        // factory or a null image both count as not drawn.
        const std::unique_ptr<QQuickTextureFactory> texture(responses[size_t(i)]->textureFactory());
        drawn += texture && !texture->image().isNull();
    }
    // Only those already begun when they were cancelled, at most one a provider thread.
    EXPECT_LE(drawn, QThread::idealThreadCount()) << "previews moved past were drawn";
    const std::unique_ptr<QQuickTextureFactory> last(responses.back()->textureFactory());
    ASSERT_TRUE(last);
    // The 3000 in the request is the length of the longer side, so the larger dimension is
    // compared whichever way the page is turned.
    EXPECT_EQ(std::max(last->image().width(), last->image().height()), 3000)
        << "the page stopped on is drawn";
}

} // namespace
