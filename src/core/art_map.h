// The art map: rows of texts read from MORVArtMap.txt. Field 0 of a row is a source art name; what
// the further fields mean belongs to whoever looks the name up.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morv {

using ArtRow = std::vector<std::string>;

class ArtMap {
 public:
  void add(ArtRow row);
  // The first row whose field 0 equals the key byte for byte, or null.
  const ArtRow* findRow(std::string_view key) const;
  const std::vector<ArtRow>& rows() const { return rows_; }

 private:
  std::vector<ArtRow> rows_;
  std::unordered_map<std::string, size_t> firstRow_;
};

}  // namespace morv
