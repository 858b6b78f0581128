/*
 * Builds the expected texts of the conversion tests and parses their design with the output folder
 * set to a scratch folder.
 */
#include "conversion_fixture.h"

#include "core/text.h"

namespace morv::textdb::testing {

std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Input must have bare LF ends: "a\r\n" would come out as "a\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string reportAt(int line, std::string_view message) {
  return cat(message, "\n   Error occurred at line number ", num(line), "\n\n");
}

std::string missing(int line, std::initializer_list<std::string_view> members) {
  std::string out;
  for (std::string_view member : members) out += reportAt(line, cat("Cannot find data named ", member));
  return out;
}

Conversion::Conversion(std::string design) : document_(std::move(design), console_) {
  run_.inputs.outputFolder = dir_.path() + "/";
  document_.parse();
}

}  // namespace morv::textdb::testing
