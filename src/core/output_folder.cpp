/*
 * Foretells the error number that creating a file or folder would meet, by looking only, and words
 * it as advice. The questions go from being there, to being a folder, to being writable, and the
 * first obstacle decides. whyNotCreatable and whyNotCreatableFile pass a folder still to be made
 * on to whyNotMakable. An answer holds only for the moment it is asked.
 */
#include "core/output_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/context.h"
#include "core/text.h"

namespace morv {

namespace {

namespace fs = std::filesystem;

// Whether the process may create files in the existing folder `folder`.
bool writable(const fs::path& folder) {
#if defined(_WIN32)
  return _access(folder.string().c_str(), 2) == 0;
#else
  // Making an entry in a folder takes search permission as well as write permission.
  return access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

// An empty path names nothing that exists, so the current folder is spelled out.
fs::path folderPath(const std::string& folder) {
  return folder.empty() ? fs::path(".") : fs::path(folder);
}

std::string folderText(const RunInputs& inputs) {
  return inputs.outputFolder.empty() ? std::string("the current folder") : cat("'", inputs.outputFolder, "'");
}

}  // namespace

int whyNotMakable(const std::string& folder) {
  std::error_code error;
  // The nearest folder on the path that is there: the rest would be made in it.
  fs::path at = folderPath(folder);
  // For "out/a/b" with only "out" there, this climbs to "out/a" and then to "out".
  while (!fs::exists(at, error)) {
    fs::path parent = at.parent_path();
    if (parent.empty()) parent = ".";
    // A root, or ".", is its own parent here: without this stop the climb would never end.
    if (parent == at) return ENOENT;
    at = parent;
  }
  if (!fs::is_directory(at, error)) return ENOTDIR;
  // A folder that is there already needs no making, so its own permission is not asked here.
  if (at != folderPath(folder) && !writable(at)) return EACCES;
  return 0;
}

int whyNotCreatable(const RunInputs& inputs, std::string_view name) {
  std::error_code error;
  const fs::path folder = folderPath(inputs.outputFolder);
  if (!fs::exists(folder, error))
    return inputs.makesOutputFolder ? whyNotMakable(inputs.outputFolder) : ENOENT;
  if (!fs::is_directory(folder, error)) return ENOTDIR;
  if (fs::is_directory(folder / fs::path(std::string(name)), error)) return EISDIR;
  if (!writable(folder)) return EACCES;
  return 0;
}

int whyNotCreatableFile(const std::string& path, const std::string& madeFolder) {
  std::error_code error;
  const fs::path file(path);
  if (fs::is_directory(file, error)) return EISDIR;
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (fs::exists(folder, error)) {
    if (!fs::is_directory(folder, error)) return ENOTDIR;
    return writable(folder) ? 0 : EACCES;
  }
  if (!madeFolder.empty()) {
    // Both paths are resolved before they are compared, as one folder can be spelled in two ways:
    // "runs/out" and "runs/x/../out".
    const fs::path made = fs::weakly_canonical(folderPath(madeFolder), error);
    // The error is tested before the second call, which overwrites it, and again after.
    if (!error && fs::weakly_canonical(folder, error) == made && !error) return whyNotMakable(madeFolder);
  }
  return ENOENT;
}

std::string cannotCreateAdvice(const RunInputs& inputs, std::string_view name, int error) {
  const std::string reason = error != 0 ? std::string(std::strerror(error)) : std::string("unknown reason");
  const std::string folder = folderText(inputs);
  std::error_code fsError;
  // The folder is looked for as well, because Windows reports opening one as EACCES; so this has
  // to come before the permission advice.
  if (error == EISDIR ||
      fs::is_directory(folderPath(inputs.outputFolder) / fs::path(std::string(name)), fsError))
    return cat(folder, " holds a folder named ", name, " (", reason,
               "): rename or remove it, or convert into another "
               "folder.");
  if (error == ENOTDIR && inputs.makesOutputFolder)
    return cat(folder, " cannot be the output folder (", reason,
               "): a file of that name is in the way; remove it, "
               "or name another folder with -o.");
  if (error == EACCES || error == EPERM || error == EROFS)
    return cat(name, " could not be created in ", folder, " (", reason,
               "): make the folder writable, or convert into "
               "another folder with -o.");
  return cat(name, " could not be created in ", folder, " (", reason,
             "): make the output folder writable, or remove "
             "what is in the file's way.");
}

}  // namespace morv
