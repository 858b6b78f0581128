#include "core/art_map.h"

namespace morv {

void ArtMap::add(ArtRow row) {
  if (row.empty()) return;
  firstRow_.emplace(row.front(), rows_.size());  // keeps the first row of a key
  rows_.push_back(std::move(row));
}

const ArtRow* ArtMap::findRow(std::string_view key) const {
  auto found = firstRow_.find(std::string(key));
  return found == firstRow_.end() ? nullptr : &rows_[found->second];
}

}  // namespace morv
