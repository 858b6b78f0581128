// Processor time, for tests of how time grows: it leaves out the time the thread waits for the
// processor on a busy machine.
#pragma once

#include <time.h>

namespace morv::testing {

// The processor time the calling thread spends in `work`.
template <typename Work>
double threadCpuSeconds(Work&& work) {
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  work();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) +
         1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
}

}  // namespace morv::testing
