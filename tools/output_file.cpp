#include "tools/output_file.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "tools/commands.h"
#include "tools/service_client.h"

namespace atlas {

OutputFile::OutputFile(const std::string& fileName)
    : name(fileName), toStandardOutput(fileName == "-"), standardOutput(std::cout) {
  if (toStandardOutput) return;
  file.open(fileName, std::ios::binary | std::ios::trunc);
  if (!file) throw ClientError{kBadInput, "cannot write \"" + fileName + "\": " + std::strerror(errno)};
}

void OutputFile::Finish() {
  Stream().flush();
  if (!toStandardOutput) file.close();
  if (!Stream()) throw ClientError{kRemoteFailure, "cannot write \"" + name + "\": " + std::strerror(errno)};
}

}  // namespace atlas
