/*
 * Words a warning for standard error and records it for the summary and the report. The count the
 * console keeps for each message pattern decides how much is printed: the full text up to the
 * limit, then one closing note, then nothing. Quiet runs print nothing but still record.
 */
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

// The limit itself still counts as told: with 100 counted, the 101st warning must reach warn(),
// which prints the closing note for it. From 101 on the caller may just count, unless reports are
// wanted in full.
bool toldInFull(const Context& context, std::string_view pattern) {
  const Console& console = context.console;
  return console.reportsInFull() || (!console.quiet() && console.warningsOf(pattern) <= kWarningsShown);
}

void countWarning(Context& context, std::string_view pattern, int32_t line) {
  context.console.countWarning(pattern, line);
}

void warn(Context& context, Warning warning) {
  Console& console = context.console;
  const std::string_view pattern = warning.pattern.empty() ? patternOf(warning.message) : warning.pattern;
  // A design that repeats one fault thousands of times is told each of them in --report and their
  // number in the summary, not as thousands of lines here.
  const uint64_t told = console.warningsOf(pattern) + 1;
  if (!console.quiet()) {
    if (told <= kWarningsShown) {
      console.err(warningText(context.inputs.designPath, warning));
    } else if (told == kWarningsShown + 1) {
      console.err(
          cat(oneLine(context.inputs.designPath),
              ": warning: more warnings like the one before are not shown here; the summary counts them "
              "and --report FILE lists every one\n"));
    }
  }
  // The texts are moved out only here, after warningText() has read them.
  Record record(RecordKind::kWarning, std::move(warning.message), warning.line, std::move(warning.place),
                std::move(warning.file), std::move(warning.advice));
  record.memberLine = warning.line;
  record.value = std::move(warning.value);
  record.hasValue = true;
  record.pattern = pattern;
  console.record(record);
}

}  // namespace morv
