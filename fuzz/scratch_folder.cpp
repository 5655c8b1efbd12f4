/*
 * Keeps one temporary folder per process, created on the first Get, through which input files are
 * written and removed. Failing to create the folder or write a file ends the run through
 * ReportFinding, while failures to remove are ignored.
 */
#include "fuzz/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "fuzz/finding.h"

namespace atlas::fuzz {

const ScratchFolder& ScratchFolder::Get() {
  // Destroyed at normal exit; an abort skips that, so the folder stays after a finding.
  static const ScratchFolder folder;
  return folder;
}

ScratchFolder::ScratchFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "atlas-fuzz-XXXXXX").string();
  if (error) pattern = "/tmp/atlas-fuzz-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) ReportFinding("scratch folder", "cannot make " + pattern);
  path = name.data();
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
  std::string file = PathOf(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so the test below also catches a write that fails only then.
  out.close();
  if (!out) ReportFinding("scratch folder", "cannot write " + file);
  return file;
}

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
  return Write(name, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
}

void ScratchFolder::Remove(const std::string& name) const {
  std::error_code ignored;
  std::filesystem::remove(PathOf(name), ignored);
}

}  // namespace atlas::fuzz
