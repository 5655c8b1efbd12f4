/*
 * Loads a map file on request and keeps the result with a stamp of each file it came from, so that
 * unchanged files are answered without decoding. Reload holds `reloading` from the check to the
 * swap in Hold; readers take only the short `heldLock`, so a decode does not keep them waiting.
 */
#include "services/map_store.h"

#include <sys/stat.h>

#include <exception>
#include <utility>

namespace atlas {

bool MapStore::FileStamp::operator==(const FileStamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

MapStore::MapStore(Loader loader) : load(std::move(loader)) {}

MapStore::FileStamp MapStore::StampOf(const std::string& path) {
  struct stat status {};
  FileStamp stamp;
  // A default stamp has `exists` false, so a file that vanishes no longer matches the stamp taken
  // when it was read.
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modifiedSeconds = status.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
  return stamp;
}

// Reads fields guarded by `reloading`, so the caller must hold it. For a YAML map both files are
// checked: touching only the image changes the second stamp and forces a reload.
bool MapStore::HeldIsUnchanged(const std::string& file, const MapLoadOptions& options) const {
  if (Current() == nullptr || file != heldFile) return false;
  if (options.maxPixels != heldOptions.maxPixels || options.maxFileBytes != heldOptions.maxFileBytes) return false;
  for (std::size_t i = 0; i < heldSources.size(); ++i) {
    if (!(StampOf(heldSources[i]) == heldStamps[i])) return false;
  }
  return true;
}

MapStore::Outcome MapStore::Reload(const std::string& file, const MapLoadOptions& options) {
  std::lock_guard<std::mutex> guard(reloading);
  if (HeldIsUnchanged(file, options)) return Outcome{Current(), std::string()};
  // Taken before reading, so that a change while the file is read shows at the next reload.
  const FileStamp fileStamp = StampOf(file);
  try {
    LoadedMap loaded = load(file, options);
    auto map = std::make_shared<ServedMap>();
    map->windowGrey = loaded.windowGrey;
    map->resolution = loaded.metadata.fromYaml ? loaded.metadata.resolution : 0.0;
    std::vector<std::string> sources = {file};
    std::vector<FileStamp> stamps = {fileStamp};
    if (loaded.metadata.fromYaml) {
      sources.push_back(loaded.metadata.imageFile);
      // The image's name is known only once the YAML has been read, hence a stamp taken after
      // loading.
      stamps.push_back(StampOf(loaded.metadata.imageFile));
    }
    std::shared_ptr<const ServedMap> served = std::move(map);
    Hold(served, file, options, std::move(sources), std::move(stamps));
    return Outcome{served, std::string()};
  } catch (const MapLoadError& e) {
    // With nothing held, HeldIsUnchanged answers false, so the next reload reads the file again
    // even if it has not changed.
    Hold(nullptr, std::string(), options, {}, {});
    return Outcome{nullptr, e.what()};
  } catch (const std::exception& e) {
    // Out of memory for the held map, or a test's loader: the line still names the file.
    Hold(nullptr, std::string(), options, {}, {});
    return Outcome{nullptr, "cannot read map \"" + file + "\": " + e.what()};
  }
}

std::shared_ptr<const ServedMap> MapStore::Current() const {
  std::lock_guard<std::mutex> guard(heldLock);
  return held;
}

// The caller must hold `reloading`; `heldLock` covers only the swap of `held`.
void MapStore::Hold(std::shared_ptr<const ServedMap> map, std::string file, const MapLoadOptions& options,
                    std::vector<std::string> sources, std::vector<FileStamp> stamps) {
  heldFile = std::move(file);
  heldOptions = options;
  heldSources = std::move(sources);
  heldStamps = std::move(stamps);
  // Declared outside the block so that the old pixels, if this was their last reference, are freed
  // after the lock is released.
  std::shared_ptr<const ServedMap> old;
  {
    std::lock_guard<std::mutex> guard(heldLock);
    old = std::exchange(held, std::move(map));
  }
}

}  // namespace atlas
