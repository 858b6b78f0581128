/*
 * Walks a parsed document and turns its member texts into numbers, flags, enumerations and bit
 * sets. The position is a container, in which names are looked up, and a current element, from
 * which next() steps on; entering pushes the container on a stack and leave() pops it. A section
 * kept apart has a tree of its own, which replaces the whole tree as long as the cursor is inside.
 * Absent members are reported unless the cursor is quiet and yield a default, while a member of
 * the wrong kind ends the read with a SilentAbort.
 */
#include "json/cursor.h"

#include <cstdlib>
#include <limits>

#include "core/abort.h"
#include "core/text.h"

namespace morv::json {

namespace {

// Spelled out rather than taken from isspace, whose answer depends on the locale.
bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtol's reading in base 10, saturated at [low, high].
template <typename Int>
Int leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  using Wide = std::make_unsigned_t<Int>;
  // The negative range reaches one further: for int32_t the limit is 2147483648 after a minus and
  // 2147483647 otherwise.
  const Wide limit =
      negative ? Wide(Wide(std::numeric_limits<Int>::max()) + 1) : Wide(std::numeric_limits<Int>::max());
  Wide value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    Wide digit = static_cast<Wide>(text[i] - '0');
    // Tests before multiplying, so value never wraps. With limit 2147483647 and value 214748364, a
    // digit 7 gives (2147483640) / 10 = 214748364 and passes; a digit 8 gives 214748363 and
    // saturates.
    if (saturated || value > (limit - digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 + digit;
  }
  if (saturated) value = limit;
  // Negated as unsigned, since the lowest value has no positive counterpart in Int.
  if (negative) return static_cast<Int>(Wide(0) - value);
  return static_cast<Int>(value);
}

}  // namespace

// Text without leading digits gives 0, and what follows the digits is ignored: "12abc" gives 12.
int32_t Cursor::leadingInt32(std::string_view text) {
  return leadingInteger<int32_t>(text);
}
int64_t Cursor::leadingInt64(std::string_view text) {
  return leadingInteger<int64_t>(text);
}

double Cursor::leadingDouble(std::string_view text) {
  std::string terminated(text);  // strtod needs the terminating NUL; an inner NUL ends the number
  return std::strtod(terminated.c_str(), nullptr);
}

// Reads one number up to a comma, so "12,7" gives 12. A minus flips the sign wherever it stands:
// "--5" gives 5. Nothing is skipped or refused: any other character counts as its code less 48, so
// " 5" gives -16 * 10 + 5 = -155. The unsigned arithmetic wraps where signed arithmetic would be
// undefined.
int32_t Cursor::digitWalk(std::string_view text) {
  uint32_t number = 0;
  uint32_t sign = 1;
  for (char c : text) {
    if (c == ',') break;
    if (c == '-') {
      sign = 0u - sign;
    } else {
      number = number * 10u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)) - 48);
    }
  }
  return static_cast<int32_t>(number * sign);
}

