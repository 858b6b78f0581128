// Runs one text database conversion on a small design, the way the driver does, in a scratch
// design folder, and keeps what it wrote: the file, the console and the report log.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/console.h"
#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/document.h"
#include "support/test_files.h"
#include "textdb/database.h"

namespace morv::textdb::testing {

// The text with every line end as the files have it (CR LF).
std::string crlf(std::string_view text);

// The reports "Cannot find data named <member>" for an object opened on `line`, in order.
std::string missing(int line, std::initializer_list<std::string_view> members);
// One report of the converter's own.
std::string reportAt(int line, std::string_view message);

class Conversion {
 public:
  explicit Conversion(std::string design);

  // Enters the array member `arrayName` of the root and runs `convert` on it.
  template <typename Convert>
  void run(std::string_view arrayName, Convert convert) {
    json::Cursor cursor(document_, &log_);
    cursor.rewind();
    cursor.enterArray(arrayName);
    if constexpr (std::is_void_v<decltype(convert(run_.context, databases_, cursor))>) {
      convert(run_.context, databases_, cursor);
    } else {
      run_.inputs.items.assign(convert(run_.context, databases_, cursor));  // the items stage
    }
  }

  RunInputs& inputs() { return run_.inputs; }
  DatabaseFiles& databases() { return databases_; }
  std::string file(const std::string& name) const { return dir_.read(name); }
  bool exists(const std::string& name) const { return dir_.exists(name); }
  const std::string& consoleText() const { return console_.capturedOut(); }
  const std::string& logText() const { return log_.contents(); }

 private:
  morv::testing::ScratchDir dir_;
  Console console_;
  RunState run_{console_};
  DatabaseFiles databases_;
  OutputSink log_{OutputSink::Mode::kText};
  json::Document document_;
};

}  // namespace morv::textdb::testing
