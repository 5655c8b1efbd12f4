/*
 * Resolves file names against the install the running program belongs to, found through the /proc
 * link to its executable. Failed lookups set an error code instead of throwing, and end in an
 * empty folder or the unchanged name.
 */
#include "component/installed_data.h"

#include <filesystem>
#include <system_error>

namespace atlas {

namespace fs = std::filesystem;

std::string InstalledDataFolder() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return std::string();
  // The first parent drops the program's name, the second its folder: /opt/x/bin/prog gives
  // /opt/x/share/atlas.
  const fs::path folder = program.parent_path().parent_path() / "share" / "atlas";
  return fs::is_directory(folder, failed) ? folder.string() : std::string();
}

std::string MapFileToRead(const std::string& configured) {
  std::error_code failed;
  const fs::path file(configured);
  if (configured.empty() || file.is_absolute() || fs::exists(file, failed)) return configured;
  const std::string folder = InstalledDataFolder();
  if (folder.empty()) return configured;
  const fs::path installed = fs::path(folder) / file;
  return fs::exists(installed, failed) ? installed.string() : configured;
}

}  // namespace atlas
