// The fuzz targets' scratch folders do not pile up in the temporary folder: one left by a process
// that was killed is removed by the next process, and one whose process is still there stays.
#include "fuzz/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// A process that makes its scratch folder with a file in it, says where, and then waits until
// `release` is closed (or is killed): its id and its folder.
struct Child {
  pid_t pid;
  std::string folder;
};

Child startChild(int release[2]) {
  int told[2];
  if (pipe(told) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    close(told[0]);
    close(release[1]);
    const std::string folder = morv::fuzz::makeScratchFolder();
    if (std::FILE* file = std::fopen((folder + "/design.json").c_str(), "wb")) std::fclose(file);
    if (write(told[1], folder.data(), folder.size()) < 0) _exit(1);
    close(told[1]);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(told[1]);
  close(release[0]);
  std::string folder;
  char block[4096];
  ssize_t got;
  while ((got = read(told[0], block, sizeof block)) > 0) folder.append(block, static_cast<size_t>(got));
  close(told[0]);
  return {pid, folder};
}

TEST(FuzzScratchFolder, AFolderLeftByAKilledProcessIsRemovedByTheNextOne) {
  int killedRelease[2];
  int livingRelease[2];
  const Child killed = startChild(killedRelease);
  const Child living = startChild(livingRelease);
  ASSERT_TRUE(fs::exists(killed.folder + "/design.json"));
  ASSERT_TRUE(fs::exists(living.folder + "/design.json"));
  ASSERT_NE(killed.folder, living.folder);

  kill(killed.pid, SIGKILL);
  int status = 0;
  waitpid(killed.pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::exists(killed.folder));

  const std::string mine = morv::fuzz::makeScratchFolder();
  EXPECT_FALSE(fs::exists(killed.folder));
  EXPECT_TRUE(fs::exists(living.folder + "/design.json"));
  EXPECT_TRUE(fs::is_empty(mine));

  close(livingRelease[1]);
  waitpid(living.pid, &status, 0);
  close(killedRelease[1]);
  std::error_code ignored;
  fs::remove_all(living.folder, ignored);
  fs::remove_all(mine, ignored);
}

}  // namespace
