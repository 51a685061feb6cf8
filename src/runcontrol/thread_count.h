// The thread count of the parallel regions: the runtime's maximum as the process started, and the
// count of F 206 set on the thread that starts the regions (the setting is the calling thread's own).
#pragma once

namespace vemto {

// The runtime's thread count as the process started (OMP_NUM_THREADS, else the processors). Taken
// at load time, so that a count this program set earlier (an earlier F 206, the one-thread setting
// made after reading) does not lower the maximum of a later reading. 1 without OpenMP.
int runtimeMaxThreads();

// Sets the thread count of the parallel regions started from the calling thread, bounded by
// runtimeMaxThreads(), and switches the runtime's dynamic adjustment off. A count of 0 (F 206 0 or
// no F 206) selects the serial code paths; the runtime then gets one thread. A computation calls it
// with m.par.NoThreads on its own thread before it starts, since a setting made on the thread that
// read "control" does not carry over to another thread.
void applyThreadCount(int threads);

// The partitions of a parallel loop: the thread count of F 206, or 1 (the serial form) when that
// count is 0 or the loop's own serial switch is set.
inline int threadParts(int threads, bool serial = false) { return threads > 0 && !serial ? threads : 1; }

}  // namespace vemto
