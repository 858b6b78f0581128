#include "driver/program.h"

#include <string_view>
#include <thread>

#include "core/abort.h"
#include "core/context.h"
#include "core/output.h"
#include "core/text.h"
#include "driver/art_map_loader.h"
#include "driver/files.h"
#include "driver/platform.h"
#include "driver/stages.h"
#include "json/document.h"

namespace morv::driver {

namespace {

constexpr int kExitAborted = 2;
constexpr int kExitUsage = 2;

void diagnostic(Console& console, const std::string& path, int32_t line, std::string_view message) {
  console.err(cat(path, ":", num(line), ": ", message, "\n"));
}

// The visible half of a stop: the banner line and the message box.
void showAbort(Context& context, std::string_view message) {
  context.console.out(cat(kBanner, "\n"));
  platform::errorBox(context.console, message);
}

constexpr std::string_view kUsageLine = "Usage: convertmorv [--no-pause] [--jobs N] path/to/design.json\n";
constexpr std::string_view kTryHelp = "Try 'convertmorv --help'.\n";

void cannotOpen(Console& console, const std::string& path, const std::string& whyNot) {
  console.err(cat("convertmorv: cannot open '", path, "': ", whyNot, "\n"));
}

// Everything from the argument check on. A ConversionAbort leaving it ends the run.
int convert(const Options& options, RunState& run) {
  Context& context = run.context;
  if (options.arguments.size() != 1) {
    context.console.err(cat(kUsageLine, kTryHelp));
    abortConversion("No input file specified");
  }
  const std::string& path = options.arguments[0];
  std::string bytes;
  std::string whyNot;
  if (!readFile(path, bytes, &whyNot)) {
    cannotOpen(context.console, path, whyNot);
    abortConversion("Cannot open input file");
  }
  run.inputs.files.add(path, "the design file", "rename the design file or convert into another folder");

  // The design folder is the path up to its last separator. A bare file name lies in the current
  // folder: the prefix is empty and every other file is opened by its bare name.
  size_t separator = path.find_last_of("\\/");
  run.inputs.designFolder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  run.inputs.outputFolder = run.inputs.designFolder;

  std::string artMap;
  const std::string artMapPath = cat(run.inputs.designFolder, "MORVArtMap.txt");
  if (!readTextFile(artMapPath, artMap, &whyNot)) {
    cannotOpen(context.console, artMapPath, whyNot);
    abortConversion("Cannot open'MORVArtMap.txt' in the same folder as the 'json' file");
  }
  run.inputs.files.add(artMapPath, "the art map", "make MORVArtMap.txt a file of its own");
  // An output created over an input would destroy it. Every output is checked as it is created;
  // those whose names are known now are also checked at once, so that such a run stops before it
  // writes anything.
  for (std::string_view name : kOutputFiles)
    run.inputs.files.refuseOutput(context.console, cat(run.inputs.outputFolder, name), name);
  run.inputs.artMap = loadArtMap(context.console, artMap);

  OutputSink reportLog(OutputSink::Mode::kText);
  context.createFile(reportLog, "JReaderErrors.txt");
  json::Document document(std::move(bytes), context.console);
  bool parseStopped = false;
  try {
    context.console.out("Reading MORV file.....");
    if (document.parse() != json::kOk) {
      parseStopped = true;
      diagnostic(context.console, path, document.errorLine(), document.stopDescription());
    }
    runStages(run, document, reportLog);
    reportLog.close();
  } catch (const ConversionAbort& stop) {
    showAbort(context, stop.message);
    document.release();
    showAbort(context, "JReader error");
    // A parse that stopped early leaves the later sections out of the tree; a stage that then
    // looks for one ends in this pair of alerts, which say nothing of the cause by themselves.
    if (parseStopped && stop.message == "Import Internal Error") {
      diagnostic(context.console, path, document.errorLine(),
                 "note: the design file is damaged here; the sections after this line could not be "
                 "read, hence \"Import Internal Error\" and \"JReader error\"");
    }
    return kExitAborted;
  } catch (const SilentAbort& stop) {
    diagnostic(context.console, path, stop.line, stop.text);
    document.release();
    abortConversion("JReader error");
  }

  // A file that could not be created but the run could go on without: still not a success.
  for (const std::string& name : context.outputs.notWritten)
    context.console.err(cat("convertmorv: not written: ", name, "\n"));
  context.console.out(cat(kBanner, "\n"));
  context.console.out("All Done.  Press Enter -->");
  context.console.waitForLine();
  document.release();
  return context.outputs.notWritten.empty() ? 0 : kExitAborted;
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
      if (arg == "--jobs" || arg.starts_with("--jobs=")) {
        std::string value;
        if (arg != "--jobs") {
          value = arg.substr(7);
        } else if (i + 1 < argv.size()) {
          value = argv[++i];
        }
        const int jobs = jobsOf(value);
        if (jobs == 0 && options.badJobs.empty()) options.badJobs = value.empty() ? "(none)" : value;
        if (jobs != 0) options.jobs = jobs;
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
             "Converts a design file into the data files of the target engine, written into the\n"
             "design file's folder (the current folder for a bare file name), which must also hold\n"
             "MORVArtMap.txt.\n"
             "\n"
             "  --no-pause   do not wait for Enter (the prompts are still printed)\n"
             "  --jobs N     convert up to N levels at once (default: one per core, at most 4);\n"
             "               the files and the output are the same for every N\n"
             "  --version    print the banner and exit\n"
             "  -h, --help   print this help and exit\n"
             "  --           end of options\n"
             "\n"
             "Exit codes: 0 after a complete run, 2 after a stopped run or a usage error.\n");
}

int runProgram(const Options& options, Console& console) {
  if (!platform::startUp()) {
    console.err("Fatal Error: MFC initialization failed\n");
    return 1;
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
  if (options.help) {
    console.out(usage());
    return 0;
  }
  if (options.version) {
    console.out(cat(kBanner, "\n"));
    return 0;
  }
  RunState run(console);
  Context& context = run.context;
  run.inputs.jobs = options.jobs > 0 ? options.jobs : defaultJobs();
  console.out(cat(kBanner, "\n"));
  try {
    return convert(options, run);
  } catch (const ConversionAbort& stop) {
    showAbort(context, stop.message);
    return kExitAborted;
  } catch (const SilentAbort&) {
    // Only reached when a stage raises one outside the handler, which none does; still a stop.
    showAbort(context, "JReader error");
    return kExitAborted;
  }
}

}  // namespace morv::driver
