// A file is replaced whole or not at all, and a failure says why.
#include "pipeline/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace atlas {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, named by process id so that test processes running
// side by side do not share it.
class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = fs::temp_directory_path() / ("atlas_replace_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left; remove_all accepts a path
    // that does not exist.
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
    // Entries of the top folder only. Folders, FIFOs, devices and sockets count 0, and
    // is_regular_file follows a link, so a link to a regular file would count 1.
    for (const auto& entry : fs::directory_iterator(directory)) count += entry.is_regular_file() ? 1 : 0;
    return count;
  }

  fs::path directory;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFile) {
  // The temporary stream closes at the end of the statement, so the old text is on disk before the
  // replacement starts. Being longer than the new text, it would show a leftover tail.
  std::ofstream(Path("walls.txt")) << "an older, longer file that must disappear entirely\n";
  EXPECT_EQ(ReplaceFile(Path("walls.txt"), "new\n"), "");
  EXPECT_EQ(Read(Path("walls.txt")), "new\n");
  EXPECT_EQ(FilesInDirectory(), 1);
}

TEST_F(ReplaceFileTest, AnUnwritablePathAnswersTheReasonAndLeavesNothing) {
  fs::create_directory(Path("taken"));
  EXPECT_EQ(ReplaceFile(Path("taken"), "x"), std::strerror(EISDIR));
  EXPECT_EQ(ReplaceFile(Path("no/such/folder.txt"), "x"), std::strerror(ENOENT));
  // "taken" is a folder, so a count of 0 means that neither refusal left a temporary file.
  EXPECT_EQ(FilesInDirectory(), 0);
}

