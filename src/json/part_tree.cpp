#include "json/part_tree.h"

#include <algorithm>
#include <array>

#include "core/abort.h"
#include "json/fast_path.h"
#include "json/parser.h"

namespace morv::json {

namespace {

// The builder's steps on the fast path: every node is added as the parse adds it, its texts with
// backslashes laid out in the tree's side buffer; with `every`, the path ends after so many of the
// container's own elements.
class BuildSteps {
 public:
  BuildSteps(Tree& tree, uint64_t every) : tree_(tree), every_(every) { open_[0] = Tree::Open{0, kNoNode}; }

  std::string* side() const { return &tree_.side(); }
  MORV_ALWAYS_INLINE const Reading* readAlready(size_t) const { return nullptr; }
  MORV_ALWAYS_INLINE void opened(TextRef name, Kind kind, uint64_t line, size_t, size_t) {
    const int32_t listLine = static_cast<int32_t>(line);
    const NodeId id = add(name, kind, listLine);
    tree_.makeList(id, kind, listLine);
    open_[depth_++] = Tree::Open{id, kNoNode};
  }
  MORV_ALWAYS_INLINE void value(TextRef name, TextRef text, uint64_t line) {
    const NodeId id = add(name, Kind::kValue, static_cast<int32_t>(line));
    tree_.setValue(id, text);
    tree_.append(open_[depth_ - 1], id);
  }
  MORV_ALWAYS_INLINE void element(uint64_t, size_t, uint64_t, uint64_t, uint64_t) {}
  MORV_ALWAYS_INLINE bool enough(uint64_t elements) const { return elements == every_ && every_ != 0; }
  MORV_ALWAYS_INLINE void closed(uint64_t line, bool own) {
    const NodeId id = open_[--depth_].node;
    tree_.endList(id);
    if (own) return;
    tree_.setLine(id, static_cast<int32_t>(line));
    tree_.append(open_[depth_ - 1], id);
  }
  void stopped(size_t) {}
  // The root's list is still open.
  bool rootOpen() const { return depth_ == 1; }

 private:
  MORV_ALWAYS_INLINE NodeId add(TextRef name, Kind kind, int32_t line) {
    if (tree_.nodeCount() >= kNoNode) tooManyNodes(line);
    return tree_.add(name, kind, line);
  }

  Tree& tree_;
  const uint64_t every_;
  std::array<Tree::Open, kMaxDepth + 1> open_;  // the containers open, the root first
  size_t depth_ = 1;
};

[[noreturn]] void changed() {
  abortConversion("Design file changed while it was read");
}

}  // namespace

void buildPart(Tree& tree, const PartSource& source, const Part& part) {
  const char* const bytes = source.whole.bytes();
  const size_t size = source.whole.size();
  tree.reset(part.name, part.laidOutName, part.kind, part.listLine, part.nodes, part.lists, 0);
  BuildSteps steps(tree, 0);
  Reading path;
  bool same =
      fastPath(bytes, size, part.begin + 1, static_cast<uint64_t>(part.listLine), 1, part.kind, steps, path);
  uint64_t end = path.end;
  uint64_t line = path.line;
  if (!same) {
    // Off the fast path (an empty value, say): the part once more, by the parse itself.
    tree.reset(part.name, part.laidOutName, part.kind, part.listLine, part.nodes, part.lists, 0);
    FreedLists uncounted(nullptr);
    Parser parser(tree, bytes, size, nullptr, source.limits, uncounted);
    same = parser.parsePart(part.begin + 1, static_cast<uint32_t>(part.listLine), part.kind);
    end = parser.lexer().position();
    line = parser.lexer().line();
  }
  tree.setLine(0, static_cast<int32_t>(line));
  // The same bytes give the same tree; other bytes mean the file changed since it was read.
  if (!same || source.input.cutShort() || end != part.end || tree.nodeCount() != part.nodes ||
      tree.listCount() != part.lists || static_cast<int32_t>(line) != part.line || tree.size() != size) {
    changed();
  }
}

// The group's elements are read on the fast path as the read-through read them, up to the last of
// them; they are the nodes of the whole section's tree from the first to the last of them.
void buildGroup(Tree& tree, const PartSource& source, const Part& part, size_t group, size_t perGroup) {
  const Mark& from = part.marks[group];
  const Mark& to = part.marks[group + 1];
  const uint64_t first = group * perGroup;
  const uint64_t count = std::min<uint64_t>(perGroup, part.elements - first);
  const uint64_t nodes = 1 + to.nodes - from.nodes;
  const uint64_t lists = 1 + to.lists - from.lists;
  tree.reset(part.name, part.laidOutName, Kind::kArray, part.listLine, nodes, lists, first);
  tree.setLine(0, part.line);
  BuildSteps steps(tree, count);
  Reading path;
  const bool same =
      fastPath(source.whole.bytes(), source.whole.size(), from.pos, from.line, 1, Kind::kArray, steps, path);
  if (same && steps.rootOpen()) tree.endList(0);
  // The same bytes give the same nodes; other bytes mean the file changed since it was read.
  if (!same || !steps.rootOpen() || source.input.cutShort() || path.elements != count || path.end > to.pos ||
      tree.nodeCount() != nodes || tree.listCount() != lists || path.line > to.line ||
      tree.size() != source.whole.size()) {
    changed();
  }
}

std::string partMemberText(const PartSource& source, const Part& part, std::string_view name) {
  if (part.kind != Kind::kObject) return {};
  const char* const bytes = source.whole.bytes();
  const size_t size = source.whole.size();
  // The part was read through whole, without a stop.
  std::string side;
  Lexer lexer(bytes, size, nullptr, source.limits, side, part.begin + 1,
              static_cast<uint32_t>(part.listLine));
  for (;;) {
    if (lexer.next() != Token::kValue) return {};  // the closing brace
    const bool wanted = Lexer::spelled(bytes, side, lexer.text()) == name;
    lexer.next();  // the colon
    const Token value = lexer.next();
    if (value == Token::kOpenBrace || value == Token::kOpenBracket) {
      if (wanted) return {};
      // Stepped over on the read-through; where it gives up, the part's tree is had instead.
      const Kind kind = value == Token::kOpenBrace ? Kind::kObject : Kind::kArray;
      Reading path;
      if (!readThrough(bytes, size, lexer.position(), lexer.line(), 1, kind, nullptr, path)) {
        Tree tree(bytes, size, source.whole.whole());
        buildPart(tree, source, part);
        const NodeId member = tree.findMember(tree.root(), name);
        std::string text(member == kNoNode ? std::string_view() : tree.value(member));
        source.input.forget(part.begin, part.end);
        return text;
      }
      lexer.skipTo(static_cast<size_t>(path.end), static_cast<uint32_t>(path.line),
                   kind == Kind::kObject ? Token::kCloseBrace : Token::kCloseBracket);
    } else if (wanted) {
      return value == Token::kValue ? Lexer::spelled(bytes, side, lexer.text()) : std::string();
    }
    if (lexer.next() != Token::kComma) return {};  // the closing brace
  }
}

}  // namespace morv::json
