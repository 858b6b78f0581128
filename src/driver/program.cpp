#include "driver/program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "core/abort.h"
#include "core/context.h"
#include "core/journal.h"
#include "core/messages.h"
#include "core/output.h"
#include "core/output_folder.h"
#include "core/task_runner.h"
#include "core/text.h"
#include "driver/art_map_loader.h"
#include "driver/changes.h"
#include "driver/exit_codes.h"
#include "driver/files.h"
#include "driver/platform.h"
#include "driver/stages.h"
#include "driver/summary.h"
#include "driver/watch.h"
#include "json/cursor.h"
#include "json/document.h"
#include "levels/reference_checks.h"

namespace morv::driver {

namespace {

constexpr std::string_view kUsageLine =
    "Usage: convertmorv [--no-pause] [--jobs N] [--check] [-o DIR] [--report FILE] [--quiet] [--watch] "
    "path/to/design.json\n";
constexpr std::string_view kTryHelp = "Try 'convertmorv --help'.\n";

using Clock = std::chrono::steady_clock;

// What a run goes by, beside its state: the options, the design's path as given, its journal and
// when it began.
struct Run {
  const Options& options;
  RunState& state;
  Journal& journal;
  Clock::time_point start;
  std::string designPath;
  std::optional<ReadInPart> readInPart;  // of a design whose reading ended early
  std::FILE*& reportFile;                // the --report file, once the run has created it
  // Of a stopped run of --watch: every file it would have written, for the next run's comparison.
  std::vector<std::string> planned;
};

// A line of the form "<design path>:<line>: <message>" on standard error, recorded as a message.
void diagnostic(Console& console, const std::string& path, int32_t line, std::string_view message) {
  console.err(cat(path, ":", num(line), ": ", message, "\n"));
  console.record(Record(RecordKind::kMessage, std::string(message), line, console.place()));
}

// The visible half of a stop: the banner line and the message box.
void showAbort(Context& context, std::string_view message) {
  context.console.out(cat(kBanner, "\n"));
  platform::errorBox(context.console, message);
}

void cannotOpen(Console& console, const std::string& path, const std::string& whyNot) {
  const std::string message = cat("convertmorv: cannot open '", path, "': ", whyNot);
  console.err(message + "\n");
  console.record(Record(RecordKind::kMessage, message, 0));
}

// The output file the run was writing: the last one created and not completed, the report log
// aside, which is open for the whole run.
std::string fileBeingWritten(const RunOutputs& outputs) {
  for (auto file = outputs.files.rbegin(); file != outputs.files.rend(); ++file) {
    if (file->state == OutputFile::State::kWriting && file->name != kReportLogFile) return file->name;
  }
  return {};
}

std::string tableAdvice(std::string_view message) {
  const MessagePattern* row = findPattern(message);
  return row != nullptr ? std::string(row->advice) : std::string();
}

// What "Import Internal Error" means for this design: as a rule a top-level section that is not
// there, its report given at line 1; after a parse that stopped early, the damage that hid it.
void explainImportError(const json::Document& document, bool parseStopped, StopFacts& stop) {
  if (parseStopped) {
    stop.line = document.faultLine();
    stop.advice = document.crLfLineEnds() ? std::string(json::kCrLfAdvice)
                                          : std::string(
                                                "The design file could not be read past this line, so "
                                                "the sections after it are missing: mend the file there.");
    return;
  }
  struct Section {
    std::string_view name;
    std::string_view what;
    std::string_view kind;
  };
  static constexpr Section kSections[] = {{"monsters", "monsters", "array"},
                                          {"spells", "spells", "array"},
                                          {"items", "items", "array"},
                                          {"levels", "levels", "array"},
                                          {"global", "global settings", "object"}};
  for (const Section& section : kSections) {
    if (document.findMember(document.root(), section.name) != json::kNoNode) continue;
    stop.line = document.listLine(document.root());
    stop.advice = cat("The design has no \"", section.name, "\" section: export the design again with its ",
                      section.what, ", or add a \"", section.name, "\" ", section.kind, ".");
    return;
  }
}

StopFacts stopOf(const Context& context, const ConversionAbort& stop) {
  StopFacts facts;
  facts.alert = stop.message;
  facts.what = stop.message;
  facts.place = context.console.place();
  facts.line = stop.line != 0 ? stop.line : facts.place.line();
  facts.file = !stop.file.empty() ? stop.file : fileBeingWritten(context.outputs);
  facts.advice = !stop.advice.empty() ? stop.advice : tableAdvice(stop.message);
  return facts;
}

StopFacts stopOf(const Context& context, const SilentAbort& stop) {
  StopFacts facts;
  facts.alert = "JReader error";
  facts.what = stop.text;
  facts.place = context.console.place();
  facts.line = stop.line;
  facts.file = fileBeingWritten(context.outputs);
  facts.advice = !stop.advice.empty() ? stop.advice : tableAdvice(facts.alert);
  return facts;
}

// The level files a run of the design writes, each once, in the order of its first level, as far as
// the design's "levels" array can be read.
void planLevelFiles(const json::Document& document, std::vector<std::string>& files) {
  // A set of the names taken keeps the list linear in the number of levels.
  std::unordered_set<std::string> taken;
  const auto plan = [&](std::string name) {
    if (taken.insert(name).second) files.push_back(std::move(name));
  };
  const json::NodeId levels = document.findMember(document.root(), "levels");
  if (levels != json::kNoNode && document.kind(levels) == json::Kind::kArray) {
    for (json::NodeId level = document.first(levels); level != json::kNoNode; level = document.next(level)) {
      if (document.kind(level) != json::Kind::kObject) break;  // the conversion stops there
      // A level kept apart has its id read from the file; the value of an absent id, or of one that
      // is no plain value, is the empty text, which is 0.
      std::string apartId;
      std::string_view idText;
      if (document.apart(level)) {
        apartId = document.apartMemberText(level, "id");
        idText = apartId;
      } else if (const json::NodeId id = document.findMember(level, "id"); id != json::kNoNode) {
        idText = document.value(id);
      }
      plan(levels::levelFileOf(json::Cursor::leadingInt32(idText)));
    }
  }
  // The levels read whole before a stop inside "levels", which the stop took out of the tree.
  if (levels == json::kNoNode && document.lost() && document.lost()->levels) {
    for (const std::string& id : document.lost()->levelIds) {
      plan(levels::levelFileOf(json::Cursor::leadingInt32(id)));
    }
  }
}

// Every file a run of the design writes, in the order it writes them.
std::vector<std::string> plannedFiles(const json::Document& document) {
  std::vector<std::string> files = {std::string(kReportLogFile)};
  for (const Stage& stage : stages()) {
    if (stage.file == kLevelFiles) {
      planLevelFiles(document, files);
    } else if (!stage.file.empty()) {
      files.emplace_back(stage.file);
    }
  }
  return files;
}

// What a parse that ended early leaves the run to tell first: where and why, what was lost with the
// rest of the file, and which files are written without their sections.
ReadInPart readInPartOf(const json::Document& document) {
  ReadInPart part;
  part.line = document.faultLine();
  part.diagnostic = document.stopDescription();
  part.advice = document.stopAdvice();
  std::vector<std::string> lost;
  if (const std::optional<json::Document::Lost>& open = document.lost()) {
    std::string text = cat("\"", open->section, "\" (from line ", num(open->line));
    if (open->levels) {
      const size_t whole = open->levelIds.size();
      text += whole == 0 ? std::string(", with the level being read")
                         : cat(", with the ", num(static_cast<int64_t>(whole)),
                               whole == 1 ? " level" : " levels", " read whole before the stop");
    }
    lost.push_back(text + ")");
  }
  // The sections whose absence stops the run, each once, with the files written from them.
  std::string_view previous;
  for (const Stage& stage : stages()) {
    if (stage.entry == Entry::kNone || stage.entry == Entry::kWalked) continue;
    if (document.findMember(document.root(), stage.section) != json::kNoNode) continue;
    const bool first = stage.section != previous;
    previous = stage.section;
    if (first && (!document.lost() || document.lost()->section != stage.section))
      lost.push_back(cat("\"", stage.section, "\""));
    if (stage.file != kLevelFiles) part.fromPart.emplace_back(stage.file);
  }
  for (size_t i = 0; i < lost.size(); ++i)
    part.lost += cat(i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ", lost[i]);
  return part;
}

void printSummary(Run& run, const StopFacts* stop, std::vector<std::string> planned) {
  if (run.options.quiet) return;
  Context& context = run.state.context;
  SummaryFacts facts{run.state.inputs,
                     run.state.outputs,
                     run.journal,
                     run.designPath,
                     stop,
                     std::move(planned),
                     olderOutputFiles(run.state.inputs.outputFolder, run.state.outputs,
                                      {run.designPath, cat(run.state.inputs.designFolder, "MORVArtMap.txt")}),
                     std::nullopt,
                     run.readInPart ? &*run.readInPart : nullptr};
  if (context.console.errIsTerminal()) {
    // The waits for Enter are the designer's time, not the run's.
    facts.seconds =
        std::chrono::duration<double>(Clock::now() - run.start).count() - context.console.waitedSeconds();
  }
  context.console.err(summaryText(facts));
}

// On a terminal that waits for Enter at each alert, where the stop happened and what to do come
// before the first of them, for the designer to read while the run waits; elsewhere after them.
bool placeBeforeAlerts(const Console& console) {
  return console.errIsTerminal() && console.pausing();
}

// A stop told around its alert (none for a stop of the reader): where it happened and what to do,
// before the alert on a terminal that waits at it and after it elsewhere, then its record.
void tellAroundAlert(Context& context, const std::string& designPath, const StopFacts& facts,
                     std::string_view alert) {
  Console& console = context.console;
  if (placeBeforeAlerts(console)) console.err(stopText(designPath, facts));
  if (!alert.empty()) showAbort(context, alert);
  if (!placeBeforeAlerts(console)) console.err(stopText(designPath, facts));
  console.record(Record(RecordKind::kStop, facts.alert, facts.line, facts.place, facts.file, facts.advice));
}

// What follows the alerts of a stop: where it happened and what to do (unless told before them),
// its record, the summary, which begins with `first`, the first stop of the run (a check goes on
// after stops in levels).
void tellStop(Run& run, const StopFacts& stop, std::vector<std::string> planned, const StopFacts* first) {
  Console& console = run.state.context.console;
  if (run.options.watch) run.planned = planned;
  if (!placeBeforeAlerts(console)) console.err(stopText(run.designPath, stop));
  console.record(Record(RecordKind::kStop, stop.alert, stop.line, stop.place, stop.file, stop.advice));
  printSummary(run, first != nullptr ? first : &stop, std::move(planned));
}

// How a stop ends the run, whatever stopped it: the files the run meant to write are taken from the
// tree, the design file is closed before any alert waits, the stop's own alert (a stop of the reader
// has none) comes before the tree is freed, the report log takes what it holds, "JReader error"
// follows with `note` after it, and then the stop is told. `first` is the first stop of a check that
// went on after stops in levels.
int endStopped(Run& run, json::Document& document, OutputSink& reportLog, StopFacts facts,
               std::string_view alert, std::string_view note, const std::optional<StopFacts>& first) {
  Context& context = run.state.context;
  std::vector<std::string> planned = plannedFiles(document);
  document.closeFile();
  if (placeBeforeAlerts(context.console)) context.console.err(stopText(run.designPath, facts));
  if (!alert.empty()) showAbort(context, alert);
  document.release();
  // The report log takes what it holds now, so that the summary can tell whether it took it all.
  reportLog.releaseWith({});
  showAbort(context, "JReader error");
  if (!note.empty()) context.console.err(note);
  tellStop(run, facts, std::move(planned), first ? &*first : nullptr);
  return kExitStopped;
}

// A stop that ends a check of the design whatever it happened in: the design file itself changed or
// is beyond what the reader can number.
bool endsTheCheck(std::string_view message) {
  return message == "Design file changed while it was read" || message == "Design file too large";
}

// A check of the design goes on after a stop inside a level: the stop is told as a run tells it
// (its alert, place, advice and record), and the check goes on with the next level.
class CheckStops final : public LevelStops {
 public:
  explicit CheckStops(Run& run) : run_(run) {}

  void stopped(Context& context) override {
    try {
      throw;
    } catch (const ConversionAbort& stop) {
      if (endsTheCheck(stop.message)) throw;
      tell(context, stopOf(context, stop), stop.message);
    } catch (const SilentAbort& stop) {
      diagnostic(context.console, run_.designPath, stop.line, stop.text);
      tell(context, stopOf(context, stop), {});
    }
  }
  // The first stop the check went on after, if any.
  const std::optional<StopFacts>& first() const { return first_; }

 private:
  void tell(Context& context, StopFacts facts, std::string_view alert) {
    tellAroundAlert(context, run_.designPath, facts, alert);
    if (!first_) first_ = std::move(facts);
  }

  Run& run_;
  std::optional<StopFacts> first_;
};

std::string outputFolderOf(const Options& options, const std::string& designFolder) {
  if (options.outputDir.empty()) return designFolder;
  std::string folder = options.outputDir;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The design and the art map read, and the run's inputs set from them and the options; an output
// name over an input refused before anything is written. A ConversionAbort leaving it ends the run.
InputBytes readInputs(Run& run) {
  const Options& options = run.options;
  RunState& state = run.state;
  Context& context = state.context;
  if (options.arguments.size() != 1) {
    context.console.err(cat(kUsageLine, kTryHelp));
    abortConversion("No input file specified");
  }
  const std::string& path = options.arguments[0];
  run.designPath = path;
  InputBytes bytes;
  std::string whyNot;
  if (!readDesign(path, bytes, &whyNot)) {
    cannotOpen(context.console, path, whyNot);
    abortConversion("Cannot open input file");
  }
  state.inputs.files.add(path, "the design file", "rename the design file or convert into another folder");

  // The design folder is the path up to its last separator. A bare file name lies in the current
  // folder: the prefix is empty and every other file is opened by its bare name.
  size_t separator = path.find_last_of("\\/");
  state.inputs.designFolder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  state.inputs.outputFolder = outputFolderOf(options, state.inputs.designFolder);
  state.inputs.designPath = path;
  state.inputs.check = options.check;
  state.inputs.keepsSameFiles = options.watch;

  std::string artMap;
  const std::string artMapPath = cat(state.inputs.designFolder, "MORVArtMap.txt");
  if (!readTextFile(artMapPath, artMap, &whyNot)) {
    cannotOpen(context.console, artMapPath, whyNot);
    abortConversion("Cannot open'MORVArtMap.txt' in the same folder as the 'json' file");
  }
  state.inputs.files.add(artMapPath, "the art map", "make MORVArtMap.txt a file of its own");
  // An output created over an input would destroy it. Every output is checked as it is created;
  // those whose names are known now are also checked at once, so that such a run stops before it
  // writes anything.
  for (std::string_view name : fixedOutputFiles())
    state.inputs.files.refuseOutput(context.console, cat(state.inputs.outputFolder, name), name);
  // So is a level file's name that the report file has: it is refused before anything is written.
  if (!options.reportFile.empty()) {
    const std::string reportName = std::filesystem::path(options.reportFile).filename().string();
    if (isOutputName(reportName))
      state.inputs.files.refuseOutput(context.console, cat(state.inputs.outputFolder, reportName),
                                      reportName);
  }
  state.inputs.artMap = loadArtMap(context.console, artMap, artMapPath);
  return bytes;
}

// The output folder made (a check makes nothing, but finds what would fail) and the report file
// created, once nothing can refuse the run any more: a run that is refused creates and changes
// nothing. False when the report file cannot be created.
bool prepareOutputs(Run& run) {
  const Options& options = run.options;
  RunState& state = run.state;
  Context& context = state.context;
  state.inputs.makesOutputFolder = !options.outputDir.empty();
  if (!options.outputDir.empty()) {
    // A folder that cannot be made fails the creation of the report log, which stops the run.
    std::string whyNot;
    if (options.check) {
      if (const int error = whyNotMakable(options.outputDir); error != 0) whyNot = std::strerror(error);
    } else {
      std::error_code error;
      std::filesystem::create_directories(options.outputDir, error);
      if (error) whyNot = error.message();
    }
    if (!whyNot.empty()) {
      const std::string message =
          cat("convertmorv: cannot create the output folder '", options.outputDir, "': ", whyNot);
      context.console.err(message + "\n");
      context.console.record(Record(RecordKind::kMessage, message, 0));
    }
  }
  if (!options.reportFile.empty()) {
    errno = 0;
    run.reportFile = std::fopen(options.reportFile.c_str(), "wb");
    if (run.reportFile == nullptr) {
      context.console.err(cat("convertmorv: cannot create the report file '", options.reportFile,
                              "': ", std::strerror(errno), "\n"));
      return false;
    }
    run.journal.attach(run.reportFile);
  }
  return true;
}

// A parse that stopped early: where and why, said first; what the run reports of the sections
// that were not read is grouped under it.
void tellParseStop(Run& run, const json::Document& document) {
  Console& console = run.state.context.console;
  const std::string& path = run.designPath;
  run.readInPart = readInPartOf(document);
  run.journal.countApartAt(document.listLine(document.root()));
  diagnostic(console, path, document.faultLine(), document.stopDescription());
  if (document.crLfLineEnds()) {
    console.err(
        cat(path, ":", num(document.faultLine()),
            ": note: the design tool writes LF line ends; save the file with LF line ends (on Linux or "
            "macOS: ",
            "sed -i 's/\\r$//' '", path, "'; in Windows PowerShell: (Get-Content '", path,
            "' -Raw).Replace(\"`r`n\", \"`n\") | Set-Content -NoNewline '", path,
            "') and run the conversion again\n"));
  }
}

// The end of a run that went to its end: its summary, the banner and the last wait for Enter.
int endComplete(Run& run, json::Document& document) {
  Context& context = run.state.context;
  // A file that could not be created but the run could go on without: still not a success.
  for (const std::string& name : context.outputs.notWritten)
    context.console.err(cat("convertmorv: not written: ", name, "\n"));
  printSummary(run, nullptr, {});
  context.console.out(cat(kBanner, "\n"));
  context.console.out("All Done.  Press Enter -->");
  context.console.waitForLine();
  document.release();
  if (run.options.check) {
    const Journal& journal = run.journal;
    return journal.reports() + journal.messages() + journal.warnings() > 0 ? kExitReports : kExitComplete;
  }
  return context.outputs.notWritten.empty() ? kExitComplete : kExitStopped;
}

// Everything from the argument check on. A ConversionAbort leaving it ends the run.
int convert(Run& run) {
  const Options& options = run.options;
  RunState& state = run.state;
  Context& context = state.context;
  InputBytes bytes = readInputs(run);
  if (!prepareOutputs(run)) return kExitUsage;
  const std::string& path = run.designPath;
  OutputSink reportLog(OutputSink::Mode::kText);
  context.createFile(reportLog, kReportLogFile);
  CheckStops checkStops(run);
  if (options.check) state.inputs.levelStops = &checkStops;
  // Each section and each level is parsed again when its stage reads it, and freed after it.
  json::Document document(std::move(bytes), context.console, json::Limits{}, json::Document::Parts::kApart);
  // The threads that may convert levels at once read the parts through ahead of the parse first.
  document.readAhead(state.inputs.runner);
  bool parseStopped = false;
  std::vector<std::string> checkPlanned;
  bool parsing = false;  // a structural stop of the parse is where the fault lies, not past it
  try {
    // With more than one job, the stages begin as the parse reads their parts.
    Stages stages(state, document, reportLog);
    context.console.out("Reading MORV file.....");
    parsing = true;
    const int32_t status = document.parse();
    parsing = false;
    if (status != json::kOk) {
      parseStopped = true;
      tellParseStop(run, document);
    }
    stages.run();
    // The texts of the tree are read from the file: a file cut short during the stages gave zeros.
    document.stopIfCutShort();
    reportLog.close();
    // A check that went on after stops tells the files it would not have written, which the
    // design's levels name.
    if (checkStops.first()) checkPlanned = plannedFiles(document);
    // Nothing more is read of the design: another program may write it while the run waits.
    document.closeFile();
  } catch (const ConversionAbort& stop) {
    // What the stop needs of the tree is taken before the tree goes.
    StopFacts facts = stopOf(context, stop);
    std::string note;
    if (stop.message == "Import Internal Error") {
      explainImportError(document, parseStopped, facts);
      // A parse that stopped early leaves the later sections out of the tree; a stage that then
      // looks for one ends in this pair of alerts, which say nothing of the cause by themselves.
      if (parseStopped) {
        note = cat(path, ":", num(document.faultLine()),
                   ": note: the design file is damaged here; the sections after this line could not be "
                   "read, hence \"Import Internal Error\" and \"JReader error\"\n");
      }
    }
    return endStopped(run, document, reportLog, std::move(facts), stop.message, note, checkStops.first());
  } catch (const SilentAbort& stop) {
    // A stop of the reader or of a walk: its diagnostic first, and no alert of its own.
    const int32_t line = parsing ? document.faultLine() : stop.line;
    diagnostic(context.console, path, line, stop.text);
    StopFacts facts = stopOf(context, stop);
    facts.line = line;
    if (parsing && document.startsWithByteOrderMark() && stop.text.starts_with("File missing open '{'"))
      facts.advice = json::kByteOrderMarkAdvice;
    return endStopped(run, document, reportLog, std::move(facts), {}, {}, checkStops.first());
  }
  if (checkStops.first()) {
    // A check that went on after stops ends as a stopped run does.
    if (options.watch) run.planned = checkPlanned;
    document.release();
    showAbort(context, "JReader error");
    printSummary(run, &*checkStops.first(), std::move(checkPlanned));
    return kExitStopped;
  }

  return endComplete(run, document);
}

// A --jobs value: a whole number from 1 to kMaxJobs, else 0.
int jobsOf(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int jobs = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    jobs = jobs * 10 + (c - '0');
  }
  return jobs >= 1 && jobs <= kMaxJobs ? jobs : 0;
}

// One level at a time where there are no threads (the WebAssembly build); else one per core, at
// most four: beyond that the reading of the design, which no thread shares, takes most of the run,
// and each level converted ahead holds its file in memory.
int defaultJobs() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;
#else
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores > 4 ? 4 : static_cast<int>(cores);
#endif
}

// The value of an option that takes one: "--name=value", or the next argument after "--name"
// (`i` then moves on to it). Empty when there is none.
std::string optionValue(const std::vector<std::string>& argv, size_t& i, std::string_view name) {
  const std::string& arg = argv[i];
  if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  if (i + 1 < argv.size()) return argv[++i];
  return {};
}

bool isOption(const std::string& arg, std::string_view name) {
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// What a value option's usage error names it by, and what it takes.
std::string_view valueOf(std::string_view option) {
  return option == "--report" ? "a file name" : "a folder name";
}

// Whether the --report file would be one of the run's inputs, which it would destroy.
bool isInput(const Options& options, const std::string& reportFile) {
  if (options.arguments.size() != 1) return false;
  const std::string& design = options.arguments[0];
  const size_t separator = design.find_last_of("\\/");
  const std::string artMap =
      (separator == std::string::npos ? std::string() : design.substr(0, separator + 1)) + "MORVArtMap.txt";
  std::error_code error;
  for (const std::string& input : {design, artMap}) {
    if (std::filesystem::equivalent(reportFile, input, error)) return true;
  }
  return false;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& argv) {
  Options options;
  bool optionsEnded = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (!optionsEnded) {
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (arg == "--help" || arg == "-h") {
        options.help = true;
        continue;
      }
      if (arg == "--version") {
        options.version = true;
        continue;
      }
      if (arg == "--no-pause") {
        options.pause = false;
        continue;
      }
      if (arg == "--check") {
        options.check = true;
        continue;
      }
      if (arg == "--quiet") {
        options.quiet = true;
        continue;
      }
      if (arg == "--watch") {
        options.watch = true;
        // The waits for Enter of a run make no sense between the runs of a watch.
        options.pause = false;
        continue;
      }
      if (isOption(arg, "--jobs")) {
        std::string value = optionValue(argv, i, "--jobs");
        const int jobs = jobsOf(value);
        if (jobs == 0 && options.badJobs.empty()) options.badJobs = value.empty() ? "(none)" : value;
        if (jobs != 0) options.jobs = jobs;
        continue;
      }
      if (isOption(arg, "--output-dir") || arg == "-o" || isOption(arg, "--report")) {
        const std::string_view name = arg == "-o"                 ? "-o"
                                      : isOption(arg, "--report") ? "--report"
                                                                  : "--output-dir";
        std::string value = optionValue(argv, i, name);
        if (value.empty() && options.missingValue.empty()) options.missingValue = name;
        (name == "--report" ? options.reportFile : options.outputDir) = std::move(value);
        continue;
      }
      if (arg.size() > 1 && arg[0] == '-') {
        if (options.unknownOption.empty()) options.unknownOption = arg;
        continue;
      }
    }
    options.arguments.push_back(arg);
  }
  return options;
}

std::string usage() {
  return cat(kUsageLine,
             "\n"
             "Converts a design file into the data files of the target engine: monsters.txt,\n"
             "spells.txt, items.txt, Classes.txt, one LevelNNN.txt per level and GlobalData.txt,\n"
             "with every report of the run and its design line in JReaderErrors.txt. They are\n"
             "written into the design file's folder (the current folder for a bare file name),\n"
             "which must also hold the art map MORVArtMap.txt: one line per art name, each field\n"
             "in double quotes and the fields separated by spaces, as in\n"
             "  \"dungeon walls\" \"wall_Stone.png\" \"door_Wood.png\"\n"
             "The run ends with a summary on standard error. It waits for Enter at its end and at\n"
             "each stop's message, unless --no-pause.\n"
             "\n"
             "  --no-pause          do not wait for Enter (the prompts are still printed)\n"
             "  --jobs N            convert up to N levels at once (default: one per core, at most 4);\n"
             "                      the files and the output are the same for every N\n"
             "  --check             convert in memory only: no file is created or changed, not even\n"
             "                      JReaderErrors.txt\n"
             "  -o, --output-dir DIR\n"
             "                      write the files into DIR (made when missing); the design and the\n"
             "                      art map are still read from the design file's folder\n"
             "  --report FILE       write every report, message and stop of the run to FILE, one\n"
             "                      JSON object a line (also with --check)\n"
             "  --quiet             no reports or messages on standard output (they still go to\n"
             "                      JReaderErrors.txt and --report), and no summary\n"
             "  --watch             after the run, convert again each time the design file or\n"
             "                      MORVArtMap.txt changes, rewriting only the files whose bytes\n"
             "                      change, and tell what changed; Enter or Ctrl-C ends it (exit\n"
             "                      code: the last run's). No waits for Enter\n"
             "  --version           print the banner and exit\n"
             "  -h, --help          print this help and exit\n"
             "  --                  end of options\n"
             "\n"
             "Exit codes: 0 after a complete run; 2 after a stopped run, a usage error, or a run\n"
             "that could not write Classes.txt. With --check: 0 when the design has no report,\n"
             "1 when it has reports, 2 after a stop.\n");
}

int runProgram(const Options& options, Console& console) {
  const Clock::time_point start = Clock::now();
  if (!platform::startUp()) {
    console.err("Fatal Error: MFC initialization failed\n");
    return kExitStartUpFailed;
  }
  if (!options.unknownOption.empty()) {
    console.err(cat("convertmorv: unknown option '", options.unknownOption, "'\n", kTryHelp));
    return kExitUsage;
  }
  if (!options.badJobs.empty()) {
    console.err(cat("convertmorv: --jobs takes a whole number from 1 to ", num(kMaxJobs), ", not '",
                    options.badJobs, "'\n", kTryHelp));
    return kExitUsage;
  }
  if (!options.missingValue.empty()) {
    console.err(
        cat("convertmorv: ", options.missingValue, " takes ", valueOf(options.missingValue), "\n", kTryHelp));
    return kExitUsage;
  }
  if (options.help) {
    console.out(usage());
    return kExitComplete;
  }
  if (options.version) {
    console.out(cat(kBanner, "\n"));
    return kExitComplete;
  }

  if (!options.reportFile.empty()) {
    if (isInput(options, options.reportFile)) {
      console.err(cat("convertmorv: the report file '", options.reportFile,
                      "' is an input of the run; name another\n", kTryHelp));
      return kExitUsage;
    }
    // Whether it can be created is known now; it is created once the run may begin.
    const std::string madeFolder = options.check ? std::string() : options.outputDir;
    if (const int error = whyNotCreatableFile(options.reportFile, madeFolder); error != 0) {
      console.err(cat("convertmorv: cannot create the report file '", options.reportFile,
                      "': ", std::strerror(error), "\n"));
      return kExitUsage;
    }
  }
  if (options.watch && options.arguments.size() == 1) return watchDesign(options, console);
  return convertOnce(options, console, start, nullptr);
}

int convertOnce(const Options& options, Console& console, Clock::time_point start, RunFacts* watched) {
  std::FILE* reportFile = nullptr;
  int code = kExitStopped;
  {
    Journal journal = options.reportFile.empty() ? Journal() : Journal(Journal::Later{});
    console.setJournal(&journal);
    console.setQuiet(options.quiet);
    RunState state(console);
    Context& context = state.context;
    state.inputs.jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    // Every part of the run that works beside another takes its turns on these threads; one job
    // does everything on this one.
    TaskRunner runner(state.inputs.jobs > 1 ? state.inputs.jobs : 0);
    state.inputs.runner = &runner;
    // An output of the run created over the report file would destroy the records written so far.
    if (!options.reportFile.empty())
      state.inputs.files.add(options.reportFile, "the report file",
                             "name a report file that is no output of the run");
    Run run{options, state, journal, start, {}, std::nullopt, reportFile, {}};
    console.out(cat(kBanner, "\n"));
    try {
      code = convert(run);
    } catch (const ConversionAbort& stop) {
      tellAroundAlert(context, run.designPath, stopOf(context, stop), stop.message);
    } catch (const SilentAbort& stop) {
      // Only reached when a stage raises one outside the handler, which none does; still a stop.
      tellAroundAlert(context, run.designPath, stopOf(context, stop), "JReader error");
    }
    if (watched != nullptr) *watched = factsOf(state.outputs, journal, run.planned, options.check);
    console.setJournal(nullptr);
    if (!journal.finish()) {
      console.err(
          cat("convertmorv: the report file '", options.reportFile, "' could not be written whole\n"));
      code = kExitOutputLost;
    }
  }
  if (reportFile != nullptr && std::fclose(reportFile) != 0) {
    console.err(cat("convertmorv: the report file '", options.reportFile, "' could not be written whole\n"));
    code = kExitOutputLost;
  }
  return code;
}

}  // namespace morv::driver
