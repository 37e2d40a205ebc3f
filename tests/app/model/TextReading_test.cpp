// The background reading of the pages' words: which page goes first, what is read again after an
// edit, and what writing receives.

#include "app/ModelHarness.h"
#include "model/TextReading.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace folvan;

namespace {

// A reader that records the calls and answers one word naming the page and its geometry.
struct RecordingReader {
    QMutex mutex;
    std::vector<int> calls;
    QSemaphore gate;
    bool gated = false; // while set, each reading waits for one release of gate
    QSet<int> failing;

    TextReading::Reader reader() {
        return [this](int index, int rotation, double skew, std::stop_token) {
            if (gated)
                gate.acquire();
            {
                QMutexLocker lock(&mutex);
                calls.push_back(index);
            }
            if (failing.contains(index))
                throw std::runtime_error("no model");
            return std::vector<PageWord>{
                {QStringLiteral("p%1r%2s%3").arg(index).arg(rotation).arg(skew), QRectF(0, 0, 1, 1)}};
        };
    }
    std::vector<int> seen() {
        QMutexLocker lock(&mutex);
        return calls;
    }
};

void settle(TextReading& reading) {
    const QDeadlineTimer deadline(10000);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (reading.busy() && !deadline.hasExpired());
    QCoreApplication::processEvents();
}

std::vector<PageState> pages(int count) {
    std::vector<PageState> states;
    for (int i = 0; i < count; ++i)
        states.emplace_back(i, QStringLiteral("Facture"), false, false, 0, 0.0);
    return states;
}

QString wordOf(const SearchableText& text, int index) {
    return text.read.contains(index) ? text.read.value(index).words.at(0).text : QString();
}

// The reading under test, fed by a recording reader.
class TextReadingTest : public ::testing::Test {
  protected:
    TextReadingTest() { test::application(); }

    RecordingReader recorder;
    TextReading reading;
};

} // namespace

TEST_F(TextReadingTest, SelectedPageFirstThenPageOrderSkippingExcluded) {
    recorder.gated = true;
    std::vector<PageState> states = pages(5);
    states[3].excluded = true;
    reading.start(recorder.reader(), states); // page 0 starts at once
    reading.select(2);
    recorder.gate.release(5);
    settle(reading);

    EXPECT_EQ(recorder.seen(), (std::vector<int>{0, 2, 1, 4}));
    EXPECT_EQ(reading.readCount(), 4);
    const SearchableText text = reading.text();
    EXPECT_TRUE(text.enabled);
    EXPECT_EQ(wordOf(text, 4), "p4r0s0");
    EXPECT_FALSE(text.read.contains(3));
}

TEST_F(TextReadingTest, EditedPagesAreReadAgainAndStaleReadingsDropped) {
    recorder.gated = true;
    std::vector<PageState> states = pages(2);
    reading.start(recorder.reader(), states);
    // Page 0 is turned while it is being read: that reading is dropped and it is read turned.
    states[0].rotation = 90;
    reading.update(states);
    recorder.gate.release(10);
    settle(reading);
    EXPECT_EQ(wordOf(reading.text(), 0), "p0r90s0");
    EXPECT_EQ(recorder.seen(), (std::vector<int>{0, 0, 1}));

    // Retyped and restored pages are read again; an unchanged page is not.
    states[1].type = QStringLiteral("Kbis");
    reading.update(states);
    settle(reading);
    states[0].excluded = true;
    reading.update(states);
    settle(reading);
    EXPECT_FALSE(reading.text().read.contains(0)); // discarded: nothing to write
    states[0].excluded = false;
    reading.update(states);
    settle(reading);
    EXPECT_EQ(recorder.seen(), (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(reading.readCount(), 2);

    // Another scan forgets everything.
    recorder.gated = false;
    reading.start(recorder.reader(), pages(1));
    settle(reading);
    EXPECT_EQ(reading.text().read.size(), 1);
    reading.stop();
    EXPECT_TRUE(reading.text().read.isEmpty());
}

TEST_F(TextReadingTest, PausedReadsNothingAndAFailedPageWaitsForAnEdit) {
    recorder.failing = {1};
    reading.setPaused(true);
    std::vector<PageState> states = pages(3);
    reading.start(recorder.reader(), states);
    settle(reading);
    EXPECT_TRUE(recorder.seen().empty());

    reading.setPaused(false);
    settle(reading);
    settle(reading);
    settle(reading);
    EXPECT_EQ(recorder.seen(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(reading.readCount(), 2); // page 1 is left to writing, which reports what stops it
    reading.select(1);
    settle(reading);
    EXPECT_EQ(recorder.seen().size(), 3u);
    states[1].rotation = 180;
    reading.update(states);
    settle(reading);
    EXPECT_EQ(recorder.seen().size(), 4u);
}

// A reading whose outcome is no longer wanted is stopped, not waited for: the page edited while it is
// read, and everything when the reading goes (the window closing).
TEST(TextReading, ReadingsNoLongerWantedAreStopped) {
    test::application();
    std::atomic<int> started = 0;
    std::atomic<int> stopped = 0;
    const auto untilStopped = [&](int, int, double, std::stop_token stop) -> std::vector<PageWord> {
        ++started;
        const QDeadlineTimer deadline(20000);
        while (!stop.stop_requested() && !deadline.hasExpired())
            QThread::msleep(2);
        stopped += stop.stop_requested() ? 1 : 0;
        throw std::runtime_error("stopped");
    };
    const auto waitFor = [](const std::atomic<int>& count, int value) {
        const QDeadlineTimer deadline(10000);
        while (count < value && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    {
        TextReading reading;
        std::vector<PageState> states = pages(2);
        reading.start(untilStopped, states);
        waitFor(started, 1);
        states[0].rotation = 90; // turned while it is read
        reading.update(states);
        waitFor(stopped, 1);
        waitFor(started, 2); // read again in its new state
        EXPECT_EQ(stopped, 1);
    }
    EXPECT_EQ(stopped, 2);
}
