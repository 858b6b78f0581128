// A cursor reads the parsed design through a position of its own: the node whose members are
// looked up and whose elements are stepped through, the current element, the stack of containers
// entered, and the quiet flag. Cursors share the document and never own it. A cursor that enters a
// section the document keeps apart goes on in the section's tree, which it and its copies share,
// and which is given back when the last of them has left it.
//
// A member that is looked for and not found is reported ("Cannot find data named ...") with the
// line of the object in which it was looked for, unless the cursor is quiet; the getter then gives
// its default and the conversion goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/output.h"
#include "json/document.h"
#include "json/names.h"

namespace morv::json {

class Cursor {
 public:
  // A cursor on the root object of `document` (a Document's tree, or a part's). Reports go to the
  // console and to `reportLog`.
  Cursor(const Tree& document, OutputSink* reportLog);

  // A new cursor at the same position, with the same container stack, and not quiet.
  Cursor copy() const;
  // A quiet cursor on `tree` inside its `element`, as one that has just entered it, with no container
  // to leave to; it reports where this cursor does.
  Cursor inside(const Tree& tree, NodeId element) const;
  // Sends this cursor's reports (and those of its copies) to `console` and `log` instead: a level
  // converted beside others reports into buffers of its own, handed on in level order.
  void redirectReports(Console& console, OutputSink* log) {
    console_ = &console;
    reportLog_ = log;
  }
  OutputSink* reportLog() const { return reportLog_; }
  // The console the cursor's reports go to.
  Console& console() const { return *console_; }
  Cursor(Cursor&&) = default;
  Cursor& operator=(Cursor&&) = default;

  // Navigation.
  void rewind();
  void setQuiet() { quiet_ = true; }
  bool quiet() const { return quiet_; }
  NodeId findMember(std::string_view name);
  void report(std::string_view message);
  // A report of the value `value` of the member `member` that could not be converted: the report
  // is at the object's line, and says the member's own line and the value.
  void reportValue(std::string_view message, std::string_view member, std::string_view value);
  bool next();
  bool enterObject(std::string_view name);
  // Enters the object member that is the `occurrence`-th (counted from 0) of the members named
  // `name`; one that is not there is reported as an absent member is.
  bool enterObject(std::string_view name, size_t occurrence);
  bool enterArray(std::string_view name);
  // Enters the array member `name` as enterArray does, but an array section that the document has in
  // groups of elements is not parsed whole: the cursor is on its node, and its elements are read
  // group by group, each through a GroupTree.
  bool enterArrayInGroups(std::string_view name);
  // The groups of the array entered in groups, else 0.
  size_t groupCount() const { return document_->groupCount(container_); }
  void enterElement();
  void leave();
  // The place of the current element: the line of its opening brace or bracket, else its own line.
  int32_t elementLine() const;
  // The place of the member `name` of the container as elementLine() gives it, 0 when absent.
  int32_t memberLine(std::string_view name) const;
  // The place of a node of the container's tree, as elementLine() gives it for an element.
  int32_t nodeLine(NodeId node) const;
  // The member `name` of the container, looked up without a report, or kNoNode.
  NodeId peek(std::string_view name) const;
  int32_t reportLine() const;
  // How many containers the cursor has entered and not left.
  size_t depth() const { return stack_.size(); }

  // Steps through the elements of the array the cursor has entered, quiet before every step (so
  // the end of the array is an ordinary end, and the cursor stays quiet). Each element, which must
  // be an object, is entered; `perElement(*this)` reads it; then it is left. An array that was
  // looked for and not found is a walk over nothing.
  template <typename PerElement>
  void forEachElement(PerElement&& perElement) {
    for (;;) {
      setQuiet();
      if (!next()) return;
      enterElement();
      perElement(*this);
      leave();
    }
  }
  // Enters the array member `name` (reported when absent, unless quiet), walks it as
  // forEachElement does and leaves it. Gives false when the member is absent.
  template <typename PerElement>
  bool walkArray(std::string_view name, PerElement&& perElement) {
    if (!enterArray(name)) return false;
    forEachElement(perElement);
    leave();
    return true;
  }

