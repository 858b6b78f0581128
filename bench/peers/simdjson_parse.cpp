// A second peer: parses a JSON file into simdjson's DOM and counts its values, so that the whole
// document is reached. Usage: simdjson_parse IN
#include <simdjson.h>

#include <cstdint>
#include <cstdio>

namespace {

uint64_t countValues(simdjson::dom::element element) {
  uint64_t count = 1;
  if (element.is_object()) {
    for (auto field : simdjson::dom::object(element)) count += countValues(field.value);
  } else if (element.is_array()) {
    for (auto child : simdjson::dom::array(element)) count += countValues(child);
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.load(argv[1]).get(root) != simdjson::SUCCESS) return 1;
  std::printf("%llu values\n", static_cast<unsigned long long>(countValues(root)));
  return 0;
}
