// The catalog of the names items.txt lists: a name is there exactly as written, among few names or
// many, and nothing is there in an empty catalog or one replaced by another.
#include "core/item_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv {
namespace {

TEST(ItemCatalogTest, ANameIsThereExactlyAsWritten) {
  ItemCatalog catalog;
  EXPECT_FALSE(catalog.exists(""));
  EXPECT_FALSE(catalog.exists("Arrow"));

  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i)
    names.push_back(i % 3 == 0 ? "Arrow|" + std::to_string(i) : "Bolt " + std::to_string(i));
  names.push_back("");
  names.push_back("Arrow|0");  // a name held twice
  catalog.assign(names);
  EXPECT_EQ(catalog.names(), names);
  for (const std::string& name : names) EXPECT_TRUE(catalog.exists(name)) << name;
  for (const char* absent : {"Arrow", "Arrow|1", "arrow|0", "Arrow|0 ", "Bolt 0", "Bolt 5000", "|"})
    EXPECT_FALSE(catalog.exists(absent)) << absent;

  catalog.assign({"Shield"});
  EXPECT_TRUE(catalog.exists("Shield"));
  EXPECT_FALSE(catalog.exists("Arrow|0"));
  EXPECT_FALSE(catalog.exists(""));
}

}  // namespace
}  // namespace morv
