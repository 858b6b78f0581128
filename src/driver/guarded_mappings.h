// The design file's mappings that the platform layer's fault handler guards: a read that the file
// behind a mapping can no longer fill (the file cut short, its disk gone) is given zeros instead of
// ending the process, and the mapping is marked, so that the reader stops with "Design file changed
// while it was read". A fault handler reaches no context, so the mappings are in this one table of
// the process; a mapping made when the table is full is not guarded.
#pragma once

#include <atomic>
#include <cstddef>

namespace morv::platform {

struct GuardedMapping {
  enum State : int {
    kMapped,     // the file's bytes
    kReplacing,  // zeros being put in their place
    kZeros,      // zeros from some page on: the file was found cut short
    kLost,       // the zeros could not be had
  };
  std::atomic<char*> base{nullptr};
  std::atomic<size_t> size{0};
  std::atomic<int> state{kMapped};
};

inline GuardedMapping guardedMappings[8];

// A free slot of the table taken for the mapping at `base`; null when the table is full.
inline GuardedMapping* guardMapping(char* base, size_t size) {
  for (GuardedMapping& slot : guardedMappings) {
    char* empty = nullptr;
    if (slot.base.load() == nullptr && slot.size.load() == 0 &&
        slot.base.compare_exchange_strong(empty, base)) {
      slot.state.store(GuardedMapping::kMapped);
      slot.size.store(size);
      return &slot;
    }
  }
  return nullptr;
}

// Gives the slot back before its mapping goes; the state it was left in.
inline int releaseGuard(GuardedMapping* slot) {
  if (slot == nullptr) return GuardedMapping::kMapped;
  const int state = slot->state.load();
  slot->size.store(0);
  slot->base.store(nullptr);
  return state;
}

// The guarded mapping that holds `address`, or null.
inline GuardedMapping* guardOf(const char* address) {
  for (GuardedMapping& mapping : guardedMappings) {
    char* base = mapping.base.load();
    if (base != nullptr && address >= base && address < base + mapping.size.load()) return &mapping;
  }
  return nullptr;
}

}  // namespace morv::platform
