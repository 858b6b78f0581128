// The full parse: the design's tokens (lexer.h) read one by one into a tree (tree.h), with an
// explicit stack of open containers, so deep input never reaches the machine stack. It reads a
// whole file into a Document's tree, and a part that the fast path could not build (part_tree.h)
// into the part's tree.
//
// Reading a whole file kept in parts, it keeps the sections of the root (its objects and arrays,
// "monsters", "items", "global", ...) and the elements of its "levels" array apart: each is read
// through (read_through.h), or, where the read-through gives up, by the parse itself in its second
// mode, which reads with every check and count and builds no node; either way only the part's place
// goes into the index of parts. The parse guarantees the same status, error line, progress lines,
// release dots and tree (a part kept apart standing for the tree parsed for it) whichever way it
// reads: whole, in parts, with or without the read-ahead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/input_bytes.h"
#include "json/lexer.h"
#include "json/parts_found.h"
#include "json/read_through.h"
#include "json/tree.h"

namespace morv::json {

// What a design file with CR LF line ends calls for.
inline constexpr std::string_view kCrLfAdvice =
    "The design file has CR LF line ends, but the design tool writes LF line ends: save the file with LF "
    "line ends, with no other program on Linux or macOS by sed -i 's/\\r$//' FILE, in Windows PowerShell by "
    "(Get-Content FILE -Raw).Replace(\"`r`n\", \"`n\") | Set-Content -NoNewline FILE, and run the conversion "
    "again.";

inline constexpr std::string_view kByteOrderMarkAdvice =
    "The design file starts with a byte-order mark (the bytes EF BB BF that some Windows editors write "
    "before "
    "the text), which the design tool does not write: save it as UTF-8 without a byte-order mark (in "
    "Notepad: "
    "Save As, Encoding \"UTF-8\", not \"UTF-8 with BOM\") and run the conversion again.";

// What a stop inside a member of the root lost with it: the member and all that follows it in the
// file are not in the tree. For the "levels" array, the ids of the levels read whole before the
// stop, which are lost with it.
struct LostSection {
  std::string section;  // the member's name
  int32_t line = 0;     // of its opening bracket or brace
  bool levels = false;  // the member is the array of the levels
  std::vector<std::string> levelIds;
};

// The lists freed in the run, counted on the console: a dot for every thousandth, a line end after
// every forty-thousandth. A part's tree, parsed on the thread that converts it, counts on none.
class FreedLists {
 public:
  explicit FreedLists(Console* console) : console_(console) {}
  void count(uint64_t lists);

 private:
  Console* console_;
  uint64_t freed_ = 0;
};

class Parser {
 public:
  // How a whole file is read in parts: where the parts go, the file whose pages of a part read
  // through are given back, the read-ahead (or null), the elements of a group of an array section
  // (0: no groups), and who is told of the parts read (or null).
  struct InParts {
    PartIndex& parts;
    const InputBytes& input;
    ReadAhead* ahead;
    size_t groupElements;
    PartsFound* found;
  };

  // Reads the `size` bytes at `data` into `tree` (whose side buffer takes the texts with
  // backslashes), printing progress lines on `console` when there is one; the lists it frees are
  // counted on `freed`.
  Parser(Tree& tree, const char* data, size_t size, Console* console, Limits limits, FreedLists& freed);

  // Reads the whole file into the tree, which holds only its root, and gives the status code; with
  // `inParts`, the root's sections and levels are kept apart. A structural error (no opening brace,
  // a missing separator, nesting too deep) throws SilentAbort after storing its error text.
  int32_t parseFile(const InParts* inParts);
  // Reads the part of `kind` from after its opening bracket at `begin`, on line `line`, into the
  // tree, reset for it (its root open): whether it was read to its closing bracket without a stop.
  bool parsePart(size_t begin, uint32_t line, Kind kind);
  const Lexer& lexer() const { return lexer_; }

  int32_t status() const { return status_; }
  int32_t errorLine() const { return errorLine_; }
  int32_t faultLine() const { return faultLine_ != 0 ? faultLine_ : errorLine_; }
  const std::optional<LostSection>& lost() const { return lost_; }
  bool crLfLineEnds() const { return crLf_; }
  // The lists of the tree the parse left, for the release dots.
  uint64_t liveLists() const { return liveLists_; }
  std::string stopDescription() const;
  std::string stopAdvice() const;

 private:
  enum class State { kMemberOrEnd, kElementOrEnd, kAfterChild, kDone };
  // An open container. While a part kept apart is read, the containers inside it have no node.
  struct Frame {
    Tree::Open open;
    uint64_t containersBefore;
    int32_t listLine;
    Kind kind;
  };

  // The next token of the lexer; at a stop of it, the status is set.
  Token readToken();
  // readToken() where `expected` is the likely next byte (see Lexer::nextLikely).
  Token readTokenLikely(char expected, Token likely);
  void setStatus(int32_t code);
  int32_t lineOfFault() const;
  [[noreturn]] void structuralError(std::string text, std::string advice);
  [[noreturn]] void nestedTooDeep();
  int32_t stopParse();
  void dropOpenContainers();
  void countNode();
  NodeId addNode(TextRef name, Kind kind);
  void openContainer(TextRef name, Kind kind);
  void openApart(TextRef name, Kind kind, bool section);
  template <bool kApart>
  bool closeContainer();
  void closeApart();
  bool skimApart(Kind kind);
  template <bool kApart>
  State startValue(Token first, TextRef name);
  template <bool kApart>
  State read(State state);
  int32_t run(State state);
  std::string describeToken(Token token, TextRef text) const;

  Tree& tree_;
  const char* const bytes_;
  const size_t size_;
  const Limits limits_;
  FreedLists& freed_;
  Lexer lexer_;
  const InParts* inParts_ = nullptr;
  int32_t status_ = kOk;
  int32_t errorLine_ = 0;
  int32_t faultLine_ = 0;

  TextRef stopName_;  // the member name that lacked its colon
  bool stopAtFirstRootMember_ = false;
  bool crLf_ = false;

  std::vector<Frame> frames_;
  uint64_t containers_ = 0;       // lists created
  uint64_t liveLists_ = 0;        // lists that belong to the kept tree
  uint64_t nodesApart_ = 0;       // nodes read inside the parts kept apart
  NodeId levelsArray_ = kNoNode;  // the array whose object elements are kept apart
  std::optional<LostSection> lost_;
  bool levelsSeen_ = false;  // whether the root has had a member named "levels"
};

}  // namespace morv::json
