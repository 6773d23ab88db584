/*
 * Splits work over Qt's global thread pool and brings exceptions back to the calling thread.
 * RunOnWorkers and RunInOrder let the caller work too, while ForEachBandOnPool leaves the work to
 * pool threads and waits. Each call that uses the pool keeps its bookkeeping in a shared_ptr that
 * the queued closures also hold, but refers to the caller's function by plain pointer. So a call
 * returns only when no closure can still reach that function: late ones find the run closed, the
 * bands taken or their item claimed.
 */
#include "platform/ParallelWork.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::atomic<int> g_nForcedWorkers{0};

// What the caller and its pool threads share. Pool threads that start after
// the caller closed it do not touch the work, which may be gone by then.
struct SharedRun {
    std::mutex mutex;
    std::condition_variable ended;
    const std::function<void()>* pWork = nullptr;
    int nActive = 0;
    bool bClosed = false;
    std::exception_ptr error;

    void Record(std::exception_ptr e)
    {
        std::lock_guard lock(mutex);
        if (!error)
            error = std::move(e);
    }
};

void RunPoolShare(const std::shared_ptr<SharedRun>& run)
{
    {
        std::lock_guard lock(run->mutex);
        // Checking bClosed and raising nActive under one lock leaves two outcomes: the caller sees
        // this run and waits for it, or this run sees the close and leaves.
        if (run->bClosed)
            return;
        ++run->nActive;
    }
    try {
        (*run->pWork)();
    } catch (...) {
        run->Record(std::current_exception());
    }
    // The error is recorded before nActive drops, because the caller may wake at zero and look at
    // it straight away.
    std::lock_guard lock(run->mutex);
    if (--run->nActive == 0)
        run->ended.notify_all();
}

} // namespace

int ParallelWorkerCount()
{
    const int forced = g_nForcedWorkers.load(std::memory_order_relaxed);
    if (forced > 0)
        return forced;
    return std::max(QThread::idealThreadCount(), 1);
}

int IdleWorkerCount()
{
    const int workers = ParallelWorkerCount();
    if (ParallelWorkersForced())
        return workers;
    // The fourth field of the load figures counts the threads running or
    // ready to run, this one included.
    int running = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%*f %*f %*f %d", &running) != 1)
            running = 0;
        std::fclose(file);
    }
    // With 8 workers, 3 running means 2 others, and one more core is left spare, so 5. A count of
    // 12 clamps to 1, while 0 (nothing read) or 1 (just this thread) gives all 8.
    if (running <= 1)
        return workers;
    // A core to spare beside other work, which comes and goes.
    return std::clamp(workers - running, 1, workers);
}

bool ParallelWorkersForced()
{
    return g_nForcedWorkers.load(std::memory_order_relaxed) > 0;
}

// The exchange keeps the old count for the destructor, so nested scopes must end in reverse order.
// A count below 1 is forced as 1, since 0 would mean that nothing is forced.
ScopedParallelWorkers::ScopedParallelWorkers(int nWorkers)
    : m_nPrevious(g_nForcedWorkers.exchange(std::max(nWorkers, 1)))
{
}

ScopedParallelWorkers::~ScopedParallelWorkers()
{
    g_nForcedWorkers.store(m_nPrevious);
}

void RunOnWorkers(int nWorkers, const std::function<void()>& work)
{
    if (nWorkers <= 1) {
        work();
        return;
    }
    auto run = std::make_shared<SharedRun>();
    run->pWork = &work;
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int i = 1; i < nWorkers; ++i)
        pool->start([run] { RunPoolShare(run); });
    try {
        work();
    } catch (...) {
        run->Record(std::current_exception());
    }
    std::unique_lock lock(run->mutex);
    run->bClosed = true;
    run->ended.wait(lock, [&] { return run->nActive == 0; });
    if (run->error)
        std::rethrow_exception(run->error);
}

int BandCount(int count, int nMinPerBand)
{
    if (count <= 0)
        return 1;
    int nBands = ParallelWorkerCount();
    // For 100 items of at least 30 with 8 workers, 100 / 30 gives 3 bands; 10 items give 0, raised
    // to 1 below. Forced to 8, 5 items give 5 bands.
    if (!ParallelWorkersForced())
        nBands = std::min(nBands, count / std::max(nMinPerBand, 1));
    return std::clamp(nBands, 1, count);
}

int BandBegin(int count, int nBands, int i)
{
    // The product is taken in 64 bits so that a large count does not overflow. 10 items in 3 bands
    // begin at 0, 3 and 6 and end at 10; each band ends where the next begins.
    return int(qint64(count) * i / std::max(nBands, 1));
}

