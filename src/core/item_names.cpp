/*
 * Gives a null source one shared constant object that denies every name, so callers never have to
 * test for null.
 */
#include "core/item_names.h"

namespace morv {

namespace {

class NoItemNames final : public ItemNames {
 public:
  bool has(std::string_view) const override { return false; }
};

constexpr NoItemNames kNoItemNames;

}  // namespace

const ItemNames& awaitItemNames(const ItemNamesSource* source) {
  return source != nullptr ? source->awaitNames() : kNoItemNames;
}

}  // namespace morv
