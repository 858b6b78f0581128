// Loaded into the converter with LD_PRELOAD by the tests: counts the threads the process has at
// once, the main one included, through every pthread_create, and writes the most it ever had to
// the file that MORV_THREAD_PEAK names when the process ends. A thread counts from just before it
// is created until its start routine returns (or the thread exits or is cancelled), so that no
// moment of it goes uncounted: the peak is exact, never a sample that can miss it.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> live{1};
std::atomic<int> peak{1};

struct Start {
  void* (*routine)(void*);
  void* argument;
};

void counted() {
  const int now = live.fetch_add(1) + 1;
  for (int seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
  }
}

void* run(void* start) {
  const Start own = *static_cast<Start*>(start);
  delete static_cast<Start*>(start);
  // Gone when the routine returns, and when the thread exits or is cancelled, which unwind.
  struct Gone {
    ~Gone() { live.fetch_sub(1); }
  } gone;
  return own.routine(own.argument);
}

__attribute__((destructor)) void writePeak() {
  const char* path = std::getenv("MORV_THREAD_PEAK");
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%d\n", peak.load());
    std::fclose(file);
  }
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  counted();
  Start* start = new Start{routine, argument};
  const int error = create(thread, attributes, run, start);
  if (error != 0) {
    live.fetch_sub(1);
    delete start;
  }
  return error;
}
