// The `atlas` program run as a user runs it, for the command tests: in a folder of the test's
// own, its standard output and error read back.
//
//   const fs::path folder = FreshTestFolder("atlas_rooms_");
//   const AtlasOutcome run = RunAtlasIn(folder, ATLAS_PROGRAM, "rooms map.png --json -");
#pragma once

#include <filesystem>
#include <string>

namespace atlas {

struct AtlasOutcome {
  int status;  // the exit status, -1 when the program did not exit
  std::string out;
  std::string err;
};

std::string ReadWholeFile(const std::filesystem::path& file);

// An empty folder under the temporary directory named `prefix`, the running test's name and the
// process id, made anew.
std::filesystem::path FreshTestFolder(const std::string& prefix);

// `program ARGUMENTS` run by the shell in `folder`; the files that caught its output are removed.
AtlasOutcome RunAtlasIn(const std::filesystem::path& folder, const std::string& program, const std::string& arguments);

}  // namespace atlas
