// The peer of a whole conversion: parses a JSON file into a RapidJSON Document and writes it back
// with its PrettyWriter. It reads the file into one buffer of the file's size, as RapidJSON's users
// do when they parse a file whole; with --stream it reads through a FileReadStream of 64 KiB
// instead, which holds only the Document: the least memory a RapidJSON Document of the file takes.
// Usage: rapidjson_pretty [--stream] IN OUT
#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
  const bool stream = argc == 4 && std::strcmp(argv[1], "--stream") == 0;
  if (argc != 3 && !stream) return 2;
  const char* inName = argv[argc - 2];
  const char* outName = argv[argc - 1];
  std::FILE* in = std::fopen(inName, "rb");
  if (in == nullptr) return 2;
  std::vector<char> buffer(1 << 16);
  rapidjson::Document document;
  if (stream) {
    rapidjson::FileReadStream input(in, buffer.data(), buffer.size());
    document.ParseStream(input);
  } else {
    struct stat status;
    if (fstat(fileno(in), &status) != 0) return 2;
    const size_t size = static_cast<size_t>(status.st_size);
    // Not zero-filled: every byte is read over.
    std::unique_ptr<char[]> text(new char[size]);
    if (std::fread(text.get(), 1, size, in) != size) return 2;
    document.Parse(text.get(), size);
  }
  std::fclose(in);
  if (document.HasParseError()) return 1;
  std::FILE* out = std::fopen(outName, "wb");
  if (out == nullptr) return 2;
  rapidjson::FileWriteStream output(out, buffer.data(), buffer.size());
  rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(output);
  document.Accept(writer);
  output.Flush();
  return std::fclose(out) == 0 ? 0 : 1;
}