// The tree of a section kept apart, parsed when a cursor enters it and given back when the last
// cursor inside it is gone.
struct Cursor::Section {
  // Keeps a reference to the whole document, which must therefore outlive every cursor still
  // holding the section.
  Section(const Document& whole, NodeId member)
      : whole(whole), member(member), tree(whole.takeApart(member)) {}
  ~Section() { whole.giveBack(member, std::move(tree)); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  const Document& whole;
  const NodeId member;
  std::unique_ptr<Tree> tree;
};

Cursor::Cursor(const Tree& document, OutputSink* reportLog)
    : document_(&document), console_(&document.whole()->console()), reportLog_(reportLog) {}

// The quiet setting and the status are not carried over. The section is shared, so its tree is
// given back only after both cursors have let go of it.
Cursor Cursor::copy() const {
  Cursor out;
  out.document_ = document_;
  out.console_ = console_;
  out.reportLog_ = reportLog_;
  out.container_ = container_;
  out.element_ = element_;
  out.stepsOn_ = stepsOn_;
  out.stack_ = stack_;
  out.section_ = section_;
  out.sectionDepth_ = sectionDepth_;
  return out;
}

// Makes a quiet cursor whose container is the element itself. Its stack starts empty, so it cannot
// leave that element.
Cursor Cursor::inside(const Tree& tree, NodeId element) const {
  Cursor out;
  out.document_ = &tree;
  out.console_ = console_;
  out.reportLog_ = reportLog_;
  out.container_ = element;
  out.element_ = element;
  out.stepsOn_ = false;
  out.quiet_ = true;
  out.section_ = section_;  // the tree holding the element stays while the new cursor is in it
  return out;
}

// Call this after the container has been pushed and its kind checked: it replaces container_ with
// the root of the section's tree and takes the stack size as the section's depth. It does nothing
// for a container that is not kept apart.
void Cursor::enterApart() {
  if (!document_->sectionApart(container_)) return;
  auto section = std::make_shared<const Section>(*document_->whole(), container_);
  // The current element stays the same node where it is the section itself; another one lies
  // outside the section's tree, where nothing inside it can step on from.
  element_ = element_ == container_ ? section->tree->root() : kNoNode;
  // Points into the tree that section_ owns from here on; dropping section_ without resetting this
  // would leave it dangling.
  document_ = section->tree.get();
  container_ = document_->root();
  section_ = std::move(section);
  sectionDepth_ = stack_.size();
}

void Cursor::rewind() {
  // A cursor made by inside() can hold a section without a depth; it goes back to the root of that
  // section's tree instead.
  if (section_ != nullptr && sectionDepth_ != kNoSection) {
    // Out of the section first; what the stack holds of the whole tree stays.
    document_ = &section_->whole;
    // Drops the containers pushed within the section, whose node ids belong to its tree.
    stack_.resize(sectionDepth_);
    section_.reset();
    sectionDepth_ = kNoSection;
  }
  container_ = document_->root();
  element_ = kNoNode;
  stepsOn_ = false;
}

int32_t Cursor::reportLine() const {
  if (document_->kind(container_) != Kind::kValue) return document_->listLine(container_);
  return document_->line(container_);
}

void Cursor::report(std::string_view message) {
  console_->report(message, reportLine(), reportLog_);
}

void Cursor::reportValue(std::string_view message, std::string_view member, std::string_view value) {
  const ReportedValue reported{memberLine(member), value};
  // An absent member has no value of its own.
  console_->report(message, reportLine(), reportLog_, reported.memberLine != 0 ? &reported : nullptr);
}

// The reads below look members up here, so this is where absence is reported; the caller still
// gets kNoNode and picks its default.
NodeId Cursor::findMember(std::string_view name) {
  NodeId member = document_->findMember(container_, name);
  if (member == kNoNode && !quiet_) report(cat("Cannot find data named ", name));
  return member;
}

void Cursor::silentAbort(int32_t status, std::string text) {
  // Set before the throw, so that the status stays on the cursor for whoever catches it.
  status_ = status;
  throw SilentAbort{reportLine(), std::move(text), {}};
}

int32_t Cursor::nodeLine(NodeId node) const {
  return document_->kind(node) != Kind::kValue ? document_->listLine(node) : document_->line(node);
}

// Differs from silentAbort in giving the line of the faulty node instead of the container, with
// advice on how to correct it.
void Cursor::wrongKind(int32_t status, std::string text, NodeId node, std::string advice) {
  status_ = status;
  throw SilentAbort{nodeLine(node), std::move(text), std::move(advice)};
}

std::string_view Cursor::kindName(NodeId node) const {
  switch (document_->kind(node)) {
    case Kind::kObject:
      return "an object";
    case Kind::kArray:
      return "an array";
    case Kind::kValue:
      break;
  }
  return "a value";
}

// Starts on an array's first element, then moves to the next sibling. An array of two gives true,
// true, false on a quiet cursor; on any other the third call throws, so a loop that runs to the
// end needs a quiet cursor.
bool Cursor::next() {
  NodeId following = kNoNode;
  if (element_ == kNoNode) {
    // Only an array has an element list to start on.
    if (document_->kind(container_) == Kind::kArray) following = document_->first(container_);
  } else if (stepsOn_) {
    following = document_->next(element_);
  }
  if (following == kNoNode) {
    if (quiet_) return false;
    silentAbort(kOk, "no further element where one was expected");
  }
  // Reached only on success: at the end of the list the element stays, and asking again finds
  // nothing again.
  element_ = following;
  stepsOn_ = true;
  return true;
}

bool Cursor::enterObject(std::string_view name) {
  return enterObject(name, 0);
}

// The occurrence counts from 0 among members of the same name: 1 enters the second one. Too few
// namesakes count as an absent member.
bool Cursor::enterObject(std::string_view name, size_t occurrence) {
  NodeId member = document_->findMember(container_, name);
  for (; member != kNoNode && occurrence > 0; --occurrence) member = document_->nextNamesake(member);
  if (member == kNoNode) {
    if (!quiet_) report(cat("Cannot find data named ", name));
    return false;
  }
  stack_.push_back(container_);
  container_ = member;
  // The element is still the one of the outer walk; without this, next() inside the object would
  // step through the outer list. leave() allows stepping again.
  stepsOn_ = false;
  if (document_->kind(member) != Kind::kObject) {
    wrongKind(kNotObject, "Expected an open Brace", member,
              cat("The member \"", name, "\" must be an object in braces, but holds ", kindName(member),
                  ": correct it."));
  }
  enterApart();
  return true;
}

bool Cursor::enterArray(std::string_view name) {
  NodeId member = findMember(name);
  if (member == kNoNode) {
    stepsOn_ = false;  // a walk over the absent array visits nothing
    return false;
  }
  stack_.push_back(container_);
  container_ = member;
  // With no current element, next() starts on the first one.
  element_ = kNoNode;
  if (document_->kind(member) != Kind::kArray) {
    wrongKind(kNotArray, "Expected an open Bracket", member,
              cat("The member \"", name, "\" must be an array in brackets, but holds ", kindName(member),
                  ": correct it."));
  }
  enterApart();
  return true;
}

// Enters a member that has groups without enterApart, so the cursor stays in the tree it is in. A
// member without groups, or an absent one, is handled by enterArray, with its report and kind
// check.
bool Cursor::enterArrayInGroups(std::string_view name) {
  const NodeId member = document_->findMember(container_, name);
  if (member == kNoNode || document_->groupCount(member) == 0) return enterArray(name);
  stack_.push_back(container_);
  container_ = member;
  element_ = kNoNode;
  return true;
}

void Cursor::enterElement() {
  // Needs a current element, so next() must have succeeded first.
  if (element_ == kNoNode) silentAbort(kNotObject, "Expected an open Brace");
  if (document_->kind(element_) != Kind::kObject) {
    // In the tree of a group of elements, counted from the section's first.
    uint64_t position = 1 + (container_ == document_->root() ? document_->elementsBefore() : 0);
    // Counts the elements ahead of the faulty one, for the message only: the third in a tree with
    // 100 elements before it is named as 103.
    for (NodeId e = document_->first(container_); e != kNoNode && e != element_; e = document_->next(e))
      ++position;
    wrongKind(kNotObject, "Expected an open Brace", element_,
              cat("Element ", num(static_cast<int64_t>(position)), " of \"", document_->name(container_),
                  "\" must be an object in braces, but is ", kindName(element_), ": correct it."));
  }
  stack_.push_back(container_);
  container_ = element_;
  stepsOn_ = false;
  enterApart();
}

// Makes the container just left the current element. An outer walk therefore resumes at the right
// sibling even when members inside its element were entered and left in between.
void Cursor::leave() {
  if (stack_.empty()) abortConversion("Import Internal Error");
  // The depth was taken after the push on entering. A section entered from the root has depth 1;
  // an object inside it raises the stack to 2, and leaving that one does not match yet.
  if (section_ != nullptr && stack_.size() == sectionDepth_) {
    // Out of a section kept apart, back in the whole tree, where the section is the current element.
    element_ = section_->member;
    // Must precede the reset, which can destroy the section and give its tree back.
    document_ = &section_->whole;
    section_.reset();
    sectionDepth_ = kNoSection;
  } else {
    element_ = container_;
  }
  container_ = stack_.back();
  stack_.pop_back();
  stepsOn_ = true;
}

int32_t Cursor::elementLine() const {
  return element_ == kNoNode ? 0 : nodeLine(element_);
}

// Gives 0 for an absent member and reports nothing, so it can serve as a test for presence.
int32_t Cursor::memberLine(std::string_view name) const {
  const NodeId member = document_->findMember(container_, name);
  return member == kNoNode ? 0 : nodeLine(member);
}

NodeId Cursor::peek(std::string_view name) const {
  return document_->findMember(container_, name);
}

// An absent member and an empty one look the same to the caller; textIfPresent tells them apart.
std::string_view Cursor::text(std::string_view name) {
  NodeId member = findMember(name);
  return member == kNoNode ? std::string_view() : document_->value(member);
}

// Clears the text when the member is absent, where textIfPresent keeps what the caller put there.
bool Cursor::textOrEmpty(std::string_view name, std::string& out) {
  NodeId member = findMember(name);
  if (member == kNoNode) {
    out.clear();
    return false;
  }
  out.assign(document_->value(member));
  return true;
}

bool Cursor::textIfPresent(std::string_view name, std::string& out) {
  NodeId member = findMember(name);
  if (member == kNoNode) return false;
  out.assign(document_->value(member));
  return true;
}

// Only the exact text "1" is yes; "true" gives "no".
std::string_view Cursor::yesNo(std::string_view name) {
  NodeId member = findMember(name);
  return member != kNoNode && document_->value(member) == "1" ? "yes" : "no";
}

int32_t Cursor::integer(std::string_view name) {
  NodeId member = findMember(name);
  return member == kNoNode ? 0 : leadingInt32(document_->value(member));
}

bool Cursor::int64IfPresent(std::string_view name, int64_t& out) {
  NodeId member = findMember(name);
  if (member == kNoNode) return false;
  out = leadingInt64(document_->value(member));
  return true;
}

double Cursor::floating(std::string_view name) {
  NodeId member = findMember(name);
  return member == kNoNode ? 0.0 : leadingDouble(document_->value(member));
}

// Words other than the two go through the number reading: "2" is true, while "yes" has no digits,
// reads as 0 and is false.
bool Cursor::truthOf(std::string_view text) {
  if (text == "false") return false;
  if (text == "true") return true;
  return leadingInt32(text) != 0;
}

bool Cursor::truth(std::string_view name) {
  NodeId member = findMember(name);
  return member != kNoNode && truthOf(document_->value(member));
}

// Whatever is not one of the three false texts counts as set, so "no" and "00" give 1.
int32_t Cursor::lenientFlag(std::string_view name) {
  NodeId member = findMember(name);
  if (member == kNoNode) return 0;
  std::string_view value = document_->value(member);
  return value == "false" || value == "0" || value.empty() ? 0 : 1;
}

// The reverse of lenientFlag: only two texts count as set, so "2" gives 0.
uint8_t Cursor::strictFlag(std::string_view name) {
  NodeId member = findMember(name);
  if (member == kNoNode) return 0;
  std::string_view value = document_->value(member);
  return value == "true" || value == "1" ? 1 : 0;
}

// Overwrites the output before the lookup, so a default set by the caller is lost. The result
// tells a match on entry 0 from no match. Texts are compared exactly, and an unknown one is not
// reported.
bool Cursor::enumerationOrZero(std::string_view name, names::Table table, int32_t& out) {
  out = 0;
  NodeId member = findMember(name);
  if (member == kNoNode) return false;
  std::string_view value = document_->value(member);
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == value) {
      out = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

bool Cursor::enumerationOrZero(std::string_view name, names::Table table, uint8_t& out) {
  int32_t index = 0;
  bool found = enumerationOrZero(name, table, index);
  out = static_cast<uint8_t>(index);
  return found;
}

// An absent member is matched as an empty text. The message for an unknown word goes out even on a
// quiet cursor; an empty message turns it off.
int32_t Cursor::compared(std::string_view name, names::Words words, int32_t fallback,
                         std::string_view unknown, names::Match match) {
  const std::string_view value = text(name);
  const names::Word* word = names::matchWord(value, words, match);
  if (word != nullptr) return word->value;
  if (!unknown.empty()) reportValue(unknown, name, value);
  return fallback;
}

uint32_t Cursor::bitSet(std::string_view arrayName, names::Table table) {
  uint32_t bits = 0;
  if (!enterArray(arrayName)) {
    // The cursor ends up quiet on this path too, so callers can rely on it whether or not the
    // array is there.
    quiet_ = true;
    return 0;
  }
  // Set after enterArray, so that an absent array can still be reported, and before the walk,
  // whose end would otherwise throw.
  quiet_ = true;
  // Entries past the 32nd have no bit, and shifting by 32 or more would be undefined.
  const size_t count = table.size() < 32 ? table.size() : 32;
  while (next()) {
    std::string_view value = document_->value(element_);
    for (size_t i = 0; i < count; ++i) {
      if (table[i] == value) {
        // Entry 3 sets the value 8. A repeated text sets the same bit again, and a text not in the
        // table is passed over.
        bits |= uint32_t{1} << i;
        break;
      }
    }
  }
  leave();
  return bits;
}

// Cuts the table to eight entries, so no bit is lost in the narrowing.
uint8_t Cursor::bitSetByte(std::string_view arrayName, names::Table table) {
  return static_cast<uint8_t>(bitSet(arrayName, table.first(table.size() < 8 ? table.size() : 8)));
}

// Reads without moving the cursor. Elements beyond the size of the destination are ignored; too
// few throw, after those present have been stored.
bool Cursor::integerArray(std::string_view name, std::span<int32_t> destination) {
  const NodeId member = findMember(name);
  if (member == kNoNode) return false;
  // A section kept apart is read in its tree, for as long as this takes.
  const Tree* document = document_;
  NodeId array = member;
  std::shared_ptr<const Section> section;
  // The section is held by this local alone, so its tree goes back on return or throw, and
  // section_ is untouched.
  if (document->sectionApart(member)) {
    section = std::make_shared<const Section>(*document->whole(), member);
    document = section->tree.get();
    array = document->root();
  }
  size_t filled = 0;
  if (document->kind(array) == Kind::kArray) {
    for (NodeId e = document->first(array); e != kNoNode && filled < destination.size();
         e = document->next(e)) {
      destination[filled++] = digitWalk(document->value(e));
    }
  }
  // A member that is no array has filled nothing and ends here as well, with its own advice; only
  // an empty destination lets it pass.
  if (filled < destination.size()) {
    const std::string needed = num(static_cast<int64_t>(destination.size()));
    wrongKind(
        kTooFewElements, "Too few emements in array", member,
        document_->kind(member) == Kind::kArray
            ? cat("The array \"", name, "\" has ", num(static_cast<int64_t>(filled)),
                  filled == 1 ? " element" : " elements", "; it needs ", needed, ": add the missing ones.")
            : cat("The member \"", name, "\" must be an array of ", needed, " numbers, but holds ",
                  kindName(member), ": correct it."));
  }
  return true;
}

}  // namespace morv::json
