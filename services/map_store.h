// MapStore: the map the map service serves, loaded by configuration requests and read by window
// requests.
//
// Reload(file, options) loads the file with LoadMap within the options' limits and holds what
// the windows need, or holds nothing when it cannot be read; until a reload ends, readers get
// the map held before. A map is decoded once per change of its files or limits: a reload of the
// file the store holds, within the same limits, returns the held map while every file it was
// read from (the image, or a map YAML and its image) keeps the identity, size and modification
// time it had when it was read. Reloads run one at a time, so
// concurrent requests for one file decode it once and share it, and requests for different
// files never decode side by side. A held map is never changed; a reader keeps its reference,
// so a reload never frees pixels a reply still reads.
//
//   MapStore store;
//   const MapStore::Outcome outcome = store.Reload("maps/floor.yaml");  // outcome.problem when none
//   std::shared_ptr<const ServedMap> map = store.Current();             // a window request
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mapio/map_loader.h"

namespace atlas {

struct ServedMap {
  cv::Mat windowGrey;       // the grey levels the windows encode (LoadedMap::windowGrey)
  double resolution = 0.0;  // metres per pixel of a map YAML; 0 for a plain image
};

class MapStore {
 public:
  using Loader = std::function<LoadedMap(const std::string& file, const MapLoadOptions& options)>;

  struct Outcome {
    std::shared_ptr<const ServedMap> map;  // null when the file cannot be read
    std::string problem;                   // then one line naming the file and the reason
  };

  // `load` reads a map file and throws on failure; LoadMap unless a test counts its calls.
  explicit MapStore(Loader load = [](const std::string& file, const MapLoadOptions& options) {
    return LoadMap(file, options);
  });

  // The map in `file`: the held one when it and the limits are unchanged, else loaded anew.
  Outcome Reload(const std::string& file, const MapLoadOptions& options = {});
  // The map the last reload gave, null before the first and after a failed one.
  std::shared_ptr<const ServedMap> Current() const;

 private:
  // What identifies a file's content without reading it; `exists` is false when stat fails.
  struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const;
  };

  static FileStamp StampOf(const std::string& path);
  bool HeldIsUnchanged(const std::string& file, const MapLoadOptions& options) const;
  void Hold(std::shared_ptr<const ServedMap> map, std::string file, const MapLoadOptions& options,
            std::vector<std::string> sources, std::vector<FileStamp> stamps);

  Loader load;
  std::mutex reloading;  // one reload at a time; guards the fields below but `held`
  std::string heldFile;
  MapLoadOptions heldOptions;            // the limits the held map was read within
  std::vector<std::string> heldSources;  // the files the held map was read from
  std::vector<FileStamp> heldStamps;     // their stamps: the named file's before it was read, a
                                         // map YAML's image right after
  mutable std::mutex heldLock;
  std::shared_ptr<const ServedMap> held;
};

}  // namespace atlas
