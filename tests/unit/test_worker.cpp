#include "platform/Worker.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Counts its steps up to a limit; each step's number is written in order,
// published through an atomic for waitUntil's readers.
class CountingJob : public platform::Job {
  public:
    explicit CountingJob(std::size_t stepCount) : limit(stepCount), order(stepCount, 0) {}
    bool step() override {
        const std::size_t at = reached.load(std::memory_order_relaxed);
        order[at] = at + 1;
        reached.store(at + 1, std::memory_order_release);
        return at + 1 < limit;
    }
    std::size_t done() const { return reached.load(std::memory_order_acquire); }

    const std::size_t limit;
    std::vector<std::size_t> order;
    std::atomic<std::size_t> reached{0};
};

// An hour's rest after each step: a wait that returns at all shows that a
// waiter is not kept waiting by the rests.
constexpr int anHour = 3600 * 1000;

} // namespace

TEST(Worker, RunsEveryStepInOrderAndSaysWhenDone) {
    for (int rest : {0, anHour}) {
        CountingJob job(50);
        platform::Worker worker(job, platform::WorkerPriority::Normal, rest);
        worker.finish();
        EXPECT_TRUE(worker.done()) << "rest " << rest;
        EXPECT_EQ(worker.stepsDone(), 50u) << "rest " << rest;
        for (std::size_t i = 0; i < job.order.size(); ++i)
            ASSERT_EQ(job.order[i], i + 1) << "step " << i << ", rest " << rest;
        worker.finish(); // done: at once
    }
}

TEST(Worker, AWaiterGetsWhatItWaitsForEvenWhileTheWorkerRests) {
    struct Case {
        std::size_t steps, waitFor;
    } cases[] = {{10, 1}, {10, 7}, {10, 10}, {10, 25}, {1, 1}};
    for (const Case& c : cases) {
        CountingJob job(c.steps);
        platform::Worker worker(job, platform::WorkerPriority::Lowest, anHour);
        worker.waitForSteps(c.waitFor);
        const std::size_t want = c.waitFor < c.steps ? c.waitFor : c.steps;
        EXPECT_GE(worker.stepsDone(), want) << c.steps << " steps, waited for " << c.waitFor;
        // Every step counted is finished: its result is there to read.
        for (std::size_t i = 0; i < want; ++i)
            ASSERT_EQ(job.order[i], i + 1);

        CountingJob other(c.steps);
        platform::Worker otherWorker(other, platform::WorkerPriority::Normal, anHour);
        otherWorker.waitUntil([&] { return other.done() >= want; });
        EXPECT_GE(other.done(), want);
    }
}

TEST(Worker, AWaitForMoreThanTheJobHasEndsWithTheJob) {
    CountingJob job(3);
    platform::Worker worker(job);
    worker.waitUntil([] { return false; });
    EXPECT_TRUE(worker.done());
    EXPECT_EQ(job.done(), 3u);
}

TEST(Worker, DestroyedEarlyItStopsAfterTheStepItIsOn) {
    // Resting an hour after the first step: the destructor must wake it and
    // stop it there, with the other steps never run.
    CountingJob job(1000);
    {
        platform::Worker worker(job, platform::WorkerPriority::Lowest, anHour);
        worker.waitForSteps(1);
    }
    EXPECT_GE(job.done(), 1u);
    EXPECT_LT(job.done(), 1000u);
}

TEST(Worker, ManyWorkersRunSideBySide) {
    std::vector<std::unique_ptr<CountingJob>> jobs;
    std::vector<std::unique_ptr<platform::Worker>> workers;
    for (std::size_t i = 1; i <= 8; ++i) {
        jobs.push_back(std::make_unique<CountingJob>(i * 10));
        workers.push_back(std::make_unique<platform::Worker>(
            *jobs.back(),
            i % 2 ? platform::WorkerPriority::Lowest : platform::WorkerPriority::Normal,
            i % 2 ? anHour : 0));
    }
    for (std::size_t i = workers.size(); i-- > 0;)
        workers[i]->finish();
    for (std::size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(jobs[i]->done(), (i + 1) * 10);
}
