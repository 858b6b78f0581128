// Item names given as they stand, for the tests of the parts that look items up: what the items
// stage settles in a run.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_names.h"

namespace morv::testing {

class GivenItemNames final : public ItemNames, public ItemNamesSource {
 public:
  GivenItemNames() = default;
  explicit GivenItemNames(const std::vector<std::string>& names) : names_(names.begin(), names.end()) {}
  GivenItemNames(const GivenItemNames&) = delete;
  GivenItemNames& operator=(const GivenItemNames&) = delete;

  bool has(std::string_view name) const override { return names_.find(name) != names_.end(); }
  const ItemNames& awaitNames() const override { return *this; }

 private:
  std::set<std::string, std::less<>> names_;
};

}  // namespace morv::testing
