#include "core/item_catalog.h"

namespace morv {

void ItemCatalog::assign(std::vector<std::string> outputNames) {
  index_.clear();
  names_ = std::move(outputNames);
  index_.reserve(names_.size());
  for (const std::string& name : names_) index_.insert(name);
}

}  // namespace morv
