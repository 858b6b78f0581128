// The design file as the program reads it: a regular file mapped into memory (the pages of each level
// given back once the level is read through, and read again from the file when its tree is parsed),
// anything else read; either way the reader sees the file's bytes as today's reference reader does,
// and a design given through a pipe converts as the same design in a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/abort.h"
#include "driver/platform.h"
#include "json/document.h"
#include "json/element_tree.h"
#include "json/tree_dump.h"
#include "support/designs.h"
#include "support/reader_comparison.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace morv::testing {
namespace {

namespace fs = std::filesystem;

InputBytes mapped(const std::string& path) {
  std::unique_ptr<InputBytes::Mapping> mapping = platform::mapFile(path);
  EXPECT_NE(mapping, nullptr) << path;
  return mapping != nullptr ? InputBytes(std::move(mapping)) : InputBytes();
}

// Levels of many pages each, whole and cut short inside and between them.
TEST(DesignInput, AMappedFileReadsAsItsBytesDo) {
  ScratchDir dir;
  const std::string design = levelsHeavyDesign(2000);
  ASSERT_GT(design.size(), size_t{400000});
  const size_t levels = design.find("\"levels\"");
  for (size_t length : {design.size(), levels + (design.size() - levels) / 3,
                        levels + (design.size() - levels) / 2, design.size() - 300}) {
    SCOPED_TRACE(length);
    const std::string bytes = design.substr(0, length);
    dir.write("design.json", bytes);
    const InputBytes input = mapped(dir.file("design.json"));
    ASSERT_TRUE(input.mapped());
    EXPECT_EQ(readWithReader(mapped(dir.file("design.json"))), readWithReference(bytes));
  }
}

// A level's pages given back after its tree was parsed come again from the file: its tree parsed a
// second time is the same.
TEST(DesignInput, ALevelParsedAgainAfterItsPagesWereGivenBack) {
  ScratchDir dir;
  dir.write("design.json", levelsHeavyDesign(2000));
  Console console;
  json::Document doc(mapped(dir.file("design.json")), console, json::Limits{}, json::Document::Parts::kApart);
  ASSERT_EQ(doc.parse(), json::kOk);
  const json::NodeId levels = doc.findMember(doc.root(), "levels");
  const json::NodeId second = doc.next(doc.first(levels));
  ASSERT_TRUE(doc.apart(second));
  std::string first;
  {
    const json::ElementTree tree(doc, second);
    first = json::dumpNode(tree.document(), tree.element(), true);
  }
  const json::ElementTree again(doc, second);
  EXPECT_EQ(json::dumpNode(again.document(), again.element(), true), first);
  EXPECT_NE(first.find("\"a\\b\""), std::string::npos);
}

// Another program writing to the design file between the reading and a level's conversion: the
// level's bytes are no longer the ones read, and the run stops rather than convert other bytes.
TEST(DesignInput, ALevelChangedAfterTheReadingStopsTheRun) {
  ScratchDir dir;
  const std::string design = levelsHeavyDesign(2000);
  dir.write("design.json", design);
  Console console;
  json::Document doc(mapped(dir.file("design.json")), console, json::Limits{}, json::Document::Parts::kApart);
  ASSERT_EQ(doc.parse(), json::kOk);
  const json::NodeId levels = doc.findMember(doc.root(), "levels");
  const json::NodeId second = doc.next(doc.first(levels));
  // The same length, but a comma inside the second level becomes a space: two of its members have
  // nothing between them.
  std::string changed = design;
  const size_t inSecond = design.find("\"id\": 2") + 200;
  changed[design.find(", \"y\"", inSecond)] = ' ';
  {
    std::FILE* file = std::fopen(dir.file("design.json").c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(changed.data(), 1, changed.size(), file), changed.size());
    std::fclose(file);
  }
  try {
    const json::ElementTree tree(doc, second);
    ADD_FAILURE() << "the changed level was parsed";
  } catch (const ConversionAbort& stop) {
    EXPECT_EQ(stop.message, "Design file changed while it was read");
  }
}

// The same for a group of an array section's elements, whatever the change makes of the group's
// bytes: its array ending before the group's last element, or a member the fast path gives up on.
TEST(DesignInput, AGroupChangedAfterTheReadingStopsTheRun) {
  std::string design = "{\"items\": [\n";
  for (int i = 0; i < 10; ++i) design += cat(i == 0 ? "" : ",\n", "{\"name\": \"item ", num(i), "\"}");
  design += "\n],\n\"levels\": [], \"global\": {}}";
  const size_t second = design.find("},\n{\"name\": \"item 1\"");
  struct Change {
    const char* name;
    size_t at;
    char byte;
  };
  for (const Change& change : {Change{"the array ends early", second + 1, ']'},
                               Change{"a colon becomes a space", design.find(':', second), ' '}}) {
    SCOPED_TRACE(change.name);
    ScratchDir dir;
    dir.write("design.json", design);
    Console console;
    json::Document doc(mapped(dir.file("design.json")), console, json::Limits{},
                       json::Document::Parts::kApart);
    doc.groupElements(4);
    ASSERT_EQ(doc.parse(), json::kOk);
    json::Cursor items(doc, nullptr);
    ASSERT_TRUE(items.enterArrayInGroups("items"));
    ASSERT_EQ(items.groupCount(), 3u);
    std::string changed = design;
    changed[change.at] = change.byte;
    {
      std::FILE* file = std::fopen(dir.file("design.json").c_str(), "r+b");
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(std::fwrite(changed.data(), 1, changed.size(), file), changed.size());
      std::fclose(file);
    }
    try {
      const json::GroupTree group(items, 0);
      ADD_FAILURE() << "the changed group was parsed";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, "Design file changed while it was read");
    }
  }
}

