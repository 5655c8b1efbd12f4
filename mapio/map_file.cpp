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

// Opens `path` as a regular file without blocking; the descriptor, or -1 and the reason.
int OpenRegularFile(const std::string& path, struct stat& info, std::string& failure) {
  // The kind is checked before opening, since opening a FIFO or a device can wait or act.
  if (::stat(path.c_str(), &info) != 0) {
    failure = errno == ENOENT ? "no such file" : std::strerror(errno);
    return -1;
  }
  failure = KindFailure(info.st_mode);
  if (!failure.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = errno == ENXIO ? "is not a regular file" : std::strerror(errno);
    return -1;
  }
  // The path may have been replaced between stat and open; what counts is what was opened.
  if (::fstat(fd, &info) != 0) {
    failure = std::strerror(errno);
  } else {
    failure = KindFailure(info.st_mode);
  }
  if (failure.empty()) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

FileBytes ReadMapImageBytes(const std::string& path, std::uint64_t maxBytes, std::uint64_t maxPixels) {
  FileBytes refused;
  struct stat info;
  const FileDescriptor fd(OpenRegularFile(path, info, refused.failure));
  if (fd.Get() < 0) return refused;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const PeekFile peek = [&fd](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd.Get(), out + done, count - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  };
  const std::uint64_t needed = ImageBytesNeeded(size, peek, maxPixels);
  refused.failure = SizeFailure(needed, maxBytes);
  if (!refused.failure.empty()) return refused;
  return ReadOpenFile(fd.Get(), needed);
}

FileBytes ReadMapFileBytes(const std::string& path, std::uint64_t maxBytes) {
  FileBytes refused;
  struct stat info;
  const FileDescriptor fd(OpenRegularFile(path, info, refused.failure));
  if (fd.Get() < 0) return refused;
  refused.failure = SizeFailure(static_cast<std::uint64_t>(info.st_size), maxBytes);
  if (!refused.failure.empty()) return refused;
  return ReadOpenFile(fd.Get(), static_cast<std::uint64_t>(info.st_size));
}

}  // namespace atlas
