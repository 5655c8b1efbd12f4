#include "mapio/map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace atlas {
namespace {

// Why a file of this kind is not read, or an empty text for a regular file.
std::string KindFailure(mode_t mode) {
  if (S_ISREG(mode)) return std::string();
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

std::string SizeFailure(std::uint64_t size, std::uint64_t maxBytes) {
  if (size == 0) return "empty file";
  if (size > maxBytes) return "larger than " + std::to_string(maxBytes) + " bytes";
  return std::string();
}

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `size` bytes; a file that shrank meanwhile gives what it still holds.
FileBytes ReadOpenFile(int fd, std::uint64_t size) {
  FileBytes file;
  file.bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < file.bytes.size()) {
    const ssize_t got = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.bytes.clear();
      file.failure = std::strerror(errno);
      return file;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  file.bytes.resize(done);
  if (done == 0) file.failure = "empty file";
  return file;
}

}  // namespace

FileBytes ReadMapFileBytes(const std::string& path, std::uint64_t maxBytes) {
  FileBytes refused;
  struct stat info;
  // The kind is checked before opening, since opening a FIFO or a device can wait or act.
  if (::stat(path.c_str(), &info) != 0) {
    refused.failure = errno == ENOENT ? "no such file" : std::strerror(errno);
    return refused;
  }
  refused.failure = KindFailure(info.st_mode);
  if (!refused.failure.empty()) return refused;

  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    refused.failure = errno == ENXIO ? "is not a regular file" : std::strerror(errno);
    return refused;
  }
  // The path may have been replaced between stat and open; what counts is what was opened.
  if (::fstat(fd.Get(), &info) != 0) {
    refused.failure = std::strerror(errno);
    return refused;
  }
  refused.failure = KindFailure(info.st_mode);
  if (refused.failure.empty()) refused.failure = SizeFailure(static_cast<std::uint64_t>(info.st_size), maxBytes);
  if (!refused.failure.empty()) return refused;
  return ReadOpenFile(fd.Get(), static_cast<std::uint64_t>(info.st_size));
}

}  // namespace atlas
