// A strict JSON reader for the tests of what the converter writes for tools: it takes exactly the
// JSON of RFC 8259, in UTF-8, and nothing more, so a line it reads is a line any JSON parser reads.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morv::testing {

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's value, in UTF-8
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in their order

  bool isNull() const { return type == Type::kNull; }
  // The member `name`, or a null value when there is none.
  const JsonValue& operator[](std::string_view name) const;
  std::vector<std::string> names() const;
};

// The value of `text`, which must be one JSON value with nothing but white space around it. False
// with the reason in `error` when it is not.
bool parseJson(std::string_view text, JsonValue& value, std::string& error);

}  // namespace morv::testing
