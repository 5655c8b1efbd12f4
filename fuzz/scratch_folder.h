// ScratchFolder: the one private folder a fuzz target writes its input files into, made under
// the system's temporary folder at first use and removed when the process ends normally.
//
// Each target writes the file for one input, hands its path to the code under test and
// removes it again, so no input sees what an earlier one left behind.
//
//   const std::string path = ScratchFolder::Get().Write("map.png", data, size);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace atlas::fuzz {

class ScratchFolder {
 public:
  // The process's folder; aborts when it cannot be made.
  static const ScratchFolder& Get();

  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string PathOf(const std::string& name) const { return path + "/" + name; }
  // Writes the file `name` whole and returns its path; aborts when it cannot.
  std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
  std::string Write(const std::string& name, const std::string& content) const;
  void Remove(const std::string& name) const;

 private:
  ScratchFolder();

  std::string path;
};

}  // namespace atlas::fuzz
