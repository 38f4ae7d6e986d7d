#include "run/Timer.h"

#include "FakeCounter.h"

#include <gtest/gtest.h>

TEST(Timer, FirstDeltaIsExactlyZeroAndLaterOnesMeasureFromThePreviousCall) {
    FakeCounter counter;
    counter.reading = 5000000; // the counter's origin is not the timer's
    Timer timer(counter);

    counter.reading += 250000;
    EXPECT_NEAR(timer.elapsed(), 0.25, 1e-7);
    int before = counter.readings;
    EXPECT_EQ(timer.delta(), 0.0);
    EXPECT_EQ(counter.readings, before + 1); // only the reading that ends the call

    counter.reading += 16000;
    EXPECT_NEAR(timer.delta(), 0.016, 1e-6);
    counter.reading += 20000;
    EXPECT_NEAR(timer.elapsed(), 0.286, 1e-6);
    EXPECT_NEAR(timer.delta(), 0.020, 1e-6);
}

TEST(Timer, TimeZeroDoesNotDependOnTheCountersOrigin) {
    // A machine up for 100 days, with a nanosecond counter.
    for (std::int64_t origin :
         {std::int64_t{0}, std::int64_t{12345}, std::int64_t{100} * 86400 * 1000000000}) {
        FakeCounter counter;
        counter.ticksPerSecond = 1000000000;
        counter.reading = origin;
        Timer timer(counter);
        EXPECT_NEAR(timer.elapsed(), 0.0, 1e-6) << origin;
        counter.reading += 54500000000;
        EXPECT_NEAR(timer.elapsed(), 54.5, 1e-5) << origin;
    }
}

TEST(Timer, DeltaSeesTheTimeBetweenCallsWhenEveryReadingAdvances) {
    FakeCounter counter;
    counter.stepPerReading = 1000; // 1 ms a reading
    Timer timer(counter);
    timer.elapsed();
    EXPECT_EQ(timer.delta(), 0.0);
    timer.elapsed();
    // From the second reading of the previous call to the first of this one:
    // the elapsed() between them costs one reading.
    EXPECT_NEAR(timer.delta(), 0.002, 1e-9);
}
