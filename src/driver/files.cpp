#include "driver/files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace morv::driver {

bool readFile(const std::string& path, std::string& out) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  out.clear();
  auto size = std::filesystem::file_size(path, error);
  if (!error) out.reserve(static_cast<size_t>(size));
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) out.append(block, got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace morv::driver
