// Work on the shared pool: items handed over in order with a bounded number
// in flight, stopping early, failures, and a pool too busy to help.

#include "platform/ParallelWork.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(ParallelWork, ItemsComeInOrderWithFewInFlight)
{
    struct Case {
        int count;
        int inFlight;
    };
    for (const Case& c : {Case{40, 4}, Case{7, 8}, Case{1, 3}, Case{25, 1}, Case{0, 4}}) {
        std::vector<int> ring(size_t(std::max(c.inFlight, 1)), -1);
        std::atomic<int> made{0};
        std::atomic<int> taken{0};
        std::atomic<int> inFlightMost{0};
        std::vector<int> order;
        const bool ok = RunInOrder(
            c.count, c.inFlight,
            [&](int i) {
                // Made but not yet taken: never more than the bound.
                const int now = ++made - taken.load();
                for (int most = inFlightMost.load(); now > most && !inFlightMost.compare_exchange_weak(most, now);) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds((i * 37) % 300));
                ring[size_t(i % c.inFlight)] = i;
            },
            [&](int i) {
                EXPECT_EQ(ring[size_t(i % c.inFlight)], i);
                order.push_back(i);
                ++taken;
                return true;
            });
        EXPECT_TRUE(ok);
        ASSERT_EQ(int(order.size()), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(order[size_t(i)], i);
        EXPECT_LE(inFlightMost.load(), std::max(c.inFlight, 1)) << c.count << " items, " << c.inFlight;
    }
}

TEST(ParallelWork, StoppingAndFailing)
{
    // take refuses item 3: nothing after the items under way is made, and
    // the call reports it.
    std::atomic<int> made{0};
    std::vector<int> order;
    EXPECT_FALSE(RunInOrder(
        100, 4, [&](int) { ++made; },
        [&](int i) {
            order.push_back(i);
            return i < 3;
        }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_LE(made.load(), 4 + 3);

    // A failure in make comes back to the caller; the items before it may
    // be taken, in order, but none from it on.
    std::vector<int> takenBeforeFailure;
    EXPECT_THROW(RunInOrder(
                     20, 3,
                     [](int i) {
                         if (i == 5)
                             throw std::runtime_error("page failed");
                     },
                     [&](int i) {
                         takenBeforeFailure.push_back(i);
                         return true;
                     }),
                 std::runtime_error);
    ASSERT_LE(takenBeforeFailure.size(), 5u);
    for (size_t i = 0; i < takenBeforeFailure.size(); ++i)
        EXPECT_EQ(takenBeforeFailure[i], int(i));
}

TEST(ParallelWork, FinishesWhenThePoolIsBusy)
{
    // Every pool thread held up: the caller makes the items itself, and
    // the bands run on the caller alone.
    QThreadPool* pool = QThreadPool::globalInstance();
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            ++holding;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    while (holding.load() < threads)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::vector<int> order;
    EXPECT_TRUE(RunInOrder(
        12, 4, [](int) {},
        [&](int i) {
            order.push_back(i);
            return true;
        }));
    EXPECT_EQ(order.size(), 12u);
    std::atomic<int> covered{0};
    ForEachBand(1000, 8, [&](int begin, int end) { covered += end - begin; });
    EXPECT_EQ(covered.load(), 1000);

    release = true;
    pool->waitForDone();
}

TEST(ParallelWork, BandsOnThePoolOnly)
{
    // Every band once, none on the caller (a band drawn there would draw
    // its large fills in pieces and differ), however many workers; a failure
    // comes back once all bands have ended.
    for (int workers : {1, 3, 8}) {
        ScopedParallelWorkers forced(workers);
        for (int bands : {1, 5, 40}) {
            std::mutex mutex;
            std::vector<int> hits(1000, 0);
            bool onCaller = false;
            const std::thread::id caller = std::this_thread::get_id();
            ForEachBandOnPool(1000, bands, [&](int begin, int end) {
                std::lock_guard lock(mutex);
                onCaller |= std::this_thread::get_id() == caller;
                for (int i = begin; i < end; ++i)
                    ++hits[size_t(i)];
            });
            EXPECT_FALSE(onCaller) << workers << " workers, " << bands << " bands";
            EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 1000) << workers << " workers, " << bands << " bands";
        }
        std::atomic<int> ended{0};
        EXPECT_THROW(ForEachBandOnPool(100, 10,
                                       [&](int begin, int) {
                                           if (begin == 30)
                                               throw std::runtime_error("band failed");
                                           ++ended;
                                       }),
                     std::runtime_error);
        EXPECT_EQ(ended.load(), 9);
    }
}
