/*
 * Turns a place in the design and a record's kind into the words that messages and the report file
 * print; an event is named only inside a level.
 */
#include "core/record.h"

#include "core/text.h"

namespace morv {

std::string Place::describe() const {
  if (!inLevel) return {};
  std::string out = cat("level ", num(level));
  if (inEvent) out += cat(", event ", num(event), " (", type, ")");
  return out;
}

std::string_view kindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::kReport:
      return "report";
    case RecordKind::kMessage:
      return "message";
    case RecordKind::kStop:
      return "stop";
    case RecordKind::kWarning:
      return "warning";
  }
  return "message";
}

}  // namespace morv
