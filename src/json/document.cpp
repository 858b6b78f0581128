#include "json/document.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include "core/abort.h"
#include "core/text.h"
#include "core/words.h"

namespace morv::json {

namespace {

// Objects with more members than this are worth a name index once they have been looked up in
// kIndexAfter times; smaller ones, and the first lookups of large ones, are a walk over the members.
constexpr uint32_t kIndexFrom = 64;
constexpr uint32_t kIndexAfter = 8;

// Eight bytes at a time, mixed by a multiplication; the tail as one word.
uint64_t hashName(std::string_view name) {
  constexpr uint64_t kMix = 0x9e3779b97f4a7c15ull;
  uint64_t hash = name.size() * kMix;
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    hash = (hash ^ words::load(name.data() + i)) * kMix;
    hash ^= hash >> 32;
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < name.size(); ++k)
    tail |= uint64_t{static_cast<unsigned char>(name[i + k])} << (8 * k);
  hash = (hash ^ tail) * kMix;
  return hash ^ (hash >> 29);
}

// The steps of the fast path are small functions of its loop that the compiler is told to inline.
#if defined(__GNUC__) || defined(__clang__)
#define MORV_ALWAYS_INLINE __attribute__((always_inline))
#else
#define MORV_ALWAYS_INLINE
#endif

// The bytes that end an unquoted text.
constexpr std::array<bool, 256> kUnquotedEnds = [] {
  std::array<bool, 256> ends{};
  for (unsigned char c : std::string_view(" \t\n,:]}\\")) ends[c] = true;
  return ends;
}();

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

std::string shown(std::string_view text) {
  constexpr size_t kMax = 40;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) {
      static const char* const kHex = "0123456789abcdef";
      out += c == '\r' ? std::string("\\r") : std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kMax) out += "...";
  return out + "'";
}

}  // namespace

Document::Document(std::string bytes, Console& console, Limits limits)
    : Document(InputBytes(std::move(bytes)), console, limits, Parts::kInTree) {}

Document::Document(InputBytes bytes, Console& console, Limits limits, Parts parts)
    : input_(std::move(bytes)),
      bytes_(input_.data()),
      size_(input_.size()),
      console_(console),
      limits_(limits),
      parts_(parts),
      lexer_(bytes_, size_, &console, limits, side_) {
  reserve();
  nodes_.push_back(Node{});
  nodes_[0].line = 1;
  nodes_[0].bits = kLastBit;
}

Document::Document(TreeOfApart, const Document& whole)
    : bytes_(whole.bytes_),
      size_(whole.size_),
      console_(whole.console_),
      limits_(whole.limits_),
      parts_(Parts::kInTree),
      lexer_(bytes_, size_, nullptr, whole.limits_, side_),
      partTree_(true) {}

void Document::reserve() {
  if (parts_ == Parts::kInTree) {
    // Every node but the root follows a comma or an opening bracket, or is the last of its list: the
    // count of these bytes bounds the node count closely, so the arena is allocated once.
    // The opening brackets bound the lists likewise.
    const Separators counts = countSeparators(std::string_view(bytes_, size_));
    try {
      nodes_.reserve(counts.commas + counts.openings + 2);
      lists_.reserve(counts.openings + 1);
    } catch (const std::bad_alloc&) {
      // Commas inside texts can make the bound far too high; then the arena grows as it goes.
    }
    return;
  }
  // The parts kept apart are most of a design; counting the separators would bring every page of
  // the file in at once. Room for a node every 16 bytes is taken instead (address space,
  // which costs memory only where nodes are written), less where even that cannot be had; a denser
  // tree grows the arena as it goes.
  for (size_t nodes = size_ / 16 + 16; nodes >= 16; nodes /= 2) {
    try {
      nodes_.reserve(nodes);
      lists_.reserve(nodes / 4);
      return;
    } catch (const std::bad_alloc&) {
    }
  }
}

MORV_ALWAYS_INLINE inline void Document::setContainer(NodeId id, Kind kind, int32_t listLine) {
  Node& node = nodes_[id];
  node.bits = (node.bits & ~(uint32_t{3} << kKindShift)) | (static_cast<uint32_t>(kind) << kKindShift);
  node.valueLow = static_cast<uint32_t>(lists_.size());
  node.valueLen = 0;
  lists_.push_back(List{kNoNode, listLine});
}

// Helper threads reading the parts through ahead of the parse. The file is cut into stretches; in
// each, a helper starts at the first line end that no backslash protects: after it, the token reader
// stands between two tokens, whatever came before (a line end inside a quoted text stops the parse,
// one in an unquoted text ends it). It reads through every object or array that begins a line there,
// on the fast path and as if nothing came before it, and goes on after its end. Such a reading
// depends on nothing but the bytes from its opening bracket on, so where the parse meets that
// bracket, the reading is what the parse's own would be. The parse takes the stretches in order; one
// that no helper has taken it reads itself, and while a helper reads the next one, it reads one
// further ahead as a helper does. Memory that a helper cannot have stops the parse where it next
// moves on to a stretch, or where it ends, as memory the parse itself cannot have does.
class Document::ReadAhead {
 public:
  ReadAhead(const char* data, size_t size, unsigned helpers, size_t stretch)
      : data_(data), size_(size), stretch_(stretch), stretches_((size + stretch - 1) / stretch) {
    stretches_[0].state = State::kParsed;  // where the parse starts at once
    window_ = 4 * static_cast<size_t>(helpers);
    try {
      threads_.reserve(helpers);
      for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // Fewer helpers, or none: the parse reads the rest itself.
    } catch (...) {
      stop();
      throw;
    }
  }
  ~ReadAhead() { stop(); }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The parse has ended: the helpers stop, and what one of them could not have stops the run.
  void finish() {
    stop();
    if (failure_) std::rethrow_exception(failure_);
  }

  // The reading of the container whose opening bracket is at `pos`, or null. The parse asks for
  // positions that only grow.
  const FastPath* at(size_t pos) {
    const size_t index = pos / stretch_;
    if (index < current_) return nullptr;
    if (index != current_) enter(index);
    if (found_ == nullptr) return nullptr;
    while (next_ < found_->size() && (*found_)[next_].pos < pos) ++next_;
    return next_ < found_->size() && (*found_)[next_].pos == pos ? &(*found_)[next_].path : nullptr;
  }

 private:
  enum class State : uint8_t { kOpen, kTaken, kRead, kParsed };
  struct Found {
    uint64_t pos;
    FastPath path;
  };
  struct Stretch {
    State state = State::kOpen;
    std::vector<Found> found;
  };

