/*
 * Runs a program through the shell and hands back its exit status and both output streams as text.
 * A test first makes its empty folder, then runs commands in it. The output is caught in two files
 * there, which are read whole before they are removed.
 */
#include "tests/tools/atlas_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace atlas {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path FreshTestFolder(const std::string& prefix) {
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path folder = fs::temp_directory_path() / (prefix + name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

AtlasOutcome RunAtlasIn(const fs::path& folder, const std::string& program, const std::string& arguments) {
  const fs::path out = folder / "stdout.txt";
  const fs::path err = folder / "stderr.txt";
  // The paths are quoted, but the arguments are not, so the shell splits them into words.
  const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + arguments + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  AtlasOutcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
  fs::remove(out);
  fs::remove(err);
  return outcome;
}

}  // namespace atlas
