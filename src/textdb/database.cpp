#include "textdb/database.h"

#include <cstring>
#include <string>

#include "core/abort.h"
#include "core/text.h"

namespace morv::textdb {

void Database::open(const DatabaseFile& file) {
  if (files_.open) abortConversion(std::string(file.guardMessage));
  context_.createFile(sink_, file.fileName);
  files_.open = true;
  sink_.write(cat(file.title, "\n", file.warning, "\n\n"));
}

void Database::line(std::string_view key, std::string_view value) {
  // The usual line is laid out in one piece on the stack and written at once.
  constexpr size_t kLine = 128;
  if (key.size() + value.size() + 4 <= kLine) {
    char text[kLine];
    if (!key.empty()) std::memcpy(text, key.data(), key.size());
    size_t size = key.size();
    std::memcpy(text + size, " = ", 3);
    size += 3;
    if (!value.empty())
      std::memcpy(text + size, value.data(), value.size());  // an empty view may hold no pointer
    size += value.size();
    text[size++] = '\n';
    sink_.write(std::string_view(text, size));
    return;
  }
  sink_.write(key);
  sink_.write(" = ");
  sink_.write(value);
  sink_.put('\n');
}

void Database::integerLine(std::string_view key, int32_t value) {
  line(key, num(value));
}

void Database::raw(std::string_view text) {
  sink_.write(text);
}

void Database::close() {
  sink_.close();
  files_.open = false;
}

}  // namespace morv::textdb
