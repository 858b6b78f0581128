// The state of one run, handed to every stage: the design folder, the console, the art map, the
// item catalog and what the level conversion records. Nothing of it is global, so each stage can run
// on a small document in a test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/art_map.h"
#include "core/console.h"
#include "core/item_catalog.h"
#include "core/level_state.h"
#include "core/output.h"

namespace morv {

inline constexpr const char* kBanner = "I am ConvertMORV version 1.0007";

struct Context {
  explicit Context(Console& console) : console(console) {}

  Console& console;
  std::string designFolder;  // ends with its separator; output file names are appended to it
  ArtMap artMap;
  bool artMapPaused = false;      // the art-map syntax pause happens once per run
  bool textDatabaseOpen = false;  // one of monsters.txt, spells.txt, items.txt is being written
  ItemCatalog items;
  std::vector<LevelEntryPoints> levelEntryPoints;
  LevelState level;
  std::vector<std::string> notWritten;  // files the run went on without, named at its end

  std::string pathOf(const std::string& fileName) const { return designFolder + fileName; }
  // Creates (or truncates) the output file `fileName` of the design folder for `sink`; the run
  // stops with "Cannot open output file '<name>'" when it cannot be created.
  void createFile(OutputSink& sink, std::string_view fileName) const;

  // The art map and the item catalog as the level conversion reads them: the run's own, or, for a
  // level converted beside others, those of the run it belongs to (read-only by then).
  const ArtMap& art() const { return sharedArtMap != nullptr ? *sharedArtMap : artMap; }
  const ItemCatalog& catalog() const { return sharedItems != nullptr ? *sharedItems : items; }
  const ArtMap* sharedArtMap = nullptr;
  const ItemCatalog* sharedItems = nullptr;
  // How many levels may be converted at once (the levels stage); 1 converts them one by one.
  int jobs = 1;
};

}  // namespace morv
