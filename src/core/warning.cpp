#include "core/warning.h"

#include "core/messages.h"
#include "core/text.h"

namespace morv {

std::string warningText(const std::string& designPath, const Warning& warning) {
  const std::string path = oneLine(designPath);
  std::string out =
      warning.line > 0 ? cat(path, ":", num(warning.line), ": warning: ") : cat(path, ": warning: ");
  const std::string place = warning.place.describe();
  if (!place.empty()) out += place + ": ";
  out += cat(warning.message, "\n");
  if (!warning.advice.empty()) out += cat("    ", warning.advice, "\n");
  return out;
}

void warn(Context& context, const Warning& warning) {
  Console& console = context.console;
  Record record(RecordKind::kWarning, warning.message, warning.line, warning.place, warning.file,
                warning.advice);
  record.memberLine = warning.line;
  record.value = warning.value;
  record.hasValue = true;
  console.record(record);
  if (console.quiet()) return;
  // A design that repeats one fault thousands of times is told each of them in --report and their
  // number in the summary, not as thousands of lines here.
  const uint64_t told = console.warningsOf(patternOf(warning.message));
  if (told <= kWarningsShown) {
    console.err(warningText(context.inputs.designPath, warning));
  } else if (told == kWarningsShown + 1) {
    console.err(cat(context.inputs.designPath,
                    ": warning: more warnings like the one before are not shown here; ",
                    "the summary counts them and --report FILE lists every one\n"));
  }
}

}  // namespace morv
