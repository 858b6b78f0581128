#include "json/document.h"

#include <new>

#include "core/abort.h"
#include "json/read_ahead.h"

namespace morv::json {

namespace {

struct Separators {
  size_t commas = 0;
  size_t openings = 0;  // '[' and '{'
};

// The commas and opening brackets of the text: in blocks whose counts fit 32 bits, a loop the
// compiler turns into vector code.
Separators countSeparators(std::string_view data) {
  Separators counts;
  constexpr size_t kBlock = size_t{1} << 16;
  for (size_t i = 0; i < data.size();) {
    const size_t end = data.size() - i < kBlock ? data.size() : i + kBlock;
    uint32_t commas = 0;
    uint32_t openings = 0;
    for (; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(data[i]);
      commas += c == ',';
      openings += (c == '[') | (c == '{');
    }
    counts.commas += commas;
    counts.openings += openings;
  }
  return counts;
}

}  // namespace

Document::Document(std::string bytes, Console& console, Limits limits)
    : Document(InputBytes(std::move(bytes)), console, limits, Parts::kInTree) {}

Document::Document(InputBytes bytes, Console& console, Limits limits, Parts parts)
    : FileBytes{std::move(bytes)},
      Tree(input_.data(), input_.size(), this),
      console_(console),
      limits_(limits),
      partsKept_(parts),
      freed_(&console),
      parser_(*this, input_.data(), input_.size(), &console, limits, freed_) {
  reserveFor(parts);
  addRoot(1);
}

Document::~Document() = default;

void Document::reserveFor(Parts parts) {
  if (parts == Parts::kInTree) {
    // Every node but the root follows a comma or an opening bracket, or is the last of its list: the
    // count of these bytes bounds the node count closely, so the arena is allocated once.
    // The opening brackets bound the lists likewise.
    const Separators counts = countSeparators(std::string_view(bytes(), size()));
    try {
      reserve(counts.commas + counts.openings + 2, counts.openings + 1);
    } catch (const std::bad_alloc&) {
      // Commas inside texts can make the bound far too high; then the arena grows as it goes.
    }
    return;
  }
  // The parts kept apart are most of a design; counting the separators would bring every page of
  // the file in at once. Room for a node every 16 bytes is taken instead (address space,
  // which costs memory only where nodes are written), less where even that cannot be had; a denser
  // tree grows the arena as it goes.
  for (size_t nodes = size() / 16 + 16; nodes >= 16; nodes /= 2) {
    try {
      reserve(nodes, nodes / 4);
      return;
    } catch (const std::bad_alloc&) {
    }
  }
}

int32_t Document::parse() {
  int32_t status = kOk;
  try {
    status = parseFile();
  } catch (const SilentAbort&) {
    stopIfCutShort();
    throw;
  }
  stopIfCutShort();
  return status;
}

int32_t Document::parseFile() {
  if (partsKept_ == Parts::kInTree) return parser_.parseFile(nullptr);
  std::unique_ptr<ReadAhead> ahead;
  if (runner_ != nullptr && runner_->threads() > 0) {
    const size_t stretch = stretch_ != 0 ? stretch_ : ReadAhead::stretchFor(size(), runner_->threads());
    if (size() > 2 * stretch) ahead = std::make_unique<ReadAhead>(bytes(), size(), stretch, *runner_);
  }
  const Parser::InParts inParts{parts_, input_, ahead.get(), groupElements_, found_};
  const int32_t status = parser_.parseFile(&inParts);
  if (ahead != nullptr) ahead->finish();
  return status;
}

// Zeros read where another program cut the file short are no design: whatever the reading made of
// them, the run stops for the change.
void Document::stopIfCutShort() const {
  if (input_.changed()) abortConversion("Design file changed while it was read");
}

std::unique_ptr<Tree> Document::rootSoFar(NodeId last) const {
  auto tree = std::make_unique<Tree>(bytes(), size(), this);
  tree->copyPrefix(*this, last);
  return tree;
}

std::string Document::apartMemberText(NodeId object, std::string_view name) const {
  return partMemberText(source(), partAt(object), name);
}

size_t Document::groupsOf(NodeId id) const {
  const Part& part = partAt(id);
  return part.marks.empty() ? 0 : part.marks.size() - 1;
}

std::unique_ptr<Tree> Document::spare() const {
  std::lock_guard<std::mutex> lock(spareMutex_);
  if (spareTrees_.empty()) return nullptr;
  std::unique_ptr<Tree> tree = std::move(spareTrees_.back());
  spareTrees_.pop_back();
  return tree;
}

std::unique_ptr<Tree> Document::takeApart(NodeId id) const {
  // A section's tree, which can be most of the design, is freed after it; the storage of another
  // part is kept for the next one.
  const Part& part = partAt(id);
  std::unique_ptr<Tree> tree = part.section ? nullptr : spare();
  if (tree == nullptr) tree = std::make_unique<Tree>(bytes(), size(), this);
  buildPart(*tree, source(), part);
  return tree;
}

std::unique_ptr<Tree> Document::takeGroup(NodeId id, size_t group) const {
  std::unique_ptr<Tree> tree = spare();
  if (tree == nullptr) tree = std::make_unique<Tree>(bytes(), size(), this);
  buildGroup(*tree, source(), partAt(id), group, groupElements_);
  return tree;
}

void Document::giveBackGroup(NodeId id, size_t group, std::unique_ptr<Tree> tree) const {
  const Part& part = partAt(id);
  input_.forget(part.marks[group].pos, part.marks[group + 1].pos);
  keepSpare(std::move(tree));
}

// A section is read once (the global settings a few times, and they are small): its tree, which can
// be most of the design, is freed. A level's tree is kept with its storage for the next level.
void Document::giveBack(NodeId id, std::unique_ptr<Tree> tree) const {
  const Part& part = partAt(id);
  input_.forget(part.begin, part.end);
  if (part.section) return;
  keepSpare(std::move(tree));
}

// A tree given back is kept, with its storage, for the next one taken apart. The give-back runs
// where a tree leaves scope, also while a stop unwinds, so it may not throw: a tree for which the
// list of spares has no room left (memory ran out) is freed instead.
void Document::keepSpare(std::unique_ptr<Tree> tree) const {
  std::lock_guard<std::mutex> lock(spareMutex_);
  try {
    spareTrees_.push_back(std::move(tree));
  } catch (const std::bad_alloc&) {
  }
}

void Document::release() {
  if (released_) return;
  released_ = true;
  freed_.count(parser_.liveLists());
  clear();
  parts_.clear();
  {
    std::lock_guard<std::mutex> lock(spareMutex_);
    spareTrees_.clear();
  }
  input_.clear();
}

}  // namespace morv::json