  NodeId container() const { return container_; }
  NodeId element() const { return element_; }
  // The tree the cursor reads: the whole document's, or that of the part it is in.
  const Tree& document() const { return *document_; }
  int32_t status() const { return status_; }

  // Getters. Each looks the member up with findMember. Those that return a value give the empty
  // text, 0 or false for an absent member. Those that fill a field say by their name what they do
  // with it when the member is absent: ...OrEmpty empties it, ...OrZero sets it to 0 (also for a
  // text no table entry has), ...IfPresent leaves it as it was; each gives whether the member was
  // there (and, for enumerationOrZero, its text in the table).
  std::string_view text(std::string_view name);
  bool textOrEmpty(std::string_view name, std::string& out);
  bool textIfPresent(std::string_view name, std::string& out);
  std::string_view yesNo(std::string_view name);
  int32_t integer(std::string_view name);
  // The leading integer in the field's width (a 16- or 8-bit field keeps the low bits).
  template <typename Int>
  bool integerIfPresent(std::string_view name, Int& out) {
    static_assert(std::is_integral_v<Int> && sizeof(Int) <= 4);
    NodeId member = findMember(name);
    if (member == kNoNode) return false;
    out = static_cast<Int>(leadingInt32(document_->value(member)));
    return true;
  }
  bool int64IfPresent(std::string_view name, int64_t& out);
  double floating(std::string_view name);
  bool truth(std::string_view name);
  int32_t lenientFlag(std::string_view name);
  uint8_t strictFlag(std::string_view name);
  bool enumerationOrZero(std::string_view name, names::Table table, int32_t& out);
  bool enumerationOrZero(std::string_view name, names::Table table, uint8_t& out);
  // The text member `name` (an absent one reads as the empty text) matched against `words`: the
  // value of the first word it matches, else `fallback`. A text that matches no word, the empty text
  // of an absent member included, is reported with `unknown` when that is not empty.
  int32_t compared(std::string_view name, names::Words words, int32_t fallback, std::string_view unknown = {},
                   names::Match match = names::Match::kWhole);
  uint32_t bitSet(std::string_view arrayName, names::Table table);
  uint8_t bitSetByte(std::string_view arrayName, names::Table table);
  bool integerArray(std::string_view name, std::span<int32_t> destination);

  // How value texts become numbers: white space, a sign and decimal digits as C's strtol reads them
  // in the C locale, saturating at the type's range; no digits give 0.
  static int32_t leadingInt32(std::string_view text);
  static int64_t leadingInt64(std::string_view text);
  static double leadingDouble(std::string_view text);
  // What truth() makes of a value text: "false", "true", else a leading integer that is not 0.
  static bool truthOf(std::string_view text);
  // The digit walk of integer arrays: up to the first comma, '-' flips the sign, every other
  // character c adds c - 48 to ten times the number, in 32-bit wrap-around arithmetic.
  static int32_t digitWalk(std::string_view text);

 private:
  struct Section;
  static constexpr size_t kNoSection = static_cast<size_t>(-1);

  friend class GroupTree;
  Cursor() = default;
  [[noreturn]] void silentAbort(int32_t status, std::string text);
  // The stop for a node of the wrong kind, or too short: at the node's own place, with `advice`.
  [[noreturn]] void wrongKind(int32_t status, std::string text, NodeId node, std::string advice);
  std::string_view kindName(NodeId node) const;
  // Goes on in the tree of the container just entered, when it is a section kept apart.
  void enterApart();

  const Tree* document_ = nullptr;
  Console* console_ = nullptr;  // the document's console unless redirected
  OutputSink* reportLog_ = nullptr;
  NodeId container_ = 0;
  NodeId element_ = kNoNode;
  // Whether a step goes on from the current element to the one after it: true when the element
  // belongs to the container (it was stepped to, or just left); false once the cursor has entered
  // something, or looked for an array that is absent, so that such a walk visits nothing.
  bool stepsOn_ = false;
  std::vector<NodeId> stack_;
  bool quiet_ = false;
  int32_t status_ = kOk;
  // The section kept apart whose tree the cursor is in, and the depth of the stack at its root
  // (kNoSection for a cursor that was made inside it and never leaves it).
  std::shared_ptr<const Section> section_;
  size_t sectionDepth_ = kNoSection;
};

}  // namespace morv::json
