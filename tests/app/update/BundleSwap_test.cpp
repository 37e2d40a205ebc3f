/*
 * Checks that replacing an application folder by a new one leaves either the old bundle or the new
 * one, and that recovery mends an interrupted replacement. Each test starts from an old bundle in
 * apps and a new one in work, calls replace or recover, and compares the apps folder with a
 * snapshot or an expected tree. Replacement runs through a Steps object, which the tests subclass
 * to make chosen steps fail or to watch the disk after each one. The usual order is stage,
 * exchange, discard; where the exchange fails, retire and install take its place.
 */
#include "support/FolderTree.h"
#include "support/PrintQt.h"
#include "update/BundleSwap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using folvan::BundleSwap::Step;
using folvan::test::folderTree;
using folvan::test::writeFile;

namespace {

// The file system's steps, except those that fail as a file error would.
class FailingStep : public folvan::BundleSwap::Steps {
  public:
    // Copied into a vector because an initializer_list does not own its elements, which may be
    // gone once the constructor's caller moves on.
    explicit FailingStep(std::initializer_list<Step> failing) : m_failing(failing) {}
    bool run(Step step, const std::filesystem::path& from, const std::filesystem::path& to) override {
        // The search comes first and && stops there, so a step listed as failing returns false
        // without touching the disk; the others really run.
        return std::find(m_failing.begin(), m_failing.end(), step) == m_failing.end() &&
               Steps::run(step, from, to);
    }

  private:
    std::vector<Step> m_failing;
};

// The file system's steps, noting after each whether a whole bundle stands at its place.
class WatchedSteps : public folvan::BundleSwap::Steps {
  public:
    explicit WatchedSteps(QString bundle) : m_bundle(std::move(bundle)) {}
    bool run(Step step, const std::filesystem::path& from, const std::filesystem::path& to) override {
        const bool done = Steps::run(step, from, to);
        if (done)
            taken.push_back(step);
        // Checked after failed steps too. Info.json stands for the whole bundle, so a step that
        // takes the bundle away is recorded here until another puts one back.
        if (!QFile::exists(m_bundle + "/Info.json"))
            withoutBundle.push_back(step);
        return done;
    }
    std::vector<Step> taken;
    std::vector<Step> withoutBundle;

  private:
    QString m_bundle;
};

// Keeps the bundles in two sibling folders, so that anything a replacement leaves beside the old
// one shows up in apps(). The snapshot m_before is taken last in SetUp, once both trees are
// written.
class BundleSwapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_bundle = m_dir.filePath("apps/Folvan.app");
        m_new = m_dir.filePath("work/Folvan.app");
        writeFile(m_bundle + "/folvan", "old program", true);
        writeFile(m_bundle + "/Info.json", "old info");
        writeFile(m_new + "/folvan", "new program", true);
        writeFile(m_new + "/Info.json", "new info");
        writeFile(m_new + "/lib/libfolvan.so.1", "library");
        // The link's target is relative, so it still points inside the bundle after a copy to
        // another place.
        QFile::link("libfolvan.so.1", m_new + "/lib/libfolvan.so");
        m_before = apps();
    }

    // Maps each path below apps to a description, such as "Folvan.app" to "folder" and
    // "Folvan.app/Info.json" to "file 644: old info". Comparing two maps thus covers names, modes
    // and contents at once.
    QMap<QString, QString> apps() const { return folderTree(m_dir.filePath("apps")); }

    QTemporaryDir m_dir;
    QString m_bundle;
    QString m_new;
    QMap<QString, QString> m_before;
};

TEST_F(BundleSwapTest, PutsACopyInPlaceAndLeavesNothingBeside) {
    // Taken before the replacement and compared again at the end: the source must be copied, not
    // moved.
    const QMap<QString, QString> replacement = folderTree(m_new);
    ASSERT_TRUE(folvan::BundleSwap::replace(m_bundle, m_new));
    QMap<QString, QString> expected;
    for (auto it = replacement.begin(); it != replacement.end(); ++it)
        expected["Folvan.app/" + it.key()] = it.value();
    // The tree of m_new lists what is inside it but not the folder itself, so this entry is added
    // by hand.
    expected["Folvan.app"] = "folder";
    EXPECT_EQ(apps(), expected);
    EXPECT_EQ(folderTree(m_new), replacement);
}