  // The parse moves on to stretch `index`: what it found there once read (waiting for a helper
  // reading it), or nothing when the parse takes the stretch itself.
  void enter(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    for (size_t passed = current_; passed < index && passed < stretches_.size(); ++passed) {
      std::vector<Found>().swap(stretches_[passed].found);
    }
    current_ = index;
    next_ = 0;
    found_ = nullptr;
    changed_.notify_all();  // the window of stretches to read ahead moved
    if (index >= stretches_.size()) return;
    Stretch& stretch = stretches_[index];
    if (stretch.state == State::kOpen) stretch.state = State::kParsed;
    // Rather than wait for the helper reading this stretch, the parse reads one ahead like a helper.
    while (stretch.state == State::kTaken) {
      if (taken_ >= stretches_.size() || taken_ >= current_ + window_) {
        changed_.wait(lock, [&] { return stretch.state != State::kTaken || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        break;
      }
      const size_t ahead = taken_++;
      if (stretches_[ahead].state != State::kOpen) continue;
      stretches_[ahead].state = State::kTaken;
      lock.unlock();
      std::vector<Found> found;
      readStretch(ahead, found);
      lock.lock();
      stretches_[ahead].found = std::move(found);
      stretches_[ahead].state = State::kRead;
      changed_.notify_all();
    }
    if (stretch.state == State::kRead) found_ = &stretch.found;
  }

  void work() {
    try {
      std::vector<Found> found;
      for (;;) {
        size_t index = 0;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          changed_.wait(
              lock, [&] { return stopping_ || taken_ >= stretches_.size() || taken_ < current_ + window_; });
          if (stopping_ || taken_ >= stretches_.size()) return;
          index = taken_++;
          if (stretches_[index].state != State::kOpen) continue;
          stretches_[index].state = State::kTaken;
        }
        found.clear();
        readStretch(index, found);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          stretches_[index].found = std::move(found);
          stretches_[index].state = State::kRead;
        }
        changed_.notify_all();
        found = std::vector<Found>();
      }
    } catch (...) {
      // The stretch taken stays taken: the parse, waiting for it or not, stops at the failure.
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      changed_.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      stop_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

  // Every object or array that begins a line in the stretch, read through as far as the end of the
  // stretch after it, each after the end of the one before. Each byte is looked at a few times at
  // most, whatever the layout: a run of blank lines once, and the containers inside one whose reading
  // stopped are read again only when they ended before the stop (those still open there would stop
  // there too: brackets each on a line of their own before a stop would each read all of the rest).
  void readStretch(size_t index, std::vector<Found>& found) {
    const size_t end = std::min(size_, (index + 1) * stretch_);
    const size_t limit = std::min(size_, end + stretch_);
    size_t from = index * stretch_;
    OpenAtStop stopped;  // of the last reading that stopped
    OpenAtStop open;
    size_t passed = 0;  // of those open where it stopped, the ones that begin before `from`
    while (from < end) {
      if (stoppingSoon()) return;
      const void* lineEnd = std::memchr(data_ + from, '\n', end - from);
      if (lineEnd == nullptr) return;
      const size_t at = static_cast<size_t>(static_cast<const char*>(lineEnd) - data_);
      size_t backslashes = 0;
      while (backslashes < at && data_[at - 1 - backslashes] == '\\') ++backslashes;
      from = at + 1;
      if (backslashes % 2 != 0) continue;  // taken into a text
      size_t start = from;
      while (start < end && (data_[start] == ' ' || data_[start] == '\t' || data_[start] == '\n')) ++start;
      if (start >= end) return;
      // The line ends of the white space begin no container either: the next line end to look at
      // comes after it.
      from = start;
      if (data_[start] != '{' && data_[start] != '[') continue;
      while (passed < stopped.count && stopped.at[passed] < start) ++passed;
      if (passed < stopped.count && stopped.at[passed] == start) {
        from = start + 1;
        continue;
      }
      FastPath path;
      const Kind kind = data_[start] == '[' ? Kind::kArray : Kind::kObject;
      if (fastPath<false>(nullptr, data_, limit, start + 1, 0, 1, kind, nullptr, path, nullptr, 0, &open)) {
        found.push_back(Found{start, path});
        from = path.end;
      } else {
        std::copy(open.at.begin(), open.at.begin() + static_cast<ptrdiff_t>(open.count), stopped.at.begin());
        stopped.count = open.count;
        passed = 1;
        from = start + 1;
      }
    }
  }

  bool stoppingSoon() const { return stop_.load(std::memory_order_relaxed); }

  const char* const data_;
  const size_t size_;
  const size_t stretch_;
  std::vector<Stretch> stretches_;
  size_t window_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t taken_ = 1;  // the next stretch a helper looks at
  bool stopping_ = false;
  std::atomic<bool> stop_{false};  // stopping_, for the helpers to look at between two readings
  std::exception_ptr failure_;     // what the first helper that failed could not have
  std::vector<std::thread> threads_;
  // The parse's side: the stretch it reads in, what was found there, and how far it looked.
  size_t current_ = 0;
  const std::vector<Found>* found_ = nullptr;
  size_t next_ = 0;
};

Document::~Document() = default;

Token Document::readToken() {
  const Token token = lexer_.next();
  if (lexer_.stop() != kOk) setStatus(lexer_.stop());
  return token;
}

Token Document::readTokenLikely(char expected, Token likely) {
  const Token token = lexer_.nextLikely(expected, likely);
  if (lexer_.stop() != kOk) setStatus(lexer_.stop());
  return token;
}

void Document::setStatus(int32_t code) {
  status_ = code;
  int32_t line = static_cast<int32_t>(lexer_.line());
  if (line == 0 && !frames_.empty()) line = frames_.back().listLine;
  errorLine_ = line;
  faultLine_ = lineOfFault();
}

void Document::structuralError(std::string text, std::string advice) {
  setStatus(kUnexpectedToken);
  // Lists of unfinished members are lost with the stop; they never reach the tree.
  if (frames_.size() > 1) liveLists_ -= containers_ - frames_[1].containersBefore;
  dropOpenContainers();
  throw SilentAbort{errorLine_, cat(text, " (found ", describeToken(lexer_.token(), lexer_.text()), ")"),
                    std::move(advice)};
}

void Document::nestedTooDeep() {
  structuralError("Nesting too deep",
                  "Objects and arrays are nested more than 1000 deep here: the design file is damaged at "
                  "this line.");
}

// A node, counted against what 32-bit ids can number whether it is kept or not.
MORV_ALWAYS_INLINE inline void Document::countNode() {
  if (nodes_.size() + nodesApart_ >= kNoNode) {
    abortConversion("Design file too large", static_cast<int32_t>(lexer_.line()),
                    "The design holds more values than the reader can number (about four thousand "
                    "million): split the design.");
  }
}

NodeId Document::addNode(TextRef name, Kind kind) {
  return addNodeAt(name, kind, static_cast<int32_t>(lexer_.line()));
}

MORV_ALWAYS_INLINE inline NodeId Document::addNodeAt(TextRef name, Kind kind, int32_t line) {
  countNode();
  Node node;
  node.nameLow = static_cast<uint32_t>(name.at);
  node.nameLen = name.len;
  node.line = line;
  node.bits = static_cast<uint32_t>(name.at >> 32) | (static_cast<uint32_t>(kind) << kKindShift) |
              (name.where == TextRef::Where::kSide ? kNameSide : 0);
  nodes_.push_back(node);
  return static_cast<NodeId>(nodes_.size() - 1);
}

MORV_ALWAYS_INLINE inline void Document::append(NodeId child) {
  Frame& frame = frames_.back();
  if (frame.last != kNoNode) nodes_[frame.last].bits &= ~kLastBit;
  nodes_[child].bits |= kLastBit;
  frame.last = child;
  ++nodes_[frame.node].valueLen;
}

void Document::openContainer(TextRef name, Kind kind) {
  if (frames_.size() >= kMaxDepth) nestedTooDeep();
  const int32_t listLine = static_cast<int32_t>(lexer_.line());
  NodeId id = addNode(name, kind);
  setContainer(id, kind, listLine);
  frames_.push_back(Frame{id, kNoNode, containers_, listLine, kind});
  ++containers_;
  ++liveLists_;
}

// A part kept apart: a node of its own, with a list, but nothing below it; what lies inside is read
// with every check and count and left out.
void Document::openApart(TextRef name, Kind kind, bool section) {
  if (frames_.size() >= kMaxDepth) nestedTooDeep();
  const int32_t listLine = static_cast<int32_t>(lexer_.line());
  NodeId id = addNode(name, kind);
  setContainer(id, kind, listLine);
  nodes_[id].bits |= kApartBit | (section ? kSectionBit : 0);
  Apart apart;
  apart.node = id;
  apart.kind = kind;
  apart.begin = lexer_.position() - 1;
  apart.listLine = listLine;
  apart.nodes = nodesApart_;  // for now, the counts before it
  apart.lists = containers_ + 1;
  apart_.push_back(apart);
  frames_.push_back(Frame{id, kNoNode, containers_, listLine, kind});
  ++containers_;
  ++liveLists_;
  lexer_.setEscapes(Lexer::Escapes::kMeasure);
}

void Document::closeApart() {
  const NodeId id = frames_.back().node;
  frames_.pop_back();
  lists_[nodes_[id].valueLow].end = static_cast<NodeId>(nodes_.size());
  nodes_[id].line = static_cast<int32_t>(lexer_.line());
  append(id);
  Apart& apart = apart_.back();
  apart.end = lexer_.position();
  apart.line = nodes_[id].line;
  apart.nodes = 1 + (nodesApart_ - apart.nodes);
  apart.lists = 1 + (containers_ - apart.lists);
  lexer_.setEscapes(Lexer::Escapes::kLayOut);
  // Read again only when the part is.
  input_.forget(apart.begin, apart.end);
}

// The path through a container (of this kind, read from `pos`, after its opening bracket, with the
// line counter at `line` and `depth` containers open, its own the last) that well-formed designs
// take: members with quoted or unquoted names and values, objects and arrays, commas (a trailing one
// too), backslashes, line ends between tokens. Without a tree the container is read through and
// counted, and where `ahead` has read a container inside it through already, that reading is taken;
// with a tree, the container's nodes are built into it as the parse builds them, its texts with
// backslashes laid out in its side buffer. Gives false at anything else (a stop of any kind, a
// punctuation mark where a value belongs, nesting too deep, the input or `limit` reached).
// With `marks`, the place of every `every`-th element of the container (an array) is marked, and
// the file's pages before the last mark are given back through `tree`, the document read through;
// built, the path ends after the `every`-th element of the container when `every` is not 0.
// With `open`, a path that gives false leaves there the containers open where it stopped.
template <bool kBuild>
bool Document::fastPath(Document* tree, const char* const data, size_t limit, size_t pos, uint64_t line,
                        size_t depth, Kind kind, ReadAhead* ahead, FastPath& out, std::vector<Mark>* marks,
                        uint64_t every, OpenAtStop* open) {
  const size_t size = limit;
  const size_t base = depth;
  if (open != nullptr) open->at[0] = pos - 1;
  struct CountOpen {
    OpenAtStop* open;
    const size_t& depth;
    size_t base;
    bool through = false;
    ~CountOpen() {
      if (open != nullptr && !through) open->count = depth - base + 1;
    }
  } countOpen{open, depth, base};
  uint64_t nodes = 0;
  uint64_t lists = 0;
  uint64_t longest = 0;
  uint64_t deepest = depth;
  // The elements of the part's own array begun: read through, every `every`-th one's place is marked;
  // built, the path ends after the `every`-th one.
  uint64_t elements = 0;
  // Whether each container open is an array, the part's own the last outside it.
  std::array<bool, kMaxDepth + 1> arrays{};
  arrays[base - 1] = kind == Kind::kArray;
  TextRef name;  // of the member being read
  TextRef text;  // of the last text read

  // Steps over spaces, tabs and line ends; false at the end of the input.
  auto skipSpace = [&]() MORV_ALWAYS_INLINE {
    for (; pos < size; ++pos) {
      const char c = data[pos];
      if (c == '\n') {
        ++line;
      } else if (c != ' ' && c != '\t') {
        return true;
      }
    }
    return false;
  };
  // Where the bytes of a text with backslashes go without them: the side buffer of the tree being
  // built; none when the text is only read through.
  std::string* const side = kBuild ? &tree->side_ : nullptr;
  // The end of a text with a backslash (at `stop`) that began at `start`: the bytes before it and
  // each byte a backslash protects are laid out; false at a stop.
  auto escapedQuoted = [&](size_t start, size_t stop) {
    const size_t at = side != nullptr ? side->size() : 0;
    if (side != nullptr) side->append(data + start, stop - start);
    size_t p = stop;
    for (;;) {
      if (p >= size || data[p] == '\n') {
        if (side != nullptr) side->resize(at);
        return false;
      }
      if (data[p] == '"') break;
      do {
        if (p + 1 >= size) {
          if (side != nullptr) side->resize(at);
          return false;
        }
        const char taken = data[p + 1];
        if (taken == '\n') ++line;
        if (side != nullptr) *side += taken;
        p += 2;
      } while (p < size && data[p] == '\\');
      const size_t run = Lexer::findQuotedStop(data, p, size);
      if (side != nullptr) side->append(data + p, run - p);
      p = run;
    }
    pos = p + 1;
    longest = std::max<uint64_t>(longest, p - start);
    text = side != nullptr
               ? TextRef{start, at, static_cast<uint32_t>(side->size() - at), TextRef::Where::kSide}
               : TextRef{start, start, static_cast<uint32_t>(p - start), TextRef::Where::kFile};
    return true;
  };
  // A quoted text from after its opening quote to after its closing one; false at a stop.
  auto quoted = [&]() MORV_ALWAYS_INLINE {
    const size_t start = pos;
    const size_t stop = Lexer::findQuotedStop(data, pos, size);
    if (stop < size && data[stop] == '"') {
      pos = stop + 1;
      text = TextRef{start, start, static_cast<uint32_t>(stop - start), TextRef::Where::kFile};
      longest = std::max<uint64_t>(longest, stop - start);
      return true;
    }
    return escapedQuoted(start, stop);
  };
  // The end of an unquoted text with a backslash (at `stop`) that began at `start`, as
  // escapedQuoted() does it.
  auto escapedUnquoted = [&](size_t start, size_t stop) {
    const size_t at = side != nullptr ? side->size() : 0;
    if (side != nullptr) side->append(data + start, stop - start);
    size_t p = stop;
    for (;;) {
      if (p >= size) {
        if (side != nullptr) side->resize(at);
        return false;
      }
      char c = data[p];
      if (c == ',' || c == ':' || c == ']' || c == '}') break;  // kept for the next token
      ++p;
      if (c == ' ' || c == '\t') break;
      if (c == '\n') {
        ++line;
        break;
      }
      if (c == '\\') {
        if (p >= size) {
          if (side != nullptr) side->resize(at);
          return false;
        }
        c = data[p++];
        if (c == '\n') ++line;
      }
      if (side != nullptr) *side += c;
    }
    pos = p;
    longest = std::max<uint64_t>(longest, p - start);
    text = side != nullptr
               ? TextRef{start, at, static_cast<uint32_t>(side->size() - at), TextRef::Where::kSide}
               : TextRef{start, start, static_cast<uint32_t>(p - start), TextRef::Where::kFile};
    return true;
  };
  // An unquoted text up to the byte that ends it (a line end, space or tab that ends it is taken
  // with it); false when the input ends first.
  auto unquoted = [&]() MORV_ALWAYS_INLINE {
    const size_t start = pos;
    size_t p = pos;
    while (p < size && !kUnquotedEnds[static_cast<unsigned char>(data[p])]) ++p;
    if (p >= size) return false;
    const char c = data[p];
    if (c == '\\') return escapedUnquoted(start, p);
    text = TextRef{start, start, static_cast<uint32_t>(p - start), TextRef::Where::kFile};
    longest = std::max<uint64_t>(longest, p - start);
    if (c == '\n') {
      ++line;
      ++p;
    } else if (c == ' ' || c == '\t') {
      ++p;
    }
    pos = p;
    return true;
  };
  // Where the parse goes after a value.
  enum class Next { kMember, kElement, kAfter };
  // A value where one is read (its name in `name`): true and the state after it, or false.
  auto value = [&](Next& next) MORV_ALWAYS_INLINE {
    const char c = data[pos];
    if (c == '{' || c == '[') {
      if (depth >= kMaxDepth) return false;
      if constexpr (!kBuild) {
        // Read through ahead already: taken whole, when it was not nested too deep here.
        const FastPath* read = ahead != nullptr ? ahead->at(pos) : nullptr;
        if (read != nullptr && depth + read->depth <= kMaxDepth) {
          nodes += 1 + read->nodes;
          lists += 1 + read->lists;
          line += read->line;
          longest = std::max(longest, read->longest);
          deepest = std::max<uint64_t>(deepest, depth + read->depth);
          pos = static_cast<size_t>(read->end);
          next = Next::kAfter;
          return true;
        }
      }
      const Kind opened = c == '[' ? Kind::kArray : Kind::kObject;
      if (open != nullptr) open->at[depth - base + 1] = pos;
      arrays[depth++] = opened == Kind::kArray;
      deepest = std::max<uint64_t>(deepest, depth);
      ++nodes;
      ++lists;
      ++pos;
      if constexpr (kBuild) {
        const int32_t listLine = static_cast<int32_t>(line);
        const NodeId id = tree->addNodeAt(name, opened, listLine);
        tree->setContainer(id, opened, listLine);
        tree->frames_.push_back(Frame{id, kNoNode, tree->containers_, listLine, opened});
        ++tree->containers_;
        ++tree->liveLists_;
      }
      next = opened == Kind::kArray ? Next::kElement : Next::kMember;
      return true;
    }
    if (c == ':' || c == ',' || c == '}' || c == ']') return false;  // an empty value
    ++nodes;
    next = Next::kAfter;
    if (c == '"') {
      ++pos;
      if (!quoted()) return false;
    } else if (!unquoted()) {
      return false;
    }
    if constexpr (kBuild) {
      const NodeId id = tree->addNodeAt(name, Kind::kValue, static_cast<int32_t>(line));
      Node& node = tree->nodes_[id];
      node.valueLow = static_cast<uint32_t>(text.at);
      node.valueLen = text.len;
      node.bits |= (static_cast<uint32_t>(text.at >> 32) << kHighBits) |
                   (text.where == TextRef::Where::kSide ? kValueSide : 0);
      tree->append(id);
    }
    return true;
  };

  Next next = kind == Kind::kArray ? Next::kElement : Next::kMember;
  for (;;) {
    if constexpr (kBuild) {
      if (elements == every && every != 0 && next == Next::kAfter && depth == base) break;
    }
    if (!skipSpace()) return false;
    const char c = data[pos];
    if (next == Next::kAfter) {
      if (c == ',') {
        ++pos;
        next = arrays[depth - 1] ? Next::kElement : Next::kMember;
        continue;
      }
      if (c != (arrays[depth - 1] ? ']' : '}')) return false;
    } else if (c == (next == Next::kElement ? ']' : '}')) {
      // An empty container, or a comma before its end.
    } else if (next == Next::kElement) {
      if (depth == base) {
        if constexpr (!kBuild) {
          if (marks != nullptr && elements % every == 0) {
            // The file's pages of the group read through are given back meanwhile.
            if (!marks->empty()) tree->input_.forget(marks->back().pos, pos);
            marks->push_back(Mark{pos, line, nodes, lists});
          }
        }
        ++elements;
      }
      name = TextRef{};
      if (!value(next)) return false;
      continue;
    } else {
      // A member: its name, a colon, its value.
      if (c == ':' || c == ',' || c == '{' || c == '}' || c == '[' || c == ']') return false;
      if (c == '"') {
        ++pos;
        if (!quoted()) return false;
      } else if (!unquoted()) {
        return false;
      }
      name = text;
      if (!skipSpace() || data[pos] != ':') return false;
      ++pos;
      if (!skipSpace() || !value(next)) return false;
      continue;
    }
    // The closing bracket of the innermost container.
    ++pos;
    --depth;
    if constexpr (kBuild) {
      const NodeId id = tree->frames_.back().node;
      tree->frames_.pop_back();
      tree->lists_[tree->nodes_[id].valueLow].end = static_cast<NodeId>(tree->nodes_.size());
      if (tree->frames_.empty()) break;
      tree->nodes_[id].line = static_cast<int32_t>(line);
      tree->append(id);
    } else if (depth < base) {
      break;
    }
    next = Next::kAfter;
  }
  out = FastPath{pos, line, nodes, lists, longest, deepest - base + 1, elements};
  countOpen.through = true;
  return true;
}

// Reads a part kept apart through on the fast path. On that path the parse reads the same tokens,
// counts the same nodes, lists and lines, and prints the same progress lines (there is nothing else
// it could print meanwhile), so the part is taken as the parse would have left it when the path
// stays within the limits. Else nothing changes, and the parse reads the part itself.
bool Document::skimApart(Kind kind) {
  FastPath path;
  const size_t opening = lexer_.position() - 1;
  const FastPath* read = readAhead_ != nullptr ? readAhead_->at(opening) : nullptr;
  // The elements of an array section read through here are marked in groups.
  std::vector<Mark> marks;
  const bool grouped =
      kind == Kind::kArray && groupElements_ != 0 && (nodes_[apart_.back().node].bits & kSectionBit) != 0;
  if (read != nullptr && frames_.size() + read->depth - 1 <= kMaxDepth) {
    path = *read;
    path.line += lexer_.line();
  } else if (!fastPath<false>(this, bytes_, size_, opening + 1, lexer_.line(), frames_.size(), kind,
                              readAhead_.get(), path, grouped ? &marks : nullptr, groupElements_)) {
    return false;
  }
  if (path.line > static_cast<uint64_t>(limits_.maxLine) || path.longest > limits_.maxTextLength ||
      path.end > kMaxTextOffset || nodes_.size() + nodesApart_ + path.nodes >= kNoNode) {
    return false;
  }
  if (!marks.empty()) {
    Apart& apart = apart_.back();
    apart.elements = path.elements;
    marks.push_back(Mark{path.end - 1, path.line, path.nodes, path.lists});
    apart.marks = std::move(marks);
  }
  nodesApart_ += path.nodes;
  containers_ += path.lists;
  liveLists_ += path.lists;
  lexer_.skipTo(path.end, static_cast<uint32_t>(path.line),
                kind == Kind::kArray ? Token::kCloseBracket : Token::kCloseBrace);
  closeApart();
  return true;
}

// Completes the innermost container. In the tree: gives true when that was the top-level object.
// Inside a part kept apart: gives true when that was the part itself.
template <bool kApart>
bool Document::closeContainer() {
  if constexpr (kApart) {
    if (frames_.back().node != kNoNode) {
      closeApart();
      return true;
    }
    frames_.pop_back();
    return false;
  } else {
    NodeId id = frames_.back().node;
    frames_.pop_back();
    lists_[nodes_[id].valueLow].end = static_cast<NodeId>(nodes_.size());
    if (frames_.empty()) return true;
    nodes_[id].line = static_cast<int32_t>(lexer_.line());
    append(id);
    return false;
  }
}

void Document::countFreedLists(uint64_t count) {
  // The tree of a part, parsed on the thread that converts it, prints nothing on the run's console:
  // its lists are counted in the whole document's, and it stops only on other bytes than those read
  // through, where the run stops for the change.
  if (partTree_) return;
  for (uint64_t i = 0; i < count; ++i) {
    ++freedLists_;
    if (freedLists_ % 1000 == 0) {
      console_.out(".");
      if (freedLists_ % 40000 == 0) console_.out("\n");
    }
  }
}

// Forgets the containers still open but the root: the unfinished member of the root and all that
// follows it lie at the end of the arena, and go.
void Document::dropOpenContainers() {
  if (frames_.size() > 1 && frames_[1].node != kNoNode) {
    const NodeId unfinished = frames_[1].node;
    Lost& lost = lost_.emplace();
    lost.section = name(unfinished);
    lost.line = frames_[1].listLine;
    lost.levels = unfinished == levelsArray_;
    // The levels read whole before the stop: parts kept apart, one node each, up to the one the
    // stop is in.
    const NodeId stopped = frames_.size() > 2 ? frames_[2].node : kNoNode;
    for (NodeId level = unfinished + 1; lost.levels && level < nodes_.size() && level != stopped; ++level) {
      if (!apart(level) || kind(level) != Kind::kObject) break;
      lost.levelIds.push_back(apartMemberText(level, "id"));
    }
  }
  if (frames_.size() > 1) {
    const NodeId unfinished = frames_[1].node;
    lists_.resize(nodes_[unfinished].valueLow);
    nodes_.resize(unfinished);
  }
  frames_.clear();
}

int32_t Document::stopParse() {
  // The unfinished members of every open level are discarded, and their lists freed, here.
  if (frames_.size() > 1) {
    uint64_t discarded = containers_ - frames_[1].containersBefore;
    liveLists_ -= discarded;
    countFreedLists(discarded);
  }
  dropOpenContainers();
  return status_;
}

// Starts a member or element whose value begins with `first`; gives the state that follows.
template <bool kApart>
Document::State Document::startValue(Token first, TextRef name) {
  if (first == Token::kOpenBrace || first == Token::kOpenBracket) {
    const Kind kind = first == Token::kOpenBrace ? Kind::kObject : Kind::kArray;
    if constexpr (kApart) {
      if (frames_.size() >= kMaxDepth) nestedTooDeep();
      countNode();
      ++nodesApart_;
      frames_.push_back(Frame{kNoNode, kNoNode, containers_, static_cast<int32_t>(lexer_.line()), kind});
      ++containers_;
      ++liveLists_;
    } else {
      openContainer(name, kind);
    }
    return kind == Kind::kObject ? State::kMemberOrEnd : State::kElementOrEnd;
  }
  if constexpr (kApart) {
    countNode();
    ++nodesApart_;
  } else {
    NodeId id = addNode(name, Kind::kValue);
    if (first == Token::kValue) {
      const TextRef text = lexer_.text();
      Node& node = nodes_[id];
      node.valueLow = static_cast<uint32_t>(text.at);
      node.valueLen = text.len;
      node.bits |= (static_cast<uint32_t>(text.at >> 32) << kHighBits) |
                   (text.where == TextRef::Where::kSide ? kValueSide : 0);
    }
    append(id);
  }
  return State::kAfterChild;
}

// The parse in one of its two modes: building the tree, or reading through a level kept apart.
// Gives kDone when the parse has ended, else the state to go on with in the other mode.
template <bool kApart>
Document::State Document::read(State state) {
  Token token;
  for (;;) {
    switch (state) {
      case State::kMemberOrEnd: {
        token = readTokenLikely('"', Token::kValue);
        if (status_ != kOk) break;
        if (token == Token::kCloseBrace) {
          if (closeContainer<kApart>()) return kApart ? State::kAfterChild : State::kDone;
          state = State::kAfterChild;
          continue;
        }
        if (token != Token::kValue) {
          setStatus(kUnexpectedToken);
          break;
        }
        TextRef name = lexer_.text();
        token = readTokenLikely(':', Token::kColon);
        if (status_ != kOk) break;
        if (token != Token::kColon) {
          stopName_ = name;
          stopAtFirstRootMember_ = frames_.size() == 1 && first(0) == kNoNode;
          // A member name of the root is laid out whole.
          crLf_ =
              stopAtFirstRootMember_ && Lexer::spelled(bytes_, side_, name).find('\r') != std::string::npos;
          setStatus(kMissingColon);
          break;
        }
        token = readToken();
        if (status_ != kOk) break;
        if constexpr (!kApart) {
          if (frames_.size() == 1 && parts_ == Parts::kApart &&
              (token == Token::kOpenBrace || token == Token::kOpenBracket)) {
            // A section of the root is kept apart, but for the first member named "levels" when it is
            // an array: its elements are the levels, each kept apart.
            const Kind kind = token == Token::kOpenBrace ? Kind::kObject : Kind::kArray;
            if (!levelsSeen_ &&
                std::string_view(base(name.where == TextRef::Where::kSide) + name.at, name.len) == "levels") {
              levelsSeen_ = true;
              if (kind == Kind::kArray) {
                openContainer(name, kind);
                levelsArray_ = frames_.back().node;
                state = State::kElementOrEnd;
                continue;
              }
            }
            openApart(name, kind, true);
            if (!skimApart(kind)) return kind == Kind::kArray ? State::kElementOrEnd : State::kMemberOrEnd;
            state = State::kAfterChild;
            continue;
          }
        }
        state = startValue<kApart>(token, name);
        continue;
      }
      case State::kElementOrEnd:
        token = readToken();
        if (status_ != kOk) break;
        if (token == Token::kCloseBracket) {
          if (closeContainer<kApart>()) return kApart ? State::kAfterChild : State::kDone;
          state = State::kAfterChild;
          continue;
        }
        if constexpr (!kApart) {
          if (token == Token::kOpenBrace && frames_.back().node == levelsArray_) {
            openApart(TextRef{}, Kind::kObject, false);
            if (!skimApart(Kind::kObject)) return State::kMemberOrEnd;
            state = State::kAfterChild;
            continue;
          }
        }
        state = startValue<kApart>(token, TextRef{});
        continue;
      case State::kAfterChild: {
        // A comma or the closing bracket of the container being read; anything else is a stop.
        const bool array = frames_.back().kind == Kind::kArray;
        token = readTokenLikely(',', Token::kComma);
        if (status_ != kOk) break;
        if (token == Token::kComma) {
          state = array ? State::kElementOrEnd : State::kMemberOrEnd;
        } else if (token == (array ? Token::kCloseBracket : Token::kCloseBrace)) {
          if (closeContainer<kApart>()) return kApart ? State::kAfterChild : State::kDone;
        } else {
          const std::string found = describeToken(lexer_.token(), lexer_.text());
          structuralError(array ? "Array not properly terminated" : "List not properly terminated",
                          cat("A comma or a closing ", array ? "bracket" : "brace", " is missing before ",
                              found, ": add the one that belongs there."));
        }
        continue;
      }
      case State::kDone:
        return State::kDone;
    }
    // A status stop: the parse ends here.
    stopParse();
    return State::kDone;
  }
}

int32_t Document::run(State state) {
  bool apart = false;
  for (;;) {
    state = apart ? read<true>(state) : read<false>(state);
    if (state == State::kDone) return status_;
    apart = !apart;
  }
}

int32_t Document::parse() {
  int32_t status = kOk;
  try {
    status = parseRoot();
  } catch (const SilentAbort&) {
    stopIfCutShort();
    throw;
  }
  stopIfCutShort();
  return status;
}

// Zeros read where another program cut the file short are no design: whatever the reading made of
// them, the run stops for the change.
void Document::stopIfCutShort() const {
  if (input_.changed()) abortConversion("Design file changed while it was read");
}

int32_t Document::parseRoot() {
  // Stretches of at least 4 MiB, about sixteen for each helper.
  const size_t stretch =
      stretch_ != 0 ? stretch_ : std::max<size_t>(size_t{4} << 20, size_ / (16 * (helpers_ + 1)));
  if (parts_ == Parts::kApart && helpers_ > 0 && size_ > 2 * stretch) {
    readAhead_ = std::make_unique<ReadAhead>(bytes_, size_, helpers_, stretch);
  }
  struct Done {
    std::unique_ptr<ReadAhead>& readAhead;
    ~Done() { readAhead.reset(); }
  } done{readAhead_};
  Token token = readToken();
  if (token != Token::kOpenBrace) {
    // A file with CR LF line ends that begins with one: its first token is the carriage return.
    crLf_ = token == Token::kValue &&
            Lexer::spelled(bytes_, side_, lexer_.text()).find('\r') != std::string::npos;
    structuralError("File missing open '{'",
                    crLf_ ? std::string(kCrLfAdvice)
                          : "The design file must begin with '{': this is not a design file, or its start is "
                            "damaged.");
  }
  const int32_t listLine = static_cast<int32_t>(lexer_.line());
  setContainer(0, Kind::kObject, listLine);
  frames_.push_back(Frame{0, kNoNode, containers_, listLine, Kind::kObject});
  ++containers_;
  ++liveLists_;
  const int32_t status = run(State::kMemberOrEnd);
  if (readAhead_ != nullptr) readAhead_->finish();
  return status;
}

void Document::parseApart(const Document& whole, const Apart& apart) {
  nodes_.clear();
  lists_.clear();
  frames_.clear();
  side_.clear();
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  status_ = kOk;
  containers_ = 0;
  liveLists_ = 0;
  elementsBefore_ = 0;
  nodes_.reserve(apart.nodes);
  lists_.reserve(apart.lists);
  lexer_.restart(apart.begin + 1, static_cast<uint32_t>(apart.listLine));
  nodes_.push_back(Node{});
  nodes_[0].bits = kLastBit;
  nameRoot(whole, apart);
  setContainer(0, apart.kind, apart.listLine);
  frames_.push_back(Frame{0, kNoNode, containers_, apart.listLine, apart.kind});
  ++containers_;
  bool same = false;
  FastPath path;
  if (fastPath<true>(this, bytes_, size_, lexer_.position(), lexer_.line(), 1, apart.kind, nullptr, path)) {
    lexer_.skipTo(path.end, static_cast<uint32_t>(path.line), Token::kNone);
    same = true;
  } else {
    // Off the fast path (a text with a backslash, say): the part once more, by the parse itself.
    nodes_.resize(1);
    lists_.assign(1, List{kNoNode, apart.listLine});
    side_.clear();
    frames_.assign(1, Frame{0, kNoNode, 0, apart.listLine, apart.kind});
    nodes_[0].valueLen = 0;
    nodes_[0].bits = kLastBit | (static_cast<uint32_t>(apart.kind) << kKindShift);
    nameRoot(whole, apart);
    containers_ = 1;
    liveLists_ = 0;
    lexer_.restart(apart.begin + 1, static_cast<uint32_t>(apart.listLine));
    try {
      same = run(apart.kind == Kind::kArray ? State::kElementOrEnd : State::kMemberOrEnd) == kOk;
    } catch (const SilentAbort&) {
    }
  }
  nodes_[0].line = static_cast<int32_t>(lexer_.line());
  // The same bytes give the same tree; other bytes mean the file changed since it was read.
  if (!same || whole.input_.cutShort() || lexer_.position() != apart.end || nodes_.size() != apart.nodes ||
      lists_.size() != apart.lists || nodes_[0].line != apart.line || whole.size_ != size_) {
    abortConversion("Design file changed while it was read");
  }
}

// The root of a part's tree has the part's name, as its node has in the whole tree (an element's is
// empty): a stop inside the part names it.
void Document::nameRoot(const Document& whole, const Apart& apart) {
  const Node& node = whole.nodes_[apart.node];
  Node& root = nodes_[0];
  root.nameLen = node.nameLen;
  if ((node.bits & kNameSide) != 0) {
    root.nameLow = static_cast<uint32_t>(side_.size());
    root.bits = (root.bits & ~kHighMask) | kNameSide |
                static_cast<uint32_t>(static_cast<uint64_t>(side_.size()) >> 32);
    side_.append(whole.name(apart.node));
  } else {
    root.nameLow = node.nameLow;
    root.bits = (root.bits & ~(kHighMask | kNameSide)) | (node.bits & kHighMask);
  }
}

const Document::Apart& Document::apartAt(NodeId id) const {
  return *std::lower_bound(apart_.begin(), apart_.end(), id,
                           [](const Apart& apart, NodeId node) { return apart.node < node; });
}

std::unique_ptr<Document> Document::takeApart(NodeId id) const {
  std::unique_ptr<Document> tree;
  if (!sectionApart(id)) {
    std::lock_guard<std::mutex> lock(spareMutex_);
    if (!spareTrees_.empty()) {
      tree = std::move(spareTrees_.back());
      spareTrees_.pop_back();
    }
  }
  if (tree == nullptr) tree.reset(new Document(TreeOfApart{}, *this));
  tree->parseApart(*this, apartAt(id));
  return tree;
}

size_t Document::groupCount(NodeId id) const {
  if (released_ || id >= nodes_.size() || !sectionApart(id) || kind(id) != Kind::kArray) return 0;
  const Apart& apart = apartAt(id);
  return apart.marks.empty() ? 0 : apart.marks.size() - 1;
}

// The group's elements are read on the fast path as the read-through read them, up to the last of
// them; they are the nodes of the whole section's tree from the first to the last of them.
void Document::parseGroup(const Document& whole, const Apart& apart, size_t group) {
  const Mark& from = apart.marks[group];
  const Mark& to = apart.marks[group + 1];
  const uint64_t first = group * whole.groupElements_;
  const uint64_t count = std::min<uint64_t>(whole.groupElements_, apart.elements - first);
  nodes_.clear();
  lists_.clear();
  frames_.clear();
  side_.clear();
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  status_ = kOk;
  containers_ = 0;
  liveLists_ = 0;
  elementsBefore_ = first;
  nodes_.reserve(1 + to.nodes - from.nodes);
  lists_.reserve(1 + to.lists - from.lists);
  nodes_.push_back(Node{});
  nodes_[0].bits = kLastBit;
  nameRoot(whole, apart);
  setContainer(0, Kind::kArray, apart.listLine);
  frames_.push_back(Frame{0, kNoNode, containers_, apart.listLine, Kind::kArray});
  ++containers_;
  nodes_[0].line = apart.line;
  FastPath path;
  const bool same = fastPath<true>(this, bytes_, size_, from.pos, from.line, 1, Kind::kArray, nullptr, path,
                                   nullptr, count);
  if (same) {
    frames_.pop_back();
    lists_[0].end = static_cast<NodeId>(nodes_.size());
  }
  // The same bytes give the same nodes; other bytes mean the file changed since it was read.
  if (!same || whole.input_.cutShort() || path.elements != count || path.end > to.pos ||
      nodes_.size() != 1 + to.nodes - from.nodes || lists_.size() != 1 + to.lists - from.lists ||
      path.line > to.line || whole.size_ != size_) {
    abortConversion("Design file changed while it was read");
  }
}

std::unique_ptr<Document> Document::takeGroup(NodeId id, size_t group) const {
  std::unique_ptr<Document> tree;
  {
    std::lock_guard<std::mutex> lock(spareMutex_);
    if (!spareTrees_.empty()) {
      tree = std::move(spareTrees_.back());
      spareTrees_.pop_back();
    }
  }
  if (tree == nullptr) tree.reset(new Document(TreeOfApart{}, *this));
  tree->parseGroup(*this, apartAt(id), group);
  return tree;
}

void Document::giveBackGroup(NodeId id, size_t group, std::unique_ptr<Document> tree) const {
  const Apart& apart = apartAt(id);
  input_.forget(apart.marks[group].pos, apart.marks[group + 1].pos);
  tree->elementsBefore_ = 0;
  keepSpare(std::move(tree));
}

// A section is read once (the global settings a few times, and they are small): its tree, which can
// be most of the design, is freed. A level's tree is kept with its storage for the next level.
void Document::giveBack(NodeId id, std::unique_ptr<Document> tree) const {
  const Apart& apart = apartAt(id);
  input_.forget(apart.begin, apart.end);
  if (sectionApart(id)) return;
  keepSpare(std::move(tree));
}

// A tree given back is kept, with its storage, for the next one taken apart. The give-back runs
// where a tree leaves scope, also while a stop unwinds, so it may not throw: a tree for which the
// list of spares has no room left (memory ran out) is freed instead.
void Document::keepSpare(std::unique_ptr<Document> tree) const {
  std::lock_guard<std::mutex> lock(spareMutex_);
  try {
    spareTrees_.push_back(std::move(tree));
  } catch (const std::bad_alloc&) {
  }
}

NodeId Document::scanMembers(NodeId object, std::string_view name) const {
  if (childCount(object) == 0) return kNoNode;
  // The length and then the first eight bytes (the first byte of a shorter name) rule out most
  // members before the rest of the bytes are compared.
  const size_t length = name.size();
  const char* wanted = name.data();
  const uint64_t head = length >= 8 ? words::load(wanted) : 0;
  const char lead = length == 0 ? '\0' : wanted[0];
  for (NodeId id = object + 1;;) {
    const Node& n = nodes_[id];
    if (n.nameLen == length) {
      const char* text = base(n.bits & kNameSide) + nameOffset(n);
      if (length >= 8) {
        if (words::load(text) == head && std::memcmp(text + 8, wanted + 8, length - 8) == 0) return id;
      } else if (length == 0 || (text[0] == lead && std::memcmp(text, wanted, length) == 0)) {
        return id;
      }
    }
    if (n.bits & kLastBit) return kNoNode;
    id = static_cast<Kind>((n.bits >> kKindShift) & 3) == Kind::kValue ? id + 1 : lists_[n.valueLow].end;
  }
}

void Document::buildIndex(MemberIndex& index) const {
  size_t size = 16;
  while (size < size_t{2} * childCount(index.object)) size *= 2;
  index.slots.assign(size, kNoNode);
  const size_t mask = size - 1;
  for (NodeId id = first(index.object); id != kNoNode; id = next(id)) {
    const std::string_view wanted = name(id);
    for (size_t slot = hashName(wanted) & mask;; slot = (slot + 1) & mask) {
      if (index.slots[slot] == kNoNode) {
        index.slots[slot] = id;
        break;
      }
      if (name(index.slots[slot]) == wanted) break;  // an earlier member of that name stays
    }
  }
}

NodeId Document::lookUpIndex(const MemberIndex& index, std::string_view name) const {
  const size_t mask = index.slots.size() - 1;
  for (size_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
    const NodeId id = index.slots[slot];
    if (id == kNoNode || this->name(id) == name) return id;
  }
}

NodeId Document::findMember(NodeId container, std::string_view name) const {
  if (kind(container) != Kind::kObject) return kNoNode;
  if (childCount(container) <= kIndexFrom) return scanMembers(container, name);
  // A large object: its entry in the cache (the least recently used one is taken over), an index
  // once it has been looked up in often enough. Stages reading one tree side by side share the cache.
  std::lock_guard<std::mutex> lock(indexMutex_);
  ++lookupClock_;
  MemberIndex* entry = nullptr;
  MemberIndex* oldest = &memberIndexes_[0];
  for (MemberIndex& index : memberIndexes_) {
    if (index.object == container) {
      entry = &index;
      break;
    }
    if (index.lastUse < oldest->lastUse) oldest = &index;
  }
  if (entry == nullptr) {
    entry = oldest;
    entry->object = container;
    entry->lookups = 0;
    entry->slots.clear();
  }
  entry->lastUse = lookupClock_;
  if (entry->slots.empty() && ++entry->lookups > kIndexAfter) buildIndex(*entry);
  return entry->slots.empty() ? scanMembers(container, name) : lookUpIndex(*entry, name);
}

std::string Document::apartMemberText(NodeId object, std::string_view name) const {
  const Apart& apart = apartAt(object);
  if (apart.kind != Kind::kObject) return {};
  // The part was read through whole, without a stop.
  std::string side;
  Lexer lexer(bytes_, size_, nullptr, limits_, side, apart.begin + 1, static_cast<uint32_t>(apart.listLine));
  for (;;) {
    if (lexer.next() != Token::kValue) return {};  // the closing brace
    const bool wanted = Lexer::spelled(bytes_, side, lexer.text()) == name;
    lexer.next();  // the colon
    const Token value = lexer.next();
    if (value == Token::kOpenBrace || value == Token::kOpenBracket) {
      if (wanted) return {};
      // Stepped over on the fast path; where that path ends, the object's tree is had instead.
      const Kind kind = value == Token::kOpenBrace ? Kind::kObject : Kind::kArray;
      FastPath path;
      if (!fastPath<false>(nullptr, bytes_, size_, lexer.position(), lexer.line(), 1, kind, nullptr, path)) {
        std::unique_ptr<Document> tree = takeApart(object);
        const NodeId member = tree->findMember(tree->root(), name);
        std::string text(member == kNoNode ? std::string_view() : tree->value(member));
        giveBack(object, std::move(tree));
        return text;
      }
      lexer.skipTo(static_cast<size_t>(path.end), static_cast<uint32_t>(path.line),
                   kind == Kind::kObject ? Token::kCloseBrace : Token::kCloseBracket);
    } else if (wanted) {
      return value == Token::kValue ? Lexer::spelled(bytes_, side, lexer.text()) : std::string();
    }
    if (lexer.next() != Token::kComma) return {};  // the closing brace
  }
}

NodeId Document::nextNamesake(NodeId member) const {
  const std::string_view wanted = name(member);
  for (NodeId id = next(member); id != kNoNode; id = next(id)) {
    if (name(id) == wanted) return id;
  }
  return kNoNode;
}

void Document::release() {
  if (released_) return;
  released_ = true;
  countFreedLists(liveLists_);
  liveLists_ = 0;
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  std::vector<Node>().swap(nodes_);
  std::vector<List>().swap(lists_);
  std::vector<Apart>().swap(apart_);
  std::string().swap(side_);
  {
    std::lock_guard<std::mutex> lock(spareMutex_);
    spareTrees_.clear();
  }
  input_.clear();
}

std::string Document::describeToken(Token token, TextRef text) const {
  switch (token) {
    case Token::kNone:
      return "nothing";
    case Token::kValue:
      // Up to one byte more than is shown, so that a longer text is marked as cut.
      return shown(Lexer::spelled(bytes_, side_, text, 41));
    case Token::kColon:
      return "':'";
    case Token::kOpenBrace:
      return "'{'";
    case Token::kCloseBrace:
      return "'}'";
    case Token::kOpenBracket:
      return "'['";
    case Token::kCloseBracket:
      return "']'";
    case Token::kComma:
      return "','";
  }
  return {};
}

int32_t Document::lineOfFault() const {
  if (status_ != kUnexpectedToken && status_ != kMissingColon) return errorLine_;
  const Token token = lexer_.token();
  const size_t end = std::min(lexer_.position(), size_);
  if (token == Token::kNone || end == 0) return errorLine_;
  size_t start = end - 1;
  if (token == Token::kValue) {
    start = std::min<size_t>(lexer_.text().off, end);
    if (start > 0 && bytes_[start - 1] == '"') --start;
  }
  // The line counter stands after the token: a text read up to its line end has counted it.
  int64_t line = errorLine_;
  for (size_t i = start; i < end; ++i) line -= bytes_[i] == '\n';
  // Back over the blanks and line ends before the token to what comes before it.
  int64_t before = line;
  size_t i = start;
  while (i > 0 && (bytes_[i - 1] == ' ' || bytes_[i - 1] == '\t' || bytes_[i - 1] == '\n')) {
    before -= bytes_[i - 1] == '\n';
    --i;
  }
  if (i > 0 && before < line && before > 0) return static_cast<int32_t>(before);
  return static_cast<int32_t>(line > 0 ? line : errorLine_);
}

std::string Document::stopAdvice() const {
  if (crLf_) return std::string(kCrLfAdvice);
  switch (status_) {
    case kEndOfInput:
      return "The file ends before the design does: it was cut short, or a closing brace or bracket is "
             "missing; export the design again, or close what is open.";
    case kUnexpectedToken:
      return "A member must begin with its name in double quotes: a closing brace or bracket is missing at "
             "the end of this line, or a comma too many; mend the file there.";
    case kMissingColon:
      return "A colon is missing after the member's name, or a comma between two values: mend the file "
             "there.";
    case kLineEndInText:
      return "A quoted text has no closing double quote before its line ends: close it.";
    default:
      return {};
  }
}

std::string Document::stopDescription() const {
  switch (status_) {
    case kEndOfInput:
      return "parsing stopped: the file ends inside the document";
    case kUnexpectedToken:
      return cat("parsing stopped: ", describeToken(lexer_.token(), lexer_.text()), " cannot start a member");
    case kMissingColon: {
      std::string line =
          cat("parsing stopped: member name ", describeToken(Token::kValue, stopName_),
              " is not followed by a colon (found ", describeToken(lexer_.token(), lexer_.text()), ")");
      if (crLf_) line += "; the file has CR LF line ends, which the reader does not accept";
      return line;
    }
    case kLineEndInText:
      return "parsing stopped: a line end inside a quoted text";
    default:
      return {};
  }
}

}  // namespace morv::json
