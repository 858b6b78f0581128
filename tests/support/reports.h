// The texts of the run's reports, for tests that expect a console or a report log whole.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morv::testing {

// One report as the console shows it: the message, then the line it was made at.
inline std::string reported(std::string_view message, int line) {
  return std::string(message) + "\n   Error occurred at line number " + std::to_string(line) + "\n\n";
}

// The report of a member looked for and not found in the object opened on `line`.
inline std::string missing(std::string_view member, int line) {
  return reported("Cannot find data named " + std::string(member), line);
}

// The reports of several such members, in order.
inline std::string missing(std::initializer_list<std::string_view> members, int line) {
  std::string out;
  for (std::string_view member : members) out += missing(member, line);
  return out;
}

// The text with each line end as the run's text files have it (CR LF): the report log, the
// databases, Classes.txt.
inline std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// One report as the report log holds it.
inline std::string logged(std::string_view message, int line) {
  return crlf(reported(message, line));
}

}  // namespace morv::testing
