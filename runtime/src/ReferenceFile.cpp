/*
 * Publishes an object reference as a one-line text file and withdraws it again.
 */
#include "rtm/ReferenceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace RTC {

bool writeReferenceFile(const std::string& file, const std::string& ior, std::string& error) {
  std::ofstream out(file, std::ios::trunc);
  if (out) out << ior << "\n";
  // Closing flushes the buffer, so a full disk shows up in the check below.
  out.close();
  if (out) return true;
  error = "cannot write the reference file " + file + ": " + std::strerror(errno);
  return false;
}

void removeReferenceFile(const std::string& file, const std::string& ior) {
  std::string held;
  {
    std::ifstream in(file);
    std::getline(in, held);
  }
  // A file since overwritten with another reference stays.
  if (held == ior) std::remove(file.c_str());
}

}  // namespace RTC
