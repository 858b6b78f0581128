// Loaded into the converter with LD_PRELOAD by the tests: the file MORV_CUT_PATH is cut to
// MORV_CUT_LENGTH bytes at the call numbered MORV_CUT_AT (counted from 1 over every thread) of those
// that give pages back, or open, write (but for the console) or close a file; a moment of the run that
// the test chooses, for another program cutting the design file short during the run.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "call_number.h"

namespace {

constinit morv::testing::CallNumber calls("MORV_CUT_AT");

void count() {
  if (!calls.isTheOne()) return;
  const char* path = std::getenv("MORV_CUT_PATH");
  const char* length = std::getenv("MORV_CUT_LENGTH");
  if (path != nullptr && length != nullptr && truncate(path, std::atoll(length)) != 0) std::abort();
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int madvise(void* address, size_t length, int advice) {
  static const auto real = next<int (*)(void*, size_t, int)>("madvise");
  count();
  return real(address, length, advice);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
  static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
  count();
  return real(path, mode);
}

extern "C" size_t fwrite(const void* bytes, size_t size, size_t count, FILE* file) {
  static const auto real = next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (file != stdout && file != stderr) ::count();  // the console's lines are no moments of a file
  return real(bytes, size, count, file);
}

extern "C" int fclose(FILE* file) {
  static const auto real = next<int (*)(FILE*)>("fclose");
  count();
  return real(file);
}
