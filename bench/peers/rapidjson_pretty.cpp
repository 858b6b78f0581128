// The peer of a whole conversion: reads a JSON file into one buffer of the file's size, as
// RapidJSON's users do, parses it into a Document and writes it back with its PrettyWriter.
// Usage: rapidjson_pretty IN OUT
#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 2;
  struct stat status;
  if (fstat(fileno(in), &status) != 0) return 2;
  const size_t size = static_cast<size_t>(status.st_size);
  // Not zero-filled: every byte is read over.
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (std::fread(text.get(), 1, size, in) != size) return 2;
  std::fclose(in);
  rapidjson::Document document;
  document.Parse(text.get(), size);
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
