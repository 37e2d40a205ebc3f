#pragma once

// A loaded main window over a model, on the offscreen platform, for the screens' tests.

#include "Shell.h"
#include "app/ModelAccess.h"
#include "app/automation/ItemFinder.h"
#include "app/automation/ScriptedPanels.h"
#include "platform/Appearance.h"
#include "support/PrintQt.h"
#include "update/UpdateNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace folvan::testing {

// The widgets application the shell needs (panels): made once per test program, destroyed when
// the tests end, before the program's static objects go.
class ApplicationEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { application().reset(); }

    static std::unique_ptr<QApplication>& application() {
        static std::unique_ptr<QApplication> instance;
        return instance;
    }
};

inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "folvan-tests";
    static char* argv[] = {name, nullptr};
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    ApplicationEnvironment::application() = std::make_unique<QApplication>(argc, argv);
    Appearance::forceLight();
}

// Spins the event loop until the condition holds or the time runs out; gives the condition.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The update banner's source, driven by the test.
class FakeUpdates : public UpdateNotice {
  public:
    void announce(const QString& message, const QUrl& link) { setNotice(message, link); }
    void start() override { ++starts; }

    int starts = 0;
};

class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(logDir.isValid());
        panels = std::make_unique<ScriptedPanels>(answers());
        shell = std::make_unique<Shell>(*panels, updater, logDir.path(), QStringLiteral("1.2.3"));
        // The screens' tests need no words read in the background.
        shell->model().review()->setSearchableText(false);
        ASSERT_TRUE(shell->load());
        window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }
    void TearDown() override {
        shell.reset();
        panels.reset();
    }

    // The panels' answers ("pdf", "folder", "json"); none by default: every panel is cancelled.
    virtual QJsonObject answers() const { return {}; }

    AppModel& model() { return shell->model(); }
    QQuickWindow* window() { return shell->window(); }

    // The visible item of that name, or null.
    QQuickItem* item(const char* name) { return ItemFinder::find(window(), QString::fromLatin1(name)); }
    // The visible item of that name; fails the test when there is none.
    QQuickItem* need(const char* name) {
        QQuickItem* found = item(name);
        EXPECT_NE(found, nullptr) << "no visible item " << name;
        return found;
    }
    // Every visible item of that name below the parent (the window when null), top to bottom.
    QList<QQuickItem*> items(const char* name, QQuickItem* parent = nullptr) {
        return ItemFinder::findAll(parent ? parent : window()->contentItem(), QString::fromLatin1(name));
    }
    static QString textBelow(QQuickItem* parent, const char* name) {
        QQuickItem* found = ItemFinder::findBelow(parent, QString::fromLatin1(name), true);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    static QColor colorBelow(QQuickItem* parent, const char* name) {
        QQuickItem* found = ItemFinder::findBelow(parent, QString::fromLatin1(name), true);
        return found ? found->property("color").value<QColor>() : QColor();
    }
    QString text(const char* name) {
        QQuickItem* found = need(name);
        return found ? found->property("text").toString() : QString();
    }
    bool enabled(const char* name) {
        QQuickItem* found = need(name);
        return found && found->isEnabled();
    }
    bool shown(const char* name) { return item(name) != nullptr; }
    QColor color(const char* name) {
        QQuickItem* found = need(name);
        return found ? found->property("color").value<QColor>() : QColor();
    }
    // A left click in the middle of the item, as the user makes it.
    void click(const char* name) {
        QQuickItem* found = need(name);
        if (!found)
            return;
        const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTest::qWait(20);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window(), key, modifiers);
        QTest::qWait(20);
    }
    void type(const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, window(), Qt::Key(0), QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window(), Qt::Key(0), QString(c), Qt::NoModifier);
        }
        QTest::qWait(20);
    }
    // Lets bindings and queued calls settle.
    static void settle() { QTest::qWait(30); }

    QTemporaryDir logDir;
    FakeUpdates updater;
    std::unique_ptr<ScriptedPanels> panels;
    std::unique_ptr<Shell> shell;
};

} // namespace folvan::testing
