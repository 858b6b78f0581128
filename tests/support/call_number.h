// For the libraries the tests load into the converter with LD_PRELOAD: the calls of one kind,
// numbered from 1 over every thread, and the number of the one to act at, from the environment.
#pragma once

#include <atomic>
#include <cstdlib>

namespace morv::testing {

class CallNumber {
 public:
  // `variable` names the number; without it, no call is the one. Set before any code runs, so that
  // calls made before the libraries are initialised count too.
  constexpr explicit CallNumber(const char* variable) : variable_(variable) {}

  // Counts a call: true for the one numbered so.
  bool isTheOne() { return ++calls_ == wanted(); }

 private:
  long wanted() {
    long number = wanted_.load(std::memory_order_relaxed);
    if (number < 0) {
      const char* text = std::getenv(variable_);
      number = text != nullptr ? std::atol(text) : 0;
      wanted_.store(number, std::memory_order_relaxed);
    }
    return number;
  }

  const char* variable_;
  std::atomic<long> calls_{0};
  std::atomic<long> wanted_{-1};
};

}  // namespace morv::testing
