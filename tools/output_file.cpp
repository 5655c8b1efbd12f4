/*
 * Collects a named file's text in memory and hands it over in one piece at Finish, while "-"
 * streams directly to standard output. The constructor tests the name with the same OtherFiles
 * mode that Finish later writes with.
 */
#include "tools/output_file.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "pipeline/replace_file.h"
#include "tools/commands.h"
#include "tools/service_client.h"

namespace atlas {

OutputFile::OutputFile(const std::string& fileName)
    : name(fileName), toStandardOutput(fileName == "-"), standardOutput(std::cout) {
  if (toStandardOutput) return;
  const std::string reason = UnwritableReason(fileName, OtherFiles::kWriteInto);
  if (!reason.empty()) throw ClientError{kOutputNotWritten, "cannot write \"" + fileName + "\": " + reason};
}

void OutputFile::Finish() {
  if (toStandardOutput) {
    // Buffered output may fail only when flushed, so the stream is tested afterwards.
    standardOutput.flush();
    if (!standardOutput) {
      throw ClientError{kOutputNotWritten, "cannot write \"-\": " + std::string(std::strerror(errno))};
    }
    return;
  }
  const std::string reason = ReplaceFile(name, text.str(), OtherFiles::kWriteInto);
  if (!reason.empty()) throw ClientError{kOutputNotWritten, "cannot write \"" + name + "\": " + reason};
}

}  // namespace atlas
