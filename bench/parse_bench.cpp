// Parse throughput of the design reader on a large strict JSON design, next to the floor (reading
// the file) and, when built with RapidJSON, a peer doing comparable work (its DOM parse with
// insitu strings). Usage: parse_bench [megabytes] [runs]; prints the best run of each in MB/s.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/console.h"
#include "json/document.h"

#if __has_include(<rapidjson/document.h>)
#include <rapidjson/document.h>
// Turns on the peer's timing and its line of output together.
#define MORV_HAVE_RAPIDJSON 1
#endif

namespace {

// A design shaped like a real export: levels of 100 x 100 cells, each cell an object of a dozen
// members, and events with nested details.
std::string makeDesign(size_t megabytes) {
  std::string out = "{\n  \"art\": [],\n  \"sounds\": [],\n  \"levels\": [\n";
  // One megabyte is 2^20 bytes here, so 256 gives 268435456.
  const size_t target = megabytes << 20;
  int level = 0;
  while (out.size() < target) {
    if (level > 0) out += ",\n";
    // The comma test above sees the count before it is raised, so the first level has no comma and
    // gets id 1.
    out += "    {\n      \"id\": " + std::to_string(++level) + ",\n      \"map_grid\": [\n";
    // The size is tested before each column of 100 cells, so the last level can hold a narrower
    // grid. It still gets its events and closing brackets: the text stays whole JSON and ends
    // somewhat above the target.
    for (int x = 0; x < 100 && out.size() < target; ++x) {
      for (int y = 0; y < 100; ++y) {
        if (x || y) out += ",\n";
        out += "        {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
               ", \"zone\": 1, \"event_id\": " + std::to_string((x * 100 + y) % 7) +
               ", \"backdrop\": \"none\", \"wall_north\": \"Dungeon - slot 1\", \"wall_north_blockage\": "
               "\"Open\""
               ", \"wall_east\": \"\", \"wall_east_blockage\": \"Blocked\", \"wall_south\": \"none\""
               ", \"wall_south_blockage\": \"Secret\", \"wall_west\": \"none\", \"wall_west_blockage\": "
               "\"Open\"}";
      }
    }
    out += "\n      ],\n      \"events\": [\n";
    for (int e = 0; e < 200; ++e) {
      if (e) out += ",\n";
      out += "        {\"id\": " + std::to_string(e + 1) +
             ", \"type\": \"Text Statement\", \"trigger\": \"always\", \"text\": \"A line of text with "
             "\\\"quotes\\\".\""
             ", \"details\": {\"distance\": \"Nearby\", \"coins\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}}";
    }
    out += "\n      ]\n    }";
  }
  out += "\n  ],\n  \"global\": {\"design_name\": \"bench\"}\n}\n";
  return out;
}

// Uses the steady clock, so a change of the system time during a run does not distort the result.
double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string readAll(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string bytes(std::filesystem::file_size(path), '\0');
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Cuts off the zero bytes of the fill if fewer were read than the file size said.
  bytes.resize(got);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string path = (std::filesystem::temp_directory_path() / "convertmorv-bench.json").string();
  {
    // Lives only in this block, so its memory is given back before the timing starts.
    std::string design = makeDesign(megabytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(design.data(), 1, design.size(), f);
    std::fclose(f);
  }
  // Measured from the file, as makeDesign goes past the size asked for.
  double mb = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  // Far longer than a run takes, so the first run replaces them.
  double bestRead = 1e9, bestParse = 1e9, bestPeer = 1e9;
  size_t nodes = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::string bytes = readAll(path);
    bestRead = std::min(bestRead, seconds(start));

    morv::Console console;
    // Restarted after the read, so the parse time leaves the file out but takes in building the
    // Document.
    start = std::chrono::steady_clock::now();
    morv::json::Document doc(std::move(bytes), console);
    if (doc.parse() != 0) return 1;
    bestParse = std::min(bestParse, seconds(start));
    // Outside the timed part; makeDesign writes four members: art, sounds, levels and global.
    nodes = doc.childCount(doc.root());
#ifdef MORV_HAVE_RAPIDJSON
    // ParseInsitu writes into its buffer and needs a closing zero, which std::string keeps. This
    // copy is read before the clock starts and outlives peer, whose strings point into it.
    std::string copy = readAll(path);
    start = std::chrono::steady_clock::now();
    rapidjson::Document peer;
    peer.ParseInsitu(copy.data());
    bestPeer = std::min(bestPeer, seconds(start));
    if (peer.HasParseError()) return 1;
#endif
  }
  std::printf("input: %.1f MB (MB = 2^20 bytes), %zu top-level members, best of %d runs\n", mb, nodes, runs);
  std::printf("read the file (floor):   %8.1f MB/s\n", mb / bestRead);
  std::printf("design reader parse:     %8.1f MB/s\n", mb / bestParse);
#ifdef MORV_HAVE_RAPIDJSON
  std::printf("RapidJSON insitu parse:  %8.1f MB/s\n", mb / bestPeer);
#endif
  std::filesystem::remove(path);
  return 0;
}
