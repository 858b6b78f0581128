/*
 * Reads JSON by recursive descent over one text and one position, building a tree of JsonValue.
 * The first byte of a value picks the function that reads it; each such function starts at that
 * byte and leaves the position just after what it took. The first failure stores its reason and
 * returns false through all the callers, so nothing is read after it. Lookups on the finished tree
 * search the members in document order.
 */
#include "support/strict_json.h"

#include <cstdlib>

namespace morv::testing {

namespace {

// Holds a view, so the text must outlive the reader. Position and error are not reset, so one
// reader serves one text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool document(JsonValue& value) {
    space();
    if (!read(value, 0)) return false;
    space();
    return pos_ == text_.size() || fail("text after the value");
  }
  std::string error;

 private:
  // Returns false in every case, so callers can write `condition || fail(...)`. The offset is
  // where the position stands, which may be just past the wrong byte: `[1 2]` gives byte 4, as the
  // comma test has already stepped over the 2.
  bool fail(const std::string& why) {
    if (error.empty()) error = why + " at byte " + std::to_string(pos_);
    return false;
  }
  void space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }
  // Does not look past the word: in `truex` it takes `true`, and the caller then rejects the x.
  // Near the end of the text substr gives a shorter piece, which does not match.
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return fail("a bad literal");
    pos_ += word.size();
    return true;
  }
  bool read(JsonValue& value, int depth) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0, so 101 nested empty
    // arrays pass and one more fails.
    if (depth > 100) return fail("too deep");
    if (pos_ >= text_.size()) return fail("the end where a value belongs");
    const char c = text_[pos_];
    if (c == '{') return object(value, depth);
    if (c == '[') return array(value, depth);
    if (c == '"') {
      value.type = JsonValue::Type::kString;
      return string(value.text);
    }
    if (c == 't' || c == 'f') {
      value.type = JsonValue::Type::kBool;
      value.boolean = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      value.type = JsonValue::Type::kNull;
      return literal("null");
    }
    // Any other first byte ends here too, so a stray letter is reported as "no digits".
    return number(value);
  }
  bool digits() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start || fail("no digits");
  }
  bool number(JsonValue& value) {
    const size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    // A leading zero is the whole integer part: in `01` the number ends after the 0 and the caller
    // rejects the 1.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return false;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return false;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return false;
    }
    value.type = JsonValue::Type::kNumber;
    // The copy gives strtod the terminating null that a view lacks. The syntax is already checked,
    // so forms that strtod alone would take, such as hexadecimal or `inf`, do not get here. A
    // number too large for a double becomes infinity, not an error.
    value.number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
    return true;
  }
  // Expects the position after the `u`. Each digit shifts the earlier ones up by four bits, so
  // `00E9` gives 0xE9.
  bool hex4(unsigned& out) {
    if (text_.size() - pos_ < 4) return fail("a short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        out |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        out |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        return fail("a bad \\u escape");
      }
    }
    return true;
  }
  // Splits the code into groups of six bits from the low end, with the rest in the lead byte: 0xE9
  // becomes C3 A9, 0x20AC becomes E2 82 AC. The caller has already joined or refused surrogates.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  // A raw UTF-8 sequence at pos_ (its first byte not ASCII), validated and copied.
  bool utf8(std::string& out) {
    const unsigned char first = static_cast<unsigned char>(text_[pos_]);
    size_t length = 0;
    // The range of the second byte, narrowed for four lead bytes: E0 and F0 exclude overlong
    // forms, ED excludes surrogates, F4 excludes codes above 0x10FFFF. Later bytes have the full
    // range. The leads C0 and C1 could only begin overlong forms and are refused below.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      if (first == 0xE0) low = 0xA0;
      if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      if (first == 0xF0) low = 0x90;
      if (first == 0xF4) high = 0x8F;
    } else {
      return fail("a byte that is not UTF-8");
    }
    if (text_.size() - pos_ < length) return fail("a cut UTF-8 sequence");
    for (size_t k = 1; k < length; ++k) {
      const unsigned byte = static_cast<unsigned char>(text_[pos_ + k]);
      const unsigned lowest = k == 1 ? low : 0x80;
      const unsigned highest = k == 1 ? high : 0xBF;
      if (byte < lowest || byte > highest) return fail("a bad UTF-8 sequence");
    }
    out.append(text_.substr(pos_, length));
    pos_ += length;
    return true;
  }
  // Starts at the opening quote and stores the text with its escapes resolved. Member names are
  // read here as well as values.
  bool string(std::string& out) {
    ++pos_;
    out.clear();
    for (;;) {
      if (pos_ >= text_.size()) return fail("an open string");
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("a control character in a string");
      // Comes before the step over c, because utf8 needs the position on the lead byte and
      // advances it itself.
      if (c >= 0x80) {
        if (!utf8(out)) return false;
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (pos_ >= text_.size()) return fail("an open escape");
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(code)) return false;
          // A high surrogate needs a second escape right after it; each half carries ten bits.
          // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (text_.substr(pos_, 2) != "\\u") return fail("a lone high surrogate");
            pos_ += 2;
            // When hex4 fails, its own reason was stored first and stays.
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return fail("a bad low surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return fail("a lone low surrogate");
          }
          appendUtf8(out, code);
          break;
        }
        default:
          return fail("a bad escape");
      }
    }
  }
  bool array(JsonValue& value, int depth) {
    value.type = JsonValue::Type::kArray;
    ++pos_;
    space();
    // The empty array is settled before the loop, so a comma must be followed by an element:
    // `[1,]` fails.
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      JsonValue item;
      space();
      if (!read(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      space();
      if (pos_ >= text_.size()) return fail("an open array");
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      if (text_[pos_++] != ',') return fail("no comma between elements");
    }
  }
  bool object(JsonValue& value, int depth) {
    value.type = JsonValue::Type::kObject;
    ++pos_;
    space();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("no member name");
      std::string name;
      if (!string(name)) return false;
      space();
      if (pos_ >= text_.size() || text_[pos_++] != ':') return fail("no colon");
      space();
      JsonValue member;
      if (!read(member, depth + 1)) return false;
      // Repeated names are all kept, in order; operator[] finds the first of them.
      value.members.emplace_back(std::move(name), std::move(member));
      space();
      if (pos_ >= text_.size()) return fail("an open object");
      if (text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      if (text_[pos_++] != ',') return fail("no comma between members");
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

// A missing name gives a shared null value, so lookups can be chained through absent members
// without a check. A value that is not an object has no members and gives the same. A member that
// is null looks like a missing one.
const JsonValue& JsonValue::operator[](std::string_view name) const {
  static const JsonValue kNone;
  for (const auto& [memberName, member] : members) {
    if (memberName == name) return member;
  }
  return kNone;
}

std::vector<std::string> JsonValue::names() const {
  std::vector<std::string> out;
  for (const auto& member : members) out.push_back(member.first);
  return out;
}

// The old content of value is dropped first. After a failure it may hold what was read up to then;
// error is empty after a success.
bool parseJson(std::string_view text, JsonValue& value, std::string& error) {
  Reader reader(text);
  value = JsonValue{};
  const bool ok = reader.document(value);
  error = reader.error;
  return ok;
}

}  // namespace morv::testing
