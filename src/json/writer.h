// The writer of the level files and the global data file. It lays the document out itself: three
// spaces of indentation per level, a line end before every member and element, a comma right after
// each value that another follows, no blanks around the colon. Every scalar is written as a quoted
// text. With line breaks off, members follow each other on one line.
//
// Commas, line ends and indentation are decided in one place (key and elementSeparator); no caller
// writes them itself.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/output.h"
#include "json/names.h"

namespace morv::json {

// Whether a character of a quoted text is written with a backslash before it.
inline bool needsEscape(char c) {
  return c == '"' || c == '\\';
}

// Hands `emit` the pieces of `text` as they are written between quotes: the runs between the
// characters that need escaping, each such character preceded by a backslash. The writer's texts
// and the bulk-written map cells are escaped by it alike.
template <typename Emit>
void emitEscaped(std::string_view text, Emit&& emit) {
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (needsEscape(text[i])) {
      emit(text.substr(run, i - run));
      emit(std::string_view("\\", 1));
      run = i;  // the character itself follows with the next run
    }
  }
  emit(text.substr(run));
}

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
  // Members laid out by the caller, for output written in bulk: the bytes go out as they are and
  // count as `members` members of the innermost container (for the separators and the closing line
  // that follow).
  void rawMembers(std::string_view bytes, int32_t members);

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
  // The table entry at `index`; leaves the member out entirely when the index, taken as unsigned,
  // is not inside the table. Takes the index in whatever integer type the record holds it.
  template <std::integral Index>
  void enumeration(Key name, Index index, names::Table table) {
    static_assert(sizeof(Index) <= 4);
    enumerationAt(name, static_cast<uint32_t>(index), table);
  }
  void dice(Key name, int32_t count, int32_t sides, int32_t bonus);
  void intList(Key name, std::span<const int32_t> values);
  void pair(Key name, int32_t x, int32_t y) {
    const int32_t values[2] = {x, y};
    intList(name, values);
  }
  // The names of the set bits, lowest first, as a bracketed list on one line; the line breaks are
  // as they were before.
  template <std::unsigned_integral Bits>
  void bitSet(Key name, Bits bits, names::Table table) {
    static_assert(sizeof(Bits) <= 4);
    bitSetOf(name, static_cast<uint32_t>(bits), table);
  }
  void byteString(Key name, std::span<const uint8_t> bytes);

  // An object on one line: its key starts a line as any member's does, then `members` write the
  // object's members with line breaks off, and after the closing brace the line breaks are as they
  // were before.
  template <typename Members>
  void compactObject(Key name, Members&& members) {
    openObject(name);
    compactBody(members);
  }
  // The same as the next element of an array.
  template <typename Members>
  void compactElement(Members&& members) {
    elementSeparator();
    openObject();
    compactBody(members);
  }

 private:
  template <typename Members>
  void compactBody(Members& members) {
    const bool lineBreaks = lineBreaks_;
    lineBreaks_ = false;
    members();
    closeObject();
    lineBreaks_ = lineBreaks;
  }
  void enumerationAt(Key name, uint32_t index, names::Table table);
  void bitSetOf(Key name, uint32_t bits, names::Table table);
  int32_t& count();
  void close(char bracket);
  // Digits (at most 30) between quotes, written at once.
  void quotedNumber(std::string_view digits);

  OutputSink& out_;
  int32_t depth_ = 0;
  bool lineBreaks_ = true;
  std::vector<int32_t> counts_;
};

}  // namespace morv::json
