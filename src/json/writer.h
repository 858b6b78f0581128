// The writer of the level files and the global data file. It lays the document out itself: three
// spaces of indentation per level, a line end before every member and element, a comma right after
// each value that another follows, no blanks around the colon. Every scalar is written as a quoted
// text. With line breaks off, members follow each other on one line.
//
// Commas, line ends and indentation are decided in one place (key and elementSeparator); no caller
// writes them itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/output.h"
#include "json/names.h"

namespace morv::json {

// The name of a member; Key::none() writes no key at all (for values written as array elements).
class Key {
 public:
  Key(const char* name) : name_(name) {}         // NOLINT(google-explicit-constructor)
  Key(std::string_view name) : name_(name) {}    // NOLINT(google-explicit-constructor)
  Key(const std::string& name) : name_(name) {}  // NOLINT(google-explicit-constructor)
  static Key none() { return Key(); }
  bool given() const { return given_; }
  std::string_view name() const { return name_; }

 private:
  Key() : given_(false) {}
  std::string_view name_;
  bool given_ = true;
};

class Writer {
 public:
  explicit Writer(OutputSink& out) : out_(out) {}

  // Layout primitives.
  void setLineBreaks(bool on) { lineBreaks_ = on; }
  bool lineBreaks() const { return lineBreaks_; }
  void writeEscaped(std::string_view text);
  void writeQuoted(std::string_view text);
  void indent();
  void key(Key name);
  void elementSeparator();
  void openObject();
  void openObject(Key name);
  void openArray(Key name);
  void closeObject();
  void closeArray();
  int32_t depth() const { return depth_; }

  // Member writers; each starts with key(name).
  void text(Key name, std::string_view value);
  void textIfNotEmpty(Key name, std::string_view value);
  void int32(Key name, int32_t value);
  void uint8(Key name, uint8_t value);
  void uint16(Key name, uint16_t value);
  void uint32(Key name, uint32_t value);
  void int64(Key name, int64_t value);
  void real(Key name, double value);
  void truth(Key name, int64_t value);
  // Leaves the member out entirely when the index, taken as unsigned, is not inside the table.
  void enumeration(Key name, uint32_t index, names::Table table);
  void enumeration(Key name, uint8_t index, names::Table table) {
    enumeration(name, static_cast<uint32_t>(index), table);
  }
  void dice(Key name, int32_t count, int32_t sides, int32_t bonus);
  void intList(Key name, std::span<const int32_t> values);
  void pair(Key name, int32_t x, int32_t y) {
    const int32_t values[2] = {x, y};
    intList(name, values);
  }
  void bitSet(Key name, uint32_t bits, names::Table table);
  void bitSet(Key name, uint8_t bits, names::Table table) {
    bitSet(name, static_cast<uint32_t>(bits), table);
  }
  void byteString(Key name, std::span<const uint8_t> bytes);

 private:
  int32_t& count();
  void close(char bracket);

  OutputSink& out_;
  int32_t depth_ = 0;
  bool lineBreaks_ = true;
  std::vector<int32_t> counts_;
};

}  // namespace morv::json
