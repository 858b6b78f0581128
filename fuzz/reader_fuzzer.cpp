// Fuzz target: the reader alone. The bytes are parsed, every node of the tree is visited through a
// cursor (members looked up by name and read with every getter, array elements stepped through),
// and the tree is released. Built with libFuzzer by scripts/fuzz.sh; replayed over a corpus by
// replay_main.cpp in every test run.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/abort.h"
#include "core/console.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/document.h"

namespace {

using morv::json::Cursor;
using morv::json::Document;
using morv::json::Kind;
using morv::json::kNoNode;
using morv::json::NodeId;

constexpr std::string_view kNames[] = {"a", "b", "c"};

void readValue(Cursor& cursor, std::string_view name) {
  cursor.text(name);
  cursor.yesNo(name);
  cursor.integer(name);
  int64_t wide = 0;
  cursor.int64IfPresent(name, wide);
  cursor.floating(name);
  cursor.truth(name);
  cursor.lenientFlag(name);
  cursor.strictFlag(name);
  int32_t choice = 0;
  cursor.enumerationOrZero(name, kNames, choice);
  Cursor::digitWalk(cursor.text(name));
}

// Visits the container the cursor stands in and everything below it.
void walk(Cursor& cursor, const Document& doc) {
  const NodeId container = cursor.container();
  if (doc.kind(container) == Kind::kObject) {
    for (NodeId member = doc.first(container); member != kNoNode; member = doc.next(member)) {
      const std::string_view name = doc.name(member);
      // Of several members with one name a cursor reaches the first; the others are seen here only.
      const bool reachable = cursor.findMember(name) == member;
      if (!reachable) continue;
      switch (doc.kind(member)) {
        case Kind::kValue:
          readValue(cursor, name);
          break;
        case Kind::kObject:
          cursor.enterObject(name);
          walk(cursor, doc);
          cursor.leave();
          break;
        case Kind::kArray: {
          Cursor copy = cursor.copy();
          try {
            int32_t numbers[3];
            copy.integerArray(name, numbers);
            copy.bitSet(name, kNames);
          } catch (const morv::SilentAbort&) {
            // Too few elements for the integer array: a stop of its own.
          }
          cursor.enterArray(name);
          walk(cursor, doc);
          cursor.leave();
          break;
        }
      }
    }
    return;
  }
  cursor.setQuiet();
  while (cursor.next()) {
    cursor.elementLine();
    if (doc.kind(cursor.element()) == Kind::kObject) {
      cursor.enterElement();
      walk(cursor, doc);
      cursor.leave();
      cursor.setQuiet();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morv::Console console("", false);
  morv::OutputSink reportLog(morv::OutputSink::Mode::kText);
  Document doc(std::string(reinterpret_cast<const char*>(data), size), console);
  try {
    doc.parse();
    doc.stopDescription();
    Cursor cursor(doc, &reportLog);
    cursor.rewind();
    walk(cursor, doc);
  } catch (const morv::SilentAbort&) {
  } catch (const morv::ConversionAbort&) {
  }
  doc.release();
  return 0;
}
