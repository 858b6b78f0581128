// The peer of a whole conversion: parses a JSON file into a RapidJSON Document and writes it back
// with its PrettyWriter. Usage: rapidjson_pretty IN OUT
#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 2;
  std::string text;
  char chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  std::fclose(in);
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  if (document.HasParseError()) return 1;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 2;
  std::vector<char> buffer(1 << 16);
  rapidjson::FileWriteStream stream(out, buffer.data(), buffer.size());
  rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
  document.Accept(writer);
  stream.Flush();
  return std::fclose(out) == 0 ? 0 : 1;
}
