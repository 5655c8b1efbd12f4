/*
 * Gathers a command's output in memory, or passes it straight to std::cout for "-", and reports
 * failures as ClientError. The constructor tests the name, the caller then fills Stream(), and a
 * named file is written only when Finish is called.
 */
#include "tools/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "pipeline/replace_file.h"
#include "tools/commands.h"
#include "tools/service_client.h"

namespace atlas {

namespace {

// Why `name` cannot be written as a new or replaced file, or an empty text when it can.
std::string UnwritableReason(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  std::string folder = std::filesystem::path(name).parent_path().string();
  // A bare name such as "net.json" has an empty parent path, which stands for the current
  // directory.
  if (folder.empty()) folder = ".";
  // Creating an entry in a folder takes both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return std::string();
}

}  // namespace

OutputFile::OutputFile(const std::string& fileName)
    : name(fileName), toStandardOutput(fileName == "-"), standardOutput(std::cout) {
  if (toStandardOutput) return;
  const std::string reason = UnwritableReason(fileName);
  if (!reason.empty()) throw ClientError{kBadInput, "cannot write \"" + fileName + "\": " + reason};
}

void OutputFile::Finish() {
  if (toStandardOutput) {
    standardOutput.flush();
    if (!standardOutput) throw ClientError{kRemoteFailure, "cannot write \"-\": " + std::string(std::strerror(errno))};
    return;
  }
  const std::string reason = ReplaceFile(name, text.str());
  if (!reason.empty()) throw ClientError{kRemoteFailure, "cannot write \"" + name + "\": " + reason};
}

}  // namespace atlas