// Another program cutting the design file short during the run: reading the mapped bytes past the
// file's new end gives zeros instead of ending the process with a bus error, and the run stops for
// the change, whether the file was cut before the reading, between the reading and a level's
// conversion, or after the stages read their texts.
TEST(DesignInput, AFileCutShortDuringTheRunStopsItWithoutACrash) {
  ScratchDir dir;
  const std::string design = levelsHeavyDesign(2000);
  const size_t length = design.find("\"id\": 2") + 100;  // inside the second level
  ASSERT_GT(design.size(), length + 3 * 65536);
  enum class When { kBeforeTheReading, kBeforeTheLevel, kAfterTheLevel };
  for (When when : {When::kBeforeTheReading, When::kBeforeTheLevel, When::kAfterTheLevel}) {
    SCOPED_TRACE(static_cast<int>(when));
    dir.write("design.json", design);
    Console console;
    json::Document doc(mapped(dir.file("design.json")), console, json::Limits{},
                       json::Document::Parts::kApart);
    const auto cut = [&] { fs::resize_file(dir.file("design.json"), length); };
    try {
      if (when == When::kBeforeTheReading) cut();
      ASSERT_EQ(doc.parse(), json::kOk);
      const json::NodeId levels = doc.findMember(doc.root(), "levels");
      const json::NodeId second = doc.next(doc.first(levels));
      if (when == When::kBeforeTheLevel) cut();
      {
        const json::ElementTree tree(doc, second);
        if (when == When::kAfterTheLevel) {
          cut();
          // The level's last texts, past the new end, now read as zeros.
          const std::string dump = json::dumpNode(tree.document(), tree.element(), true);
          EXPECT_NE(dump.find('\0'), std::string::npos);
        }
      }
      doc.stopIfCutShort();
      ADD_FAILURE() << "the run went on";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, "Design file changed while it was read");
    } catch (const SilentAbort& stop) {
      ADD_FAILURE() << "a structural stop instead of the change: " << stop.text;
    }
  }
}

