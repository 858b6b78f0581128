#include "core/warning.h"

#include "core/text.h"

namespace morv {

std::string warningText(const std::string& designPath, const Warning& warning) {
  std::string out = warning.line > 0 ? cat(designPath, ":", num(warning.line), ": warning: ")
                                     : cat(designPath, ": warning: ");
  const std::string place = warning.place.describe();
  if (!place.empty()) out += place + ": ";
  out += cat(warning.message, "\n");
  if (!warning.advice.empty()) out += cat("    ", warning.advice, "\n");
  return out;
}

void warn(Context& context, const Warning& warning) {
  Console& console = context.console;
  if (!console.quiet()) console.err(warningText(context.inputs.designPath, warning));
  Record record(RecordKind::kWarning, warning.message, warning.line, warning.place, warning.file,
                warning.advice);
  record.memberLine = warning.line;
  record.value = warning.value;
  record.hasValue = true;
  console.record(record);
}

}  // namespace morv
