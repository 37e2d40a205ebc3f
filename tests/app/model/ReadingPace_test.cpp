// The time left of a reading: the rounding of the line, and the pace measured from page to page.

#include "model/ReadingPace.h"

#include <gtest/gtest.h>

using namespace folvan;

TEST(ReadingPace, LineRoundsToFiveSecondsThenToMinutes) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {-3, "Moins de 5 s restantes"}, {0, "Moins de 5 s restantes"},    {4.99, "Moins de 5 s restantes"},
        {5, "Environ 5 s restantes"},   {7.4, "Environ 5 s restantes"},   {7.5, "Environ 10 s restantes"},
        {38, "Environ 40 s restantes"}, {57.4, "Environ 55 s restantes"}, {57.6, "Environ 1 min restante"},
        {89, "Environ 1 min restante"}, {91, "Environ 2 min restantes"},  {725, "Environ 12 min restantes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadingPace::text(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(ReadingPace, EstimatesFromTheFirstPageReadAndNeverGoesBack) {
    ReadingPace pace(1); // pages read one at a time
    // Page 1 of 10 begins 3 s into the reading (opening the file): nothing measured yet.
    EXPECT_EQ(pace.pageBegins(1, 10, 3000), QString());
    // Page 2 begins 4 s later: 4 s a page, 9 pages to go.
    EXPECT_EQ(pace.pageBegins(2, 10, 7000), "Environ 35 s restantes");
    // Pages reported late or twice change nothing but the count down.
    EXPECT_EQ(pace.pageBegins(2, 10, 9000), "Environ 35 s restantes");
    EXPECT_EQ(pace.pageBegins(4, 10, 11000), "Environ 20 s restantes"); // 8 s / 3 pages × 7
    EXPECT_EQ(pace.pageBegins(3, 10, 11500), "Environ 20 s restantes");
    EXPECT_EQ(pace.pageBegins(10, 10, 15000), "Moins de 5 s restantes"); // 12 s / 9 pages × 1

    // A clock that went backwards gives no negative time.
    ReadingPace odd(1);
    odd.pageBegins(1, 3, 5000);
    EXPECT_EQ(odd.pageBegins(2, 3, 1000), "Moins de 5 s restantes");
}

// Two pages read side by side end together: the pace neither doubles at the first nor collapses at the
// second, the page still being read counting as half read.
TEST(ReadingPace, PagesReadSideBySideEndingTogether) {
    ReadingPace pace(2);
    EXPECT_EQ(pace.pageBegins(1, 16, 0), QString());
    // 10 s for the first two pages together: 5 s a page, about 70 s left.
    EXPECT_EQ(pace.pageBegins(2, 16, 10000), "Environ 2 min restantes"); // 10 s / 1.5 × 14.5
    EXPECT_EQ(pace.pageBegins(3, 16, 10200), "Environ 55 s restantes");  // 10.2 s / 2.5 × 13.5
    // The last page: the one being read alongside it is half read.
    EXPECT_EQ(pace.pageBegins(16, 16, 75000), "Moins de 5 s restantes"); // 75 s / 15.5 × 0.5
}

// While a page is read, its report repeated counts the time left down; the first page gives nothing.
TEST(ReadingPace, RepeatedPageCountsDown) {
    ReadingPace pace(1);
    EXPECT_EQ(pace.pageBegins(1, 20, 0), QString());
    EXPECT_EQ(pace.pageBegins(1, 20, 1000), QString()) << "no pace before a page is read";
    EXPECT_EQ(pace.pageBegins(2, 20, 2000), "Environ 40 s restantes"); // 2 s a page, 19 to go: 38 s
    EXPECT_EQ(pace.pageBegins(2, 20, 5000), "Environ 35 s restantes"); // 3 s later
    EXPECT_EQ(pace.pageBegins(2, 20, 12000), "Environ 30 s restantes");
    EXPECT_EQ(pace.pageBegins(2, 20, 60000), "Moins de 5 s restantes") << "never below 0";
    // The next page gives a new estimate from the pace since the reading began: 8 s a page, 18 to go.
    EXPECT_EQ(pace.pageBegins(3, 20, 16000), "Environ 2 min restantes");
    EXPECT_EQ(pace.pageBegins(8, 20, 22000), "Environ 40 s restantes"); // 22 s / 7 pages × 13
}