void ForEachBand(int count, int nBands, const std::function<void(int begin, int end)>& band)
{
    if (count <= 0)
        return;
    nBands = std::clamp(nBands, 1, count);
    if (nBands == 1) {
        band(0, count);
        return;
    }
    std::atomic<int> next{0};
    RunOnWorkers(nBands, [&] {
        for (int i = next.fetch_add(1); i < nBands; i = next.fetch_add(1))
            band(BandBegin(count, nBands, i), BandBegin(count, nBands, i + 1));
    });
}

namespace {

// The bands of one ForEachBandOnPool call. Pool threads that start after
// every band has been taken leave without touching the caller's function.
struct PoolBands {
    std::mutex mutex;
    std::condition_variable ended;
    std::atomic<int> next{0};
    int nDone = 0;
    int nBands = 1;
    int count = 0;
    const std::function<void(int, int)>* pBand = nullptr;
    std::exception_ptr error;

    void Work()
    {
        // pBand is used only with a band in hand. That band is not yet in nDone, so the caller is
        // still waiting and its function still exists.
        for (int i = next.fetch_add(1); i < nBands; i = next.fetch_add(1)) {
            std::exception_ptr failure;
            try {
                (*pBand)(BandBegin(count, nBands, i), BandBegin(count, nBands, i + 1));
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (failure && !error)
                error = failure;
            if (++nDone == nBands)
                ended.notify_all();
        }
    }
};

} // namespace

void ForEachBandOnPool(int count, int nBands, const std::function<void(int begin, int end)>& band)
{
    if (count <= 0)
        return;
    auto run = std::make_shared<PoolBands>();
    run->nBands = std::clamp(nBands, 1, count);
    run->count = count;
    run->pBand = &band;
    const int nWorkers = std::clamp(ParallelWorkerCount(), 1, run->nBands);
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int i = 0; i < nWorkers; ++i)
        pool->start([run] { run->Work(); });
    std::unique_lock lock(run->mutex);
    run->ended.wait(lock, [&] { return run->nDone == run->nBands; });
    if (run->error)
        std::rethrow_exception(run->error);
}

namespace {

enum class ItemState { Queued, Running, Done, Dropped };

struct OrderedRun {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ItemState> states;
    const std::function<void(int)>* pMake = nullptr;
    std::exception_ptr error;

    // Takes item i for the calling thread when nobody has yet.
    bool Claim(int i)
    {
        std::lock_guard lock(mutex);
        if (states[size_t(i)] != ItemState::Queued)
            return false;
        states[size_t(i)] = ItemState::Running;
        return true;
    }

    void Make(int i)
    {
        std::exception_ptr failure;
        try {
            (*pMake)(i);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        if (failure && !error)
            error = failure;
        // Done is set after a failed make as well, so that the wait in RunInOrder ends and finds
        // the error.
        states[size_t(i)] = ItemState::Done;
        changed.notify_all();
    }
};

} // namespace

bool RunInOrder(int count, int nInFlight, const std::function<void(int)>& make,
                const std::function<bool(int)>& take)
{
    if (count <= 0)
        return true;
    nInFlight = std::clamp(nInFlight, 1, count);
    auto run = std::make_shared<OrderedRun>();
    run->states.assign(size_t(count), ItemState::Queued);
    run->pMake = &make;
    QThreadPool* pool = QThreadPool::globalInstance();
    const auto launch = [&](int i) {
        if (nInFlight > 1)
            pool->start([run, i] {
                if (run->Claim(i))
                    run->Make(i);
            });
    };
    int launched = 0;
    for (; launched < nInFlight; ++launched)
        launch(launched);

    bool ok = true;
    std::exception_ptr takeError;
    for (int i = 0; ok && i < count; ++i) {
        // Making an item the pool has not begun keeps the run moving when the pool's threads are
        // busy. If Claim fails, a pool thread has the item and the wait below is for its result.
        if (run->Claim(i))
            run->Make(i);
        {
            std::unique_lock lock(run->mutex);
            run->changed.wait(lock, [&] { return run->states[size_t(i)] == ItemState::Done; });
            if (run->error)
                ok = false;
        }
        if (!ok)
            break;
        try {
            ok = take(i);
        } catch (...) {
            takeError = std::current_exception();
            ok = false;
        }
        // With 5 items and 2 in flight, 0 and 1 start at once, and item 2 starts after take(0) has
        // returned true.
        if (ok && launched < count)
            launch(launched++);
    }

    // Items not started never run; those under way are waited for, since
    // they use what the caller owns.
    std::unique_lock lock(run->mutex);
    // The lock is held from here into the wait, so no queued closure can claim an item in between.
    for (ItemState& state : run->states)
        if (state == ItemState::Queued)
            state = ItemState::Dropped;
    run->changed.wait(lock, [&] {
        return std::none_of(run->states.begin(), run->states.end(),
                            [](ItemState s) { return s == ItemState::Running; });
    });
    if (run->error)
        std::rethrow_exception(run->error);
    if (takeError)
        std::rethrow_exception(takeError);
    return ok;
}
