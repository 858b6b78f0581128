// The writer of the level files and the global data file. It lays the document out itself: three
// spaces of indentation per level, a line end before every member and element, a comma right after
// each value that another follows, no blanks around the colon. Every scalar is written as a quoted
// text. With line breaks off, members follow each other on one line.
//
// Commas, line ends and indentation are decided in one place (prefix(), before every value); no
// caller writes them itself.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/output.h"
#include "core/words.h"
#include "json/names.h"

namespace morv::json {

// Whether a character of a quoted text is written with a backslash before it.
inline bool needsEscape(char c) {
  return c == '"' || c == '\\';
}

// The position of the first character of `text` from `from` on that needs escaping, or its size:
// eight bytes at a time.
inline size_t escapeAt(std::string_view text, size_t from) {
  const char* data = text.data();
  size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    const uint64_t word = words::load(data + i);
    const uint64_t mask = words::bytesEqual(word, '"') | words::bytesEqual(word, '\\');
    if (mask != 0) return i + words::firstFlagged(mask);
  }
  while (i < text.size() && !needsEscape(data[i])) ++i;
  return i;
}

// Hands `emit` the pieces of `text` as they are written between quotes: the runs between the
// characters that need escaping, and those characters each preceded by a backslash (side by side
// ones in one piece). The writer's texts and the bulk-written map cells are escaped by it alike.
template <typename Emit>
void emitEscaped(std::string_view text, Emit&& emit) {
  size_t run = 0;
  for (size_t i = escapeAt(text, 0); i < text.size(); i = escapeAt(text, i)) {
    emit(text.substr(run, i - run));
    char escaped[64];
    size_t laid = 0;
    for (; i < text.size() && laid < sizeof escaped && needsEscape(text[i]); ++i) {
      escaped[laid++] = '\\';
      escaped[laid++] = text[i];
    }
    emit(std::string_view(escaped, laid));
    run = i;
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

  // Containers. An object without a key is the document's top object, or the next element of the
  // array being written (openElement() says so at the call).
  void openObject(Key name = Key::none());
  void openElement() { openObject(Key::none()); }
  void openArray(Key name);
  void closeObject();
  void closeArray();
  int32_t depth() const { return depth_; }
  bool lineBreaks() const { return lineBreaks_; }

  // Member writers; with Key::none() each writes the next element of an array instead.
  void text(Key name, std::string_view value);
  void element(std::string_view value) { text(Key::none(), value); }
  void textIfNotEmpty(Key name, std::string_view value);
  void int32(Key name, int32_t value);
  void uint8(Key name, uint8_t value);
  void uint16(Key name, uint16_t value);
  void uint32(Key name, uint32_t value);
  void int64(Key name, int64_t value);
  void real(Key name, double value);
  void truth(Key name, int64_t value);
  // The table entry at `index`; leaves the member out entirely when the index, taken as unsigned,
  // is not inside the table. Takes the index in whatever integer or enumeration type the record
  // holds it.
  template <typename Index>
  requires std::integral<Index> || std::is_enum_v<Index>
  void enumeration(Key name, Index index, names::Table table) {
    static_assert(sizeof(Index) <= 4);
    enumerationAt(name, static_cast<uint32_t>(index), table);
  }
  void dice(Key name, int32_t count, int32_t sides, int32_t bonus);
  // Unquoted numbers as a bracketed list on one line.
  void intList(Key name, std::span<const int32_t> values);
  void pair(Key name, int32_t x, int32_t y) {
    const int32_t values[2] = {x, y};
    intList(name, values);
  }
  // The names of the set bits, lowest first, unquoted, as a bracketed list on one line.
  template <std::unsigned_integral Bits>
  void bitSet(Key name, Bits bits, names::Table table) {
    static_assert(sizeof(Bits) <= 4);
    bitSetOf(name, static_cast<uint32_t>(bits), table);
  }

  // An object on one line: its key starts a line as any member's does, then `members` write the
  // object's members on that line, and after the closing brace the line breaks are as they were.
  template <typename Members>
  void compactObject(Key name, Members&& members) {
    openObject(name);
    onOneLine([&] {
      members();
      closeObject();
    });
  }
  // The same as the next element of an array.
  template <typename Members>
  void compactElement(Members&& members) {
    compactObject(Key::none(), members);
  }
  // Members that stay on the line where they start: the first follows the opening brace or the
  // member before it on its line, each further one follows it there.
  template <typename Members>
  void sameLine(Members&& members) {
    onOneLine(members);
  }

  // The one fast path: members of the innermost object laid out by the caller in bulk (the cells
  // of a map grid). The bytes go out as they are and count as `members` members (for the
  // separators and the closing line that follow). memberLineStart(n) gives the caller the bytes
  // the writer puts before a member (not the first) that starts a line n levels below the current
  // depth.
  void rawMembers(std::string_view bytes, int32_t members);
  std::string memberLineStart(int32_t deeper) const;

 private:
  template <typename Body>
  void onOneLine(Body&& body) {
    const bool lineBreaks = lineBreaks_;
    lineBreaks_ = false;
    body();
    lineBreaks_ = lineBreaks;
  }
  // What stands before every value: the comma when the container already holds one, the line end
  // and indentation when line breaks are on (not before the document's top object), then the key
  // unless it is Key::none(). No other routine places a separator.
  void prefix(Key name);
  void writeEscaped(std::string_view text);
  void writeQuoted(std::string_view text);
  void indent();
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