TEST_F(BundleSwapTest, TheBundleIsNeverMissing) {
    WatchedSteps steps(m_bundle);
    ASSERT_TRUE(folvan::BundleSwap::replace(m_bundle, m_new, steps));
    // Only successful steps are in taken. Without an exchange the bundle is renamed away before
    // the new one comes in, so there is a moment without it and the claim below cannot hold.
    if (std::find(steps.taken.begin(), steps.taken.end(), Step::exchange) == steps.taken.end())
        GTEST_SKIP() << "this file system cannot swap two folders in one step";
    EXPECT_EQ(steps.taken, (std::vector<Step>{Step::stage, Step::exchange, Step::discard}));
    EXPECT_TRUE(steps.withoutBundle.empty()) << "a stop at any point leaves an application";
    EXPECT_EQ(apps().value("Folvan.app/Info.json"), "file 644: new info");
    EXPECT_EQ(QDir(m_dir.filePath("apps")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Folvan.app"});
}

TEST_F(BundleSwapTest, RecoveryMendsAStopBetweenTheTwoRenames) {
    const QString apps = m_dir.filePath("apps");
    // Stopped after the old bundle was retired and before the new one was put in place.
    ASSERT_TRUE(QDir().rename(m_bundle, m_bundle + ".old-1"));
    // A staged copy that got no further than an empty lib folder; it must not be taken for a
    // usable bundle.
    ASSERT_TRUE(QDir().mkpath(m_bundle + ".new-1/lib"));
    folvan::BundleSwap::recover(m_bundle);
    EXPECT_EQ(this->apps(), m_before) << "the old bundle is back, the staged copy gone";

    // Leftovers beside a bundle in place are removed; the bundle stays.
    writeFile(m_bundle + ".old-2/Info.json", "older info");
    writeFile(m_bundle + ".new-2/Info.json", "half staged");
    // A neighbour whose name does not begin with Folvan.app, which recovery has to leave alone.
    writeFile(apps + "/Other.app/Info.json", "another application");
    folvan::BundleSwap::recover(m_bundle);
    QMap<QString, QString> expected = m_before;
    expected["Other.app"] = "folder";
    expected["Other.app/Info.json"] = "file 644: another application";
    EXPECT_EQ(this->apps(), expected);
}

TEST_F(BundleSwapTest, AFailedStepLeavesTheOldBundleExactly) {
    // Retire and install are reached only when the exchange fails, so their cases list it as
    // failing too. The rounds share one fixture: each must restore the starting state for the
    // next.
    for (const std::initializer_list<Step> failing : {std::initializer_list<Step>{Step::stage},
                                                      {Step::exchange, Step::retire},
                                                      {Step::exchange, Step::install}}) {
        // Names the last step in the list, the one under test: install for {exchange, install}.
        SCOPED_TRACE(static_cast<int>(*(failing.end() - 1)));
        FailingStep steps(failing);
        EXPECT_FALSE(folvan::BundleSwap::replace(m_bundle, m_new, steps));
        EXPECT_EQ(apps(), m_before);
    }
}

TEST_F(BundleSwapTest, AMissingReplacementLeavesTheOldBundle) {
    EXPECT_FALSE(folvan::BundleSwap::replace(m_bundle, m_dir.filePath("work/Nothing.app")));
    EXPECT_EQ(apps(), m_before);
}

TEST_F(BundleSwapTest, FailingToRemoveTheOldBundleKeepsTheNewOne) {
    FailingStep steps({Step::discard});
    // The new bundle is in place by then, so a failed discard still counts as success; the old one
    // merely stays beside it.
    EXPECT_TRUE(folvan::BundleSwap::replace(m_bundle, m_new, steps));
    const QMap<QString, QString> tree = apps();
    EXPECT_EQ(tree.value("Folvan.app/Info.json"), "file 644: new info");
    const QStringList beside = QDir(m_dir.filePath("apps")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(beside.size(), 2);
    // entryList sorts by name, so Folvan.app comes first and the longer name with its suffix
    // second.
    EXPECT_TRUE(beside[1].startsWith("Folvan.app.old-"));
    EXPECT_EQ(tree.value(beside[1] + "/Info.json"), "file 644: old info");
}

} // namespace
