/*
 * Gives tests a scratch folder that lives as long as its object, and reads and writes whole files.
 * Files are opened in binary mode, so line ends pass unchanged.
 */
#include "support/test_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace morv::testing {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "convertmorv-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
  // mkdtemp has replaced the X's in pattern itself, so the real name is known only now.
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports a failed removal there instead of throwing from a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  writeFile(file(name), bytes);
}
std::string ScratchDir::read(const std::string& name) const {
  return readFile(file(name));
}
bool ScratchDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // Returned instead of throwing, so a comparison with expected bytes shows which path could not
  // be opened.
  if (f == nullptr) return "<missing " + path + ">";
  std::string out;
  char block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, got);
  std::fclose(f);
  return out;
}

}  // namespace morv::testing
