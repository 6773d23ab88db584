#pragma once
// Work split across the processor's cores on the shared thread pool.
//
// The calling thread always takes part, and pool threads that start late
// find nothing left and leave, so the work finishes even when every pool
// thread is busy elsewhere (or when the caller is itself a pool thread).
// Work that waits on another piece (a wavefront) must take its pieces in
// order from shared state: a piece is only ever taken by a thread that
// works on it at once.

#include <functional>

// The number of workers a split uses: the count forced by
// ScopedParallelWorkers, else the processor's ideal thread count.
int ParallelWorkerCount();
// How many of ParallelWorkerCount()'s workers would find a core of their
// own right now: the cores less the other threads the system has ready to
// run at this moment, at least 1 (all of them when the system does not
// tell). For work whose threads wait on each other, which stalls whenever
// one of them has to share its core.
int IdleWorkerCount();
// True while a ScopedParallelWorkers is alive: work is then split into that
// many pieces however small it is, so tests cover the seams.
bool ParallelWorkersForced();

class ScopedParallelWorkers {
public:
    explicit ScopedParallelWorkers(int nWorkers);
    ~ScopedParallelWorkers();
    ScopedParallelWorkers(const ScopedParallelWorkers&) = delete;
    ScopedParallelWorkers& operator=(const ScopedParallelWorkers&) = delete;

private:
    int m_nPrevious;
};

// Runs work() on the caller and on nWorkers - 1 pool threads at once and
// returns when every run has ended. work takes its pieces from shared state
// until none is left. The first exception thrown by any run is rethrown
// here once all runs have ended.
void RunOnWorkers(int nWorkers, const std::function<void()>& work);

// How many bands to split count items into: one per worker at most, each
// of at least nMinPerBand items. When the worker count is forced, exactly
// the forced count (at most count), whatever the band size.
int BandCount(int count, int nMinPerBand);

// The first item of band i of ForEachBand's split (i = nBands gives count).
int BandBegin(int count, int nBands, int i);

// Splits [0, count) into nBands contiguous bands of near-equal size and
// runs band(begin, end) for each, on several threads when there is more
// than one band.
void ForEachBand(int count, int nBands, const std::function<void(int begin, int end)>& band);

// As ForEachBand, but every band runs on a pool thread, one band at least
// even when there is only one, and the calling thread only waits. Qt's
// raster engine splits a large fill over the pool when it is asked from a
// thread outside it, and a fill cut so may differ by a step in a few
// pixels of a blend from the same fill made in one piece: drawing only on
// pool threads gives the same pixels however the area is cut into bands.
// The first exception thrown by a band is rethrown here once all have
// ended.
void ForEachBandOnPool(int count, int nBands, const std::function<void(int begin, int end)>& band);

// Makes count items on the pool, at most nInFlight made or waiting at one
// time, and hands them to take(i) on the calling thread in the order of i.
// make(i) runs on any thread (a pool thread, or the caller when the pool has
// not started it by the time the caller needs it); item i + nInFlight starts
// only after take(i) has returned, so the two may share a ring of nInFlight
// slots indexed by i % nInFlight. take returning false stops: no further item
// starts, items not yet started never run, and the call returns false once
// the items under way have ended. An exception from make stops the same way
// and is rethrown here; one from take propagates after the same wait.
bool RunInOrder(int count, int nInFlight, const std::function<void(int)>& make,
                const std::function<bool(int)>& take);