// A read past the end of a file that is not the design's still ends the process as before: the
// handler that guards the design file's mapping hides no other fault.
TEST(DesignInput, ABusErrorOutsideTheDesignFileIsNotHidden) {
  ScratchDir dir;
  dir.write("design.json", std::string(3 * 65536, 'x'));
  dir.write("other.bin", std::string(3 * 65536, 'y'));
  const InputBytes input = mapped(dir.file("design.json"));
  const int fd = open(dir.file("other.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const volatile char* other =
      static_cast<const volatile char*>(mmap(nullptr, 3 * 65536, PROT_READ, MAP_PRIVATE, fd, 0));
  close(fd);
  fs::resize_file(dir.file("other.bin"), 100);
  EXPECT_DEATH(std::printf("%d\n", other[2 * 65536]), "");
  EXPECT_FALSE(input.cutShort());
  EXPECT_EQ(input.data()[2 * 65536], 'x');
}

// A handler of the test's own for bus errors, set before the guard's: it counts the faults handed on
// to it and jumps back to readOrHandedOn.
sigjmp_buf backFromFault;
volatile sig_atomic_t faultsHandedOn = 0;

void handOnFault(int, siginfo_t*, void*) {
  faultsHandedOn = faultsHandedOn + 1;
  siglongjmp(backFromFault, 1);
}

// The byte at `address`, or -1 when reading it faulted and the fault was handed on to handOnFault.
int readOrHandedOn(const volatile char* address) {
  if (sigsetjmp(backFromFault, 1) != 0) return -1;
  return *address;
}

// Exits with 0 when the guard hands a bus error outside its mappings on to the handler before it,
// and then guards both the mapping made before that fault and one made after it (reading past their
// cut ends gives zeros, not the handler's jump); else says what failed and exits with 1.
[[noreturn]] void handOnAFaultAndGuardTheNextMapping(const ScratchDir& dir) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::_Exit(1);
  };
  struct sigaction own {};
  own.sa_sigaction = handOnFault;
  own.sa_flags = SA_SIGINFO;
  sigemptyset(&own.sa_mask);
  sigaction(SIGBUS, &own, nullptr);
  dir.write("before.json", std::string(2 * page, 'b'));
  const InputBytes before = mapped(dir.file("before.json"));
  // A file that only this test maps, cut short and read past its new end.
  dir.write("other.bin", std::string(2 * page, 'o'));
  const int fd = open(dir.file("other.bin").c_str(), O_RDONLY);
  const void* other = mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (other == MAP_FAILED) fail("other.bin could not be mapped");
  fs::resize_file(dir.file("other.bin"), 0);
  if (readOrHandedOn(static_cast<const volatile char*>(other) + page) != -1 || faultsHandedOn != 1)
    fail("the bus error outside the mappings was not handed on");
  dir.write("after.json", std::string(2 * page, 'a'));
  const InputBytes after = mapped(dir.file("after.json"));
  for (const char* name : {"before.json", "after.json"}) fs::resize_file(dir.file(name), 0);
  for (const InputBytes* input : {&before, &after}) {
    if (readOrHandedOn(input->data() + page) != 0 || !input->cutShort())
      fail(input == &before ? "the mapping made before the fault is not guarded"
                            : "the mapping made after the fault is not guarded");
  }
  std::_Exit(faultsHandedOn == 1 ? 0 : 1);
}

// The guard gives a bus error it does not guard back to the handling that was there before, and
// installs itself again with the next mapping. In a process of its own, so that the test's handler
// is there before the guard's first mapping.
TEST(DesignInput, AfterHandingOnABusErrorOutsideTheDesignFileTheMappingsAreGuardedAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScratchDir dir;
  EXPECT_EXIT(handOnAFaultAndGuardTheNextMapping(dir), ::testing::ExitedWithCode(0), "");
}

TEST(DesignInput, WhatIsNoRegularFileIsNotMapped) {
  ScratchDir dir;
  dir.write("empty.json", "");
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  for (const char* name : {"empty.json", "folder", "pipe", "missing.json"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::mapFile(dir.file(name)), nullptr);
  }
  // A pipe without a writer is looked at, not opened: nothing waited for one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Reads what a writer still puts into the pipe at `path` until it says it is done. It never waits
// for a writer to come: a blocking open or read of a pipe whose writer has already gone would.
void drainPipe(const std::string& path, const std::atomic<bool>& written) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got == 0 && written) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(fd);
}

TEST(DesignInput, ADesignThroughAPipeConvertsAsTheSameDesignInAFile) {
  const std::string sample = std::string(MORV_SOURCE_DIR) + "/examples/sample/";
  ScratchDir file;
  ScratchDir pipe;
  for (const ScratchDir* dir : {&file, &pipe})
    dir->write("MORVArtMap.txt", readFile(sample + "MORVArtMap.txt"));
  const std::string design = readFile(sample + "design.json");
  file.write("design.json", design);
  ASSERT_EQ(mkfifo(pipe.file("design.json").c_str(), 0600), 0);
  // The writer waits for the converter to open the pipe; a converter that never does, or that ends
  // before it has read all, leaves it to be let go by a reader of its own.
  std::atomic<bool> written{false};
  std::thread writer([&] {
    writeFile(pipe.file("design.json"), design);
    written = true;
  });
  const ProcessResult throughPipe = runConverter({"--no-pause", "design.json"}, "", 60, pipe.path());
  if (throughPipe.timedOut || throughPipe.exitCode != 0) drainPipe(pipe.file("design.json"), written);
  writer.join();
  const ProcessResult fromFile = runConverter({"--no-pause", "design.json"}, "", 60, file.path());
  EXPECT_EQ(throughPipe.exitCode, 0);
  EXPECT_EQ(throughPipe.out, fromFile.out);
  EXPECT_EQ(throughPipe.err, fromFile.err);
  for (const auto& entry : fs::directory_iterator(file.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "design.json") continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(pipe.read(name), file.read(name));
  }
}

}  // namespace
}  // namespace morv::testing
