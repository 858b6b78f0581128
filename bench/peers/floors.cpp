// The floors of a conversion: reading a file once (read IN), and writing a number of bytes once
// (write OUT BYTES), each in blocks of 1 MiB.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<char> block(1 << 20, 'x');
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
    std::FILE* in = std::fopen(argv[2], "rb");
    if (in == nullptr) return 2;
    unsigned long long total = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) total += got;
    std::fclose(in);
    std::printf("%llu bytes read\n", total);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) return 2;
    unsigned long long left = std::strtoull(argv[3], nullptr, 10);
    while (left > 0) {
      size_t now = left < block.size() ? static_cast<size_t>(left) : block.size();
      if (std::fwrite(block.data(), 1, now, out) != now) return 1;
      left -= now;
    }
    return std::fclose(out) == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "usage: floors read IN | floors write OUT BYTES\n");
  return 2;
}
