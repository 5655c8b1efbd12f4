#include "tools/output_file.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "tools/commands.h"
#include "tools/service_client.h"

namespace atlas {

OutputFile::OutputFile(const std::string& name)
    : name(name), toStandardOutput(name == "-"), standardOutput(std::cout) {
  if (toStandardOutput) return;
  file.open(name, std::ios::binary | std::ios::trunc);
  if (!file) throw ClientError{kBadInput, "cannot write \"" + name + "\": " + std::strerror(errno)};
}

void OutputFile::Finish() {
  Stream().flush();
  if (!toStandardOutput) file.close();
  if (!Stream()) throw ClientError{kRemoteFailure, "cannot write \"" + name + "\": " + std::strerror(errno)};
}

}  // namespace atlas
