#include "support/FolderTree.h"
#include "support/PrintQt.h"
#include "update/BundleSwap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using folvan::BundleSwap::Step;
using folvan::test::folderTree;
using folvan::test::writeFile;

namespace {

// The file system's steps, except one that fails as a file error would.
class FailingStep : public folvan::BundleSwap::Steps {
  public:
    explicit FailingStep(Step failing) : m_failing(failing) {}
    bool run(Step step, const std::filesystem::path& from, const std::filesystem::path& to) override {
        return step != m_failing && Steps::run(step, from, to);
    }

  private:
    Step m_failing;
};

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
        QFile::link("libfolvan.so.1", m_new + "/lib/libfolvan.so");
        m_before = apps();
    }

    QMap<QString, QString> apps() const { return folderTree(m_dir.filePath("apps")); }

    QTemporaryDir m_dir;
    QString m_bundle;
    QString m_new;
    QMap<QString, QString> m_before;
};

TEST_F(BundleSwapTest, PutsACopyInPlaceAndLeavesNothingBeside) {
    const QMap<QString, QString> replacement = folderTree(m_new);
    ASSERT_TRUE(folvan::BundleSwap::replace(m_bundle, m_new));
    QMap<QString, QString> expected;
    for (auto it = replacement.begin(); it != replacement.end(); ++it)
        expected["Folvan.app/" + it.key()] = it.value();
    expected["Folvan.app"] = "folder";
    EXPECT_EQ(apps(), expected);
    EXPECT_EQ(folderTree(m_new), replacement);
}

TEST_F(BundleSwapTest, AFailedStepLeavesTheOldBundleExactly) {
    for (const Step failing : {Step::stage, Step::retire, Step::install}) {
        SCOPED_TRACE(static_cast<int>(failing));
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
    FailingStep steps(Step::discard);
    EXPECT_TRUE(folvan::BundleSwap::replace(m_bundle, m_new, steps));
    const QMap<QString, QString> tree = apps();
    EXPECT_EQ(tree.value("Folvan.app/Info.json"), "file 644: new info");
    const QStringList beside = QDir(m_dir.filePath("apps")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(beside.size(), 2);
    EXPECT_TRUE(beside[1].startsWith("Folvan.app.old-"));
    EXPECT_EQ(tree.value(beside[1] + "/Info.json"), "file 644: old info");
}

} // namespace