// A disk that fills up part way through, as a file size limit makes it.
TEST_F(ReplaceFileTest, AWriteThatFailsPartWayLeavesThePreviousFileIntact) {
  std::ofstream(Path("atlas.txt")) << "the previous walls\n";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default; once ignored, the write
  // fails with EFBIG instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, so it can be raised again without privileges. The 256 KiB written
  // below pass it after 64 KiB.
  small.rlim_cur = rlim_t{64} * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string reason = ReplaceFile(Path("atlas.txt"), std::string(std::size_t{256} * 1024, 'w'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The signal's handling returns only after the limit is lifted, and both before the checks, so
  // that a failed check cannot leave later tests under the limit.
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(reason, std::strerror(EFBIG));
  EXPECT_EQ(Read(Path("atlas.txt")), "the previous walls\n");
  EXPECT_EQ(FilesInDirectory(), 1);
}

TEST_F(ReplaceFileTest, AReplacedFileKeepsItsPermissions) {
  std::ofstream(Path("walls.txt")) << "old\n";
  // Mode 0600 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that lost the old mode would show.
  fs::permissions(Path("walls.txt"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(ReplaceFile(Path("walls.txt"), "new\n"), "");
  EXPECT_EQ(fs::status(Path("walls.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A link is followed to its file, which is replaced or created there; the link stays a link.
TEST_F(ReplaceFileTest, ALinkIsFollowedAndStaysALink) {
  fs::create_directory(Path("real"));
  std::ofstream(Path("real/walls.txt")) << "old\n";
  // A relative target is resolved against the folder holding the link, not the working directory.
  fs::create_symlink("real/walls.txt", Path("link.txt"));
  fs::create_symlink("link.txt", Path("link_of_link.txt"));
  // The target's folder exists but the file does not, so following this link must create it.
  fs::create_symlink(Path("real/new.txt"), Path("dangling.txt"));
  // Each round writes the link's own name, so the second cannot pass on the text left by the
  // first.
  for (const char* link : {"link.txt", "link_of_link.txt"}) {
    SCOPED_TRACE(link);
    ASSERT_EQ(ReplaceFile(Path(link), std::string(link) + "\n"), "");
    EXPECT_TRUE(fs::is_symlink(Path(link)));
    EXPECT_EQ(Read(Path("real/walls.txt")), std::string(link) + "\n");
  }
  ASSERT_EQ(ReplaceFile(Path("dangling.txt"), "created\n"), "");
  EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
  EXPECT_EQ(Read(Path("real/new.txt")), "created\n");

  // Two links naming each other never reach a file; the answer must be ELOOP, and neither link may
  // be replaced.
  fs::create_symlink("loop_b", Path("loop_a"));
  fs::create_symlink("loop_a", Path("loop_b"));
  EXPECT_EQ(ReplaceFile(Path("loop_a"), "x"), std::strerror(ELOOP));
  EXPECT_EQ(UnwritableReason(Path("loop_a")), std::strerror(ELOOP));
  EXPECT_TRUE(fs::is_symlink(Path("loop_a")));
}

// A FIFO with no reader is refused at once instead of waiting; with one, every byte reaches it.
TEST_F(ReplaceFileTest, AFifoIsWrittenIntoWhenAllowedAndNeverReplaced) {
  const std::string fifo = Path("out.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReplaceFile(fifo, "x", OtherFiles::kRefuse), "a FIFO, not a regular file");
  EXPECT_EQ(UnwritableReason(fifo, OtherFiles::kRefuse), "a FIFO, not a regular file");
  EXPECT_EQ(UnwritableReason(fifo, OtherFiles::kWriteInto), "");
  EXPECT_EQ(ReplaceFile(fifo, "x", OtherFiles::kWriteInto), "a FIFO that no process reads");

  // With O_NONBLOCK the read end opens at once though no writer exists; a blocking open would wait
  // forever, as the writer runs later on this same thread.
  const int keepOpen = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(keepOpen, 0);
  const std::string big(std::size_t{1} << 20, 'w');  // far more than a pipe's buffer
  std::string received;
  // The reader needs its own thread: 1 MiB does not fit in the pipe, so the write can finish only
  // while someone empties it.
  std::thread drain([&] {
    char buffer[65536];
    while (received.size() < big.size()) {
      // Returns 0 while no writer has the FIFO open and -1 while it is open but empty; both mean
      // waiting a little, not the end of the data.
      const ssize_t n = ::read(keepOpen, buffer, sizeof buffer);
      if (n > 0) received.append(buffer, static_cast<size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(ReplaceFile(fifo, big, OtherFiles::kWriteInto), "");
  // `received` is shared without a lock, so it may be read here only after the thread has ended.
  drain.join();
  ::close(keepOpen);
  EXPECT_EQ(received.size(), big.size());
  struct stat info;
  // lstat looks at the entry itself, so this proves the FIFO was not swapped for a regular file.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(FilesInDirectory(), 0);
}

// The null device's numbers; only root may make one, in the test's own folder.
TEST_F(ReplaceFileTest, ACharacterDeviceIsWrittenIntoWhenAllowedAndNeverReplaced) {
  const std::string device = Path("null");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device here (not root)";
  fs::create_symlink("null", Path("to_null"));
  // Without a third argument ReplaceFile refuses, and the same reason comes back through the link.
  EXPECT_EQ(ReplaceFile(device, "x"), "a character device, not a regular file");
  EXPECT_EQ(ReplaceFile(Path("to_null"), "x"), "a character device, not a regular file");
  EXPECT_EQ(ReplaceFile(device, "x", OtherFiles::kWriteInto), "");
  EXPECT_EQ(ReplaceFile(Path("to_null"), "x", OtherFiles::kWriteInto), "");
  struct stat info;
  ASSERT_EQ(::lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_TRUE(fs::is_symlink(Path("to_null")));
  EXPECT_EQ(FilesInDirectory(), 0);
}

TEST_F(ReplaceFileTest, ASocketIsAlwaysRefused) {
  const std::string socket = Path("s.sock");
  // mknod makes a socket entry with no process bound to it, and unlike a device it needs no root.
  ASSERT_EQ(::mknod(socket.c_str(), S_IFSOCK | 0600, 0), 0);
  // Even kWriteInto cannot help here: a socket's path cannot be opened for writing, only connected
  // to.
  for (OtherFiles others : {OtherFiles::kRefuse, OtherFiles::kWriteInto}) {
    EXPECT_EQ(ReplaceFile(socket, "x", others), "a socket, not a regular file");
    EXPECT_EQ(UnwritableReason(socket, others), "a socket, not a regular file");
  }
  EXPECT_TRUE(fs::is_socket(socket));
}

}  // namespace
}  // namespace atlas
