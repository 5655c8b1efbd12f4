#include "pipeline/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace atlas {

namespace {

// The kernel's own bound on the links one look-up follows.
constexpr int kMostLinks = 40;

std::string ErrorText(int error) { return error != 0 ? std::strerror(error) : "write failed"; }

// What stands at a path once its links are followed.
struct Target {
  std::string path;     // the last link's target, or the path itself
  bool exists = false;  // false also when the look-up failed: creating the file then says why
  mode_t mode = 0;
  int error = 0;  // a chain of links too long or unreadable
};

Target Follow(const std::string& path) {
  Target target{path};
  for (int links = 0;; ++links) {
    struct stat info;
    if (::lstat(target.path.c_str(), &info) != 0) return target;
    if (!S_ISLNK(info.st_mode)) {
      target.exists = true;
      target.mode = info.st_mode;
      return target;
    }
    std::error_code failure;
    const std::filesystem::path next = std::filesystem::read_symlink(target.path, failure);
    if (failure || links == kMostLinks) {
      target.error = failure ? failure.value() : ELOOP;
      return target;
    }
    target.path = next.is_absolute() ? next.string() : (std::filesystem::path(target.path).parent_path() / next).string();
  }
}

bool IsReplaceable(const Target& target) { return !target.exists || S_ISREG(target.mode); }
bool IsWrittenInto(const Target& target) { return S_ISCHR(target.mode) || S_ISFIFO(target.mode); }

// Why a file of this kind is not written, or an empty text.
std::string RefusedKind(const Target& target, OtherFiles others) {
  if (target.error != 0) return ErrorText(target.error);
  if (IsReplaceable(target)) return std::string();
  if (S_ISDIR(target.mode)) return ErrorText(EISDIR);
  if (IsWrittenInto(target) && others == OtherFiles::kWriteInto) return std::string();
  if (S_ISCHR(target.mode)) return "a character device, not a regular file";
  if (S_ISFIFO(target.mode)) return "a FIFO, not a regular file";
  if (S_ISBLK(target.mode)) return "a block device, not a regular file";
  if (S_ISSOCK(target.mode)) return "a socket, not a regular file";
  return "not a regular file";
}

// A name beside `path` that no other writer of this or another process picks at the same time.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Writes all of `bytes` to `fd`; the error number of the failed write, or 0.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

std::string ReplaceAtomically(const Target& target, std::string_view bytes) {
  const std::string temporary = TemporaryName(target.path);
  // O_EXCL: never write through a link or a file someone else made under that name.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorText(errno);
  int error = 0;
  if (target.exists && ::fchmod(fd, target.mode & 07777) != 0) error = errno;
  if (error == 0) error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), target.path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return ErrorText(error);
  }
  return std::string();
}

// A device or a FIFO takes the bytes as a stream: there is no previous content to keep.
std::string WriteInto(const Target& target, std::string_view bytes) {
  // O_NONBLOCK: a FIFO nobody reads refuses at once instead of waiting for a reader for ever.
  const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? "a FIFO that no process reads" : ErrorText(errno);
  struct stat info;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    ::close(fd);
    return "the file changed while it was opened";
  }
  if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error == 0) error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error != 0 ? ErrorText(error) : std::string();
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view bytes, OtherFiles others) {
  const Target target = Follow(path);
  std::string refused = RefusedKind(target, others);
  if (!refused.empty()) return refused;
  return IsReplaceable(target) ? ReplaceAtomically(target, bytes) : WriteInto(target, bytes);
}

std::string UnwritableReason(const std::string& path, OtherFiles others) {
  const Target target = Follow(path);
  std::string refused = RefusedKind(target, others);
  if (!refused.empty()) return refused;
  if (!IsReplaceable(target)) return ::access(target.path.c_str(), W_OK) == 0 ? std::string() : ErrorText(errno);
  std::string folder = std::filesystem::path(target.path).parent_path().string();
  if (folder.empty()) folder = ".";
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : ErrorText(errno);
}

}  // namespace atlas
