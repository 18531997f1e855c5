#pragma once
// Long work spread over the cores.
//
// A calculation whose items (radials of a coverage, rows of a region) each write only their own
// cells hands them to ParallelFor. Workers take the items in increasing order; the calling thread
// does none of them itself but steps the Run, so the progress window stays live and Cancel is
// answered within a tenth of a second whatever the items cost. The result does not depend on the
// number of threads: every item computes the same cells from the same inputs, and the warnings
// the items give reach the Run in item order, as one thread would have given them. The worker
// threads are kept from one call to the next, so a calculation may hand them many short sweeps.
#include <cstdint>
#include <functional>

#include "services/run.h"

// The number of threads long calculations use: ZEL_THREADS when it holds 1 to 256, else the number
// of cores.
int WorkerThreads();

// Caps the heap's arenas. glibc's malloc gives a thread that allocates while others do an arena of
// its own, each reserving 64 MB of address space, up to eight per core: the idle program held five
// (319 MB) and one coverage on every core held nine. Called first thing in main, before any thread
// starts.
void LimitHeapArenas();

// Runs work(item, itemRun) for every item in [0, count) on up to `threads` threads (0: WorkerThreads();
// fewer where the system gives no more, and with none the items run on the calling thread, in order).
// itemRun is the item's own Run: its warnings are handed to `run` in item order when the item's
// predecessors are done, and its Step returns the answer `run` has come to. `run` is stepped at
// firstPosition + the number of items done, asking `question` on Cancel; after a Stop or a
// SaveWhatIsDone no new item starts, the items under way finish, and the answer is returned (the
// caller knows which items ran from what they wrote). The first exception an item throws stops the
// rest and is rethrown here once every worker has ended.
RunAnswer ParallelFor(Run& run, int32_t count, CancelQuestion question, int32_t firstPosition,
                      const std::function<void(int32_t item, Run& itemRun)>& work, int threads = 0);
