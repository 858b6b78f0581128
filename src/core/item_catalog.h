// The names under which items.txt lists its items, kept for the events that refer to items.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morv {

class ItemCatalog {
 public:
  ItemCatalog() = default;
  // The index holds views of the names, so a copy would point into its original.
  ItemCatalog(const ItemCatalog&) = delete;
  ItemCatalog& operator=(const ItemCatalog&) = delete;

  // Replaces the catalog with the final output names, in catalog order.
  void assign(std::vector<std::string> outputNames);
  // True when some item has exactly this output name.
  bool exists(std::string_view name) const { return index_.count(name) != 0; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string_view> index_;
};

}  // namespace morv
