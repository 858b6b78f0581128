// One design file read by today's reference reader and by the reader, and everything either shows of
// it: how the parse ended (its status code and error line, the text and line of a structural stop,
// the message of a stop of the run), the description of a stop, the whole tree (the levels kept
// apart written from the trees parsed for them) and the console output, from the progress lines to
// the release dots. Used by the reader's comparison tests and by the reader fuzz target.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/abort.h"
#include "core/console.h"
#include "core/input_bytes.h"
#include "core/output.h"
#include "core/task_runner.h"
#include "core/text.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/element_tree.h"
#include "json/parts_found.h"
#include "json/tree_dump.h"
#include "support/reference_reader.h"

namespace morv::testing {

struct ReadOutcome {
  std::string end;
  std::string tree;
  std::string console;

  bool operator==(const ReadOutcome&) const = default;
};

// The whole outcome in a few lines, for a failing comparison.
inline std::string describe(const ReadOutcome& outcome) {
  return cat("end: ", outcome.end, "\ntree: ", outcome.tree, "\nconsole: ", outcome.console, "\n");
}

// Reads with a reader of either kind; after a stop of the run (which leaves the tree half-built)
// the tree is not looked at, as the program does not.
template <typename Doc>
ReadOutcome readWith(Doc& doc, Console& console) {
  ReadOutcome out;
  try {
    const int32_t status = doc.parse();
    out.end = cat("status ", num(status), " at line ", num(doc.errorLine()), ": ", doc.stopDescription(),
                  doc.crLfLineEnds() ? " (CR LF)" : "");
    out.tree = json::dumpTree(doc);
  } catch (const SilentAbort& stop) {
    out.end =
        cat("structural stop at line ", num(stop.line), ": ", stop.text, " / ", stop.advice, " (status ",
            num(doc.status()), ", line ", num(doc.errorLine()), doc.crLfLineEnds() ? ", CR LF" : "", ")");
    out.tree = json::dumpTree(doc);
  } catch (const ConversionAbort& stop) {
    out.end = cat("run stopped at line ", num(stop.line), ": ", stop.message, " / ", stop.advice);
  }
  doc.release();
  out.console = console.capturedOut() + console.capturedErr();
  return out;
}

inline ReadOutcome readWithReference(const std::string& bytes, json::Limits limits = {}) {
  Console console;
  json::reference::Document doc(bytes, console,
                                json::reference::Limits{limits.maxTextLength, limits.maxLine});
  return readWith(doc, console);
}

// Workers of a task runner reading the parts through ahead of the parse, in stretches of so many
// bytes.
struct ReadAhead {
  unsigned helpers = 0;
  size_t stretch = 0;
};

inline ReadOutcome readWithReader(InputBytes bytes, json::Limits limits = {},
                                  json::Document::Parts parts = json::Document::Parts::kApart,
                                  ReadAhead ahead = {}) {
  Console console;
  TaskRunner runner(static_cast<int>(ahead.helpers));
  json::Document doc(std::move(bytes), console, limits, parts);
  doc.readAhead(&runner, ahead.stretch);
  return readWith(doc, console);
}

inline ReadOutcome readWithReader(const std::string& bytes, json::Limits limits = {},
                                  json::Document::Parts parts = json::Document::Parts::kApart,
                                  ReadAhead ahead = {}) {
  return readWithReader(InputBytes(bytes), limits, parts, ahead);
}

// Reads every node a cursor can reach below where it stands, as the converters read a design: each
// member looked up by name (every one of a name, by its occurrence) and read with every getter,
// objects and arrays entered and left, arrays stepped through, each object element read through
// an ElementTree (as the levels are), an element that is no object entered to see how that stops,
// a copy of the cursor read on after the cursor it was made from has left. Everything read goes into the
// transcript, the reports to the cursor's console and log, and structural stops are noted and walked past.
inline void walkWithCursor(json::Cursor& cursor, std::string& transcript) {
  static constexpr std::string_view kNames[] = {"a", "b", "c"};
  const json::Tree& doc = cursor.document();
  const json::NodeId container = cursor.container();
  transcript += cat("<", num(cursor.reportLine()), ":", num(cursor.depth()));
  if (doc.kind(container) == json::Kind::kObject) {
    std::vector<std::string> seen;
    for (json::NodeId member = doc.first(container); member != json::kNoNode; member = doc.next(member)) {
      const std::string name(doc.name(member));
      size_t occurrence = 0;
      for (const std::string& before : seen) occurrence += before == name ? 1 : 0;
      seen.push_back(name);
      transcript += cat(" ", name, "#", num(static_cast<int64_t>(occurrence)), "=");
      try {
        switch (doc.kind(member)) {
          case json::Kind::kValue: {
            int64_t wide = 0;
            int32_t choice = 0;
            cursor.int64IfPresent(name, wide);
            cursor.enumerationOrZero(name, kNames, choice);
            transcript +=
                cat("'", cursor.text(name), "' ", cursor.yesNo(name), " ", num(cursor.integer(name)), " ",
                    num(wide), " ", fixed6(cursor.floating(name)), " ", cursor.truth(name) ? "t" : "f",
                    num(cursor.lenientFlag(name)), num(cursor.strictFlag(name)), num(choice));
            break;
          }
          case json::Kind::kObject: {
            json::Cursor copy = cursor.copy();
            cursor.enterObject(name, occurrence);
            json::Cursor inside = cursor.copy();
            walkWithCursor(cursor, transcript);
            cursor.leave();
            transcript += cat(" left@", num(cursor.elementLine()));
            // The copy made inside goes on after the cursor has left.
            inside.setQuiet();
            transcript += cat(" again '", inside.text("a"), "'");
            copy.setQuiet();
            transcript += cat(" bits ", num(static_cast<int64_t>(copy.bitSet(name, kNames))));
            break;
          }
          case json::Kind::kArray: {
            json::Cursor copy = cursor.copy();
            int32_t numbers[3] = {0, 0, 0};
            try {
              copy.integerArray(name, numbers);
            } catch (const SilentAbort& stop) {
              transcript += cat(" short@", num(stop.line), " ", stop.advice);
            }
            transcript += cat(" ints ", num(numbers[0]), ",", num(numbers[1]), ",", num(numbers[2]), " bits ",
                              num(static_cast<int64_t>(copy.bitSet(name, kNames))));
            if (occurrence == 0) {
              cursor.enterArray(name);
              walkWithCursor(cursor, transcript);
              cursor.leave();
              transcript += cat(" left@", num(cursor.elementLine()));
            }
            break;
          }
        }
      } catch (const SilentAbort& stop) {
        transcript += cat(" stop@", num(stop.line), " ", stop.text, " / ", stop.advice);
        return;
      }
    }
    return;
  }
  cursor.setQuiet();
  while (cursor.next()) {
    transcript += cat(" [@", num(cursor.elementLine()), "]");
    const json::NodeId element = cursor.element();
    if (cursor.document().kind(element) != json::Kind::kObject) {
      // Entering it stops, naming the element and its array; the cursor stays where it was.
      try {
        cursor.enterElement();
      } catch (const SilentAbort& stop) {
        transcript += cat(" stop@", num(stop.line), " ", stop.advice);
      }
      continue;
    }
    cursor.enterElement();
    {
      json::ElementTree tree(cursor);
      walkWithCursor(tree.cursor(), transcript);
    }
    cursor.leave();
    cursor.setQuiet();
  }
}

// The transcript of a walk from the root and everything printed and logged meanwhile, of a parse
// that did not stop the run.
inline std::string walkedWithCursor(json::Document& doc, Console& console) {
  OutputSink log(OutputSink::Mode::kBinary);
  std::string transcript;
  try {
    doc.parse();
  } catch (const SilentAbort&) {
    return "stopped";
  } catch (const ConversionAbort&) {
    return "stopped";
  }
  json::Cursor cursor(doc, &log);
  cursor.rewind();
  walkWithCursor(cursor, transcript);
  return cat(transcript, "\nconsole: ", console.capturedOut(), "\nlog: ", log.contents());
}

// The walk of a document read whole and of the same read in parts.
inline std::string walkedWhole(const std::string& bytes) {
  Console console;
  json::Document doc(bytes, console);
  return walkedWithCursor(doc, console);
}

inline std::string walkedInParts(const std::string& bytes) {
  Console console;
  json::Document doc(InputBytes(bytes), console, json::Limits{}, json::Document::Parts::kApart);
  return walkedWithCursor(doc, console);
}

// The walk of every array member of the root, element by element: of a document read whole
// (`groupElements` 0), or of one read in parts whose array sections come in groups of that many
// elements, each group read through a tree of its own. Gives "stopped" for a parse that stopped the
// run, and counts in `grouped` the arrays read in groups.
inline std::string walkedArrays(const std::string& bytes, size_t groupElements, size_t* grouped = nullptr) {
  Console console;
  OutputSink log(OutputSink::Mode::kBinary);
  std::optional<json::Document> doc;
  if (groupElements == 0) {
    doc.emplace(bytes, console);
  } else {
    doc.emplace(InputBytes(bytes), console, json::Limits{}, json::Document::Parts::kApart);
    doc->groupElements(groupElements);
  }
  try {
    doc->parse();
  } catch (const SilentAbort&) {
    return "stopped";
  } catch (const ConversionAbort&) {
    return "stopped";
  }
  std::string transcript;
  json::Cursor root(*doc, &log);
  std::set<std::string, std::less<>> seen;
  for (json::NodeId m = doc->first(doc->root()); m != json::kNoNode; m = doc->next(m)) {
    const std::string name(doc->name(m));
    // A cursor enters the first member of a name: the arrays walked are those that come first.
    if (!seen.insert(name).second || doc->kind(m) != json::Kind::kArray) continue;
    transcript += cat("\n", name, ":");
    json::Cursor array = root.copy();
    auto walkElements = [&](json::Cursor& cursor) {
      cursor.setQuiet();
      while (cursor.next()) {
        transcript += cat(" [@", num(cursor.elementLine()), "]");
        json::Cursor item = cursor.copy();
        try {
          item.enterElement();
          json::ElementTree tree(item);
          walkWithCursor(tree.cursor(), transcript);
        } catch (const SilentAbort& stop) {
          transcript += cat(" stop@", num(stop.line), " ", stop.advice);
        }
        cursor.setQuiet();
      }
    };
    try {
      if (groupElements == 0) {
        array.enterArray(name);
        walkElements(array);
      } else {
        array.enterArrayInGroups(name);
        if (array.groupCount() == 0) {
          walkElements(array);
        } else {
          if (grouped != nullptr) ++*grouped;
          for (size_t g = 0; g < array.groupCount(); ++g) {
            json::GroupTree group(array, g);
            walkElements(group.cursor());
          }
        }
      }
      array.leave();
    } catch (const ConversionAbort&) {
      transcript += " aborted";
    }
  }
  return cat(transcript, "\nconsole: ", console.capturedOut(), "\nlog: ", log.contents());
}

// The parts of a document read in parts, walked as the parse tells of them (json/parts_found.h),
// while it goes on: each section, the first of its name, entered from the root as read so far,
// and each level from its node alone; and the same parts walked from the whole tree once the parse
// has ended. Each part's walk comes with its reports. The levels are compared where the whole tree
// still has them (a stop inside "levels" loses them all). Gives "stopped" for a parse that stopped
// the run.
struct FoundAndWhole {
  std::string found;
  std::string whole;
  size_t parts = 0;   // walked as the parse told of them
  size_t levels = 0;  // of them compared
};

inline FoundAndWhole partsAsFoundAndWhole(const std::string& bytes, ReadAhead ahead = {}) {
  Console console;
  TaskRunner runner(static_cast<int>(ahead.helpers));
  json::Document doc(InputBytes(bytes), console, json::Limits{}, json::Document::Parts::kApart);
  doc.readAhead(&runner, ahead.stretch);
  // One part's walk from `cursor`, with the reports it logged and printed.
  auto walked = [&console](const std::string& what,
                           const std::function<void(OutputSink&, std::string&)>& walk) {
    OutputSink log(OutputSink::Mode::kBinary);
    const size_t printed = console.capturedOut().size();
    std::string transcript;
    try {
      walk(log, transcript);
    } catch (const ConversionAbort& stop) {
      transcript += cat(" aborted ", stop.message);
    }
    return cat("\n", what, ": ", transcript, " log: ", log.contents(),
               " console: ", console.capturedOut().substr(printed));
  };
  auto section = [&](const json::Tree& root, json::NodeId node) {
    return walked(std::string(root.name(node)), [&](OutputSink& log, std::string& transcript) {
      json::Cursor cursor(root, &log);
      cursor.rewind();
      const std::string name(root.name(node));
      if (root.kind(node) == json::Kind::kArray ? cursor.enterArray(name) : cursor.enterObject(name)) {
        walkWithCursor(cursor, transcript);
        cursor.leave();
      }
    });
  };
  struct Recorder final : json::PartsFound {
    std::function<void(json::NodeId)> onSection;
    std::function<void(json::NodeId)> onLevel;
    json::NodeId levels = json::kNoNode;
    void section(json::NodeId node) override { onSection(node); }
    void levelsOpened(json::NodeId array) override { levels = array; }
    void level(json::NodeId node) override { onLevel(node); }
    void levelsClosed() override {}
    void levelsBroken() override {}
  } recorder;
  FoundAndWhole out;
  std::set<std::string, std::less<>> seen;
  std::vector<std::string> sections;  // in the order told of
  std::vector<std::string> levels;
  recorder.onSection = [&](json::NodeId node) {
    const std::string name(doc.name(node));
    if (!seen.insert(name).second) return;
    const std::unique_ptr<json::Tree> root = doc.rootSoFar(node);
    out.found += section(*root, node);
    sections.push_back(name);
    ++out.parts;
  };
  recorder.onLevel = [&](json::NodeId node) {
    levels.push_back(walked(cat("level ", num(static_cast<int64_t>(levels.size()))),
                            [&](OutputSink& log, std::string& transcript) {
                              json::Cursor reporter(doc, &log);
                              json::ElementTree tree(reporter, doc, node);
                              walkWithCursor(tree.cursor(), transcript);
                            }));
    ++out.parts;
  };
  doc.watchParts(&recorder);
  try {
    doc.parse();
  } catch (const SilentAbort&) {
    return {"stopped", "stopped", 0, 0};
  } catch (const ConversionAbort&) {
    return {"stopped", "stopped", 0, 0};
  }
  doc.watchParts(nullptr);
  // The same parts from the whole tree.
  for (const std::string& name : sections) {
    json::Cursor probe(doc, nullptr);
    probe.rewind();
    probe.setQuiet();
    const json::NodeId node = probe.findMember(name);
    out.whole += node == json::kNoNode ? cat("\n", name, ": lost") : section(doc, node);
  }
  json::Cursor root(doc, nullptr);
  root.rewind();
  root.setQuiet();
  std::vector<std::string> whole;
  if (recorder.levels != json::kNoNode && root.findMember("levels") == recorder.levels) {
    OutputSink log(OutputSink::Mode::kBinary);
    json::Cursor cursor(doc, &log);
    cursor.rewind();
    cursor.enterArray("levels");
    cursor.setQuiet();
    while (cursor.next() && whole.size() < levels.size()) {
      if (doc.kind(cursor.element()) != json::Kind::kObject) break;
      cursor.enterElement();
      whole.push_back(walked(cat("level ", num(static_cast<int64_t>(whole.size()))),
                             [&](OutputSink& levelLog, std::string& transcript) {
                               json::Cursor element = cursor.copy();
                               element.redirectReports(console, &levelLog);
                               json::ElementTree tree(element);
                               walkWithCursor(tree.cursor(), transcript);
                             }));
      cursor.leave();
      cursor.setQuiet();
    }
  }
  out.levels = whole.size();
  for (size_t i = 0; i < whole.size(); ++i) {
    out.found += levels[i];
    out.whole += whole[i];
  }
  return out;
}

}  // namespace morv::testing
