// A file is replaced whole or not at all, and a failure says why.
#include "pipeline/replace_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace atlas {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, so that counting the files in it reveals any
// temporary file ReplaceFile leaves behind.
class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; a leftover directory
    // with the same name is removed first.
    directory = fs::temp_directory_path() / ("atlas_replace_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string Path(const std::string& name) const { return (directory / name).string(); }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Only the files named, nothing left half-written beside them.
  int FilesInDirectory() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(directory)) count += entry.is_regular_file() ? 1 : 0;
    return count;
  }

  fs::path directory;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFile) {
  // The temporary stream is closed at the end of the statement, so the old content is on file
  // before the replacement starts.
  std::ofstream(Path("walls.txt")) << "an older, longer file that must disappear entirely\n";
  EXPECT_EQ(ReplaceFile(Path("walls.txt"), "new\n"), "");
  EXPECT_EQ(Read(Path("walls.txt")), "new\n");
  EXPECT_EQ(FilesInDirectory(), 1);
}

TEST_F(ReplaceFileTest, AnUnwritablePathAnswersTheReasonAndLeavesNothing) {
  // A directory occupies the target name. It is not a regular file, so the count below is still 0.
  fs::create_directory(Path("taken"));
  EXPECT_EQ(ReplaceFile(Path("taken"), "x"), std::strerror(EISDIR));
  EXPECT_EQ(ReplaceFile(Path("no/such/folder.txt"), "x"), std::strerror(ENOENT));
  EXPECT_EQ(FilesInDirectory(), 0);
}

// A disk that fills up part way through, as a file size limit makes it.
TEST_F(ReplaceFileTest, AWriteThatFailsPartWayLeavesThePreviousFileIntact) {
  std::ofstream(Path("atlas.txt")) << "the previous walls\n";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. While it is ignored, a write beyond the limit fails with
  // EFBIG instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = rlim_t{64} * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 256 KiB against a limit of 64 KiB, so the failure comes after part of the data could be
  // written.
  const std::string reason = ReplaceFile(Path("atlas.txt"), std::string(std::size_t{256} * 1024, 'w'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and handler are restored before the expectations, so a failing one cannot leave them
  // changed for later tests.
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(reason, std::strerror(EFBIG));
  EXPECT_EQ(Read(Path("atlas.txt")), "the previous walls\n");
  EXPECT_EQ(FilesInDirectory(), 1);
}

}  // namespace
}  // namespace atlas
