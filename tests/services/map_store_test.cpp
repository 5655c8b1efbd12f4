// MapStore on real image and map YAML files, with a loader that counts its decodes: when a map
// is decoded again, what a failed reload leaves, and that concurrent reloads share one decode
// and never decode side by side.
#include "services/map_store.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one starts with its counters at zero and
// a store that has loaded nothing.
class MapStoreTest : public ::testing::Test {
 protected:
  std::string WriteImage(const std::string& name, const cv::Mat& image) {
    std::string file = dir.path() + "/" + name;
    EXPECT_TRUE(cv::imwrite(file, image));
    return file;
  }

  std::string WriteImage(const std::string& name, int columns, int rows) {
    // cv::Mat takes rows before columns, so a call with 4, 3 writes an image 4 wide and 3 high.
    return WriteImage(name, cv::Mat(rows, columns, CV_8UC1, cv::Scalar(0)));
  }

  static int Width(const MapStore::Outcome& outcome) {
    // -1 is no possible width, so a failed load shows up as a plain mismatch instead of a null
    // dereference.
    return outcome.map == nullptr ? -1 : outcome.map->windowGrey.cols;
  }

  runtime_test::TempDir dir;
  std::atomic<int> decodes{0};
  std::atomic<int> decoding{0};
  std::atomic<int> mostAtOnce{0};
  // Declared after the counters because its loader writes to them: members are destroyed in
  // reverse order, so the counters outlive the store.
  MapStore store{[this](const std::string& file, const MapLoadOptions& options) {
    ++decodes;
    const int now = ++decoding;
    int most = mostAtOnce;
    // Raises the maximum without a lock. A failed exchange puts the current maximum into most, so
    // the loop goes on only while this count is larger: with now 2 and a maximum of 1 it stores 2,
    // and it stops if another thread has stored 3.
    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    LoadedMap map = LoadMap(file, options);
    --decoding;
    return map;
  }};
};

TEST_F(MapStoreTest, AnUnchangedFileIsDecodedOnceAndShared) {
  const std::string file = WriteImage("map.png", 4, 3);
  const MapStore::Outcome first = store.Reload(file);
  const MapStore::Outcome second = store.Reload(file);
  EXPECT_EQ(decodes, 1);
  // Compares the pointers, so an equal copy would not pass.
  EXPECT_EQ(first.map, second.map);
  EXPECT_EQ(store.Current(), first.map);
  EXPECT_EQ(Width(first), 4);
  EXPECT_EQ(first.map->resolution, 0.0);
  EXPECT_TRUE(second.problem.empty());
}

// Each change alone, with everything else of the file kept; binary PGM, whose size follows from
// its pixels.
TEST_F(MapStoreTest, AFileOfNewSizeModificationTimeOrIdentityIsDecodedAgain) {
  const std::string file = WriteImage("map.pgm", cv::Mat(3, 4, CV_8UC1, cv::Scalar(0)));
  const auto sameTime = [&](const std::string& other) { fs::last_write_time(other, fs::last_write_time(file)); };
  struct Change {
    const char* what;
    std::function<void()> make;
    int width;
    int grey;
  };
  const Change changes[] = {
      {"rewritten in place at another size",
       [&] {
         const fs::file_time_type modified = fs::last_write_time(file);
         WriteImage("map.pgm", cv::Mat(3, 6, CV_8UC1, cv::Scalar(10)));
         // Putting the old time back leaves the size as the change: 18 pixel bytes instead of 12.
         fs::last_write_time(file, modified);
       },
       6, 10},
      {"touched", [&] { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5)); }, 6, 10},
      {"replaced by another file of the same size and time",
       [&] {
         const std::string other = WriteImage("other.pgm", cv::Mat(3, 6, CV_8UC1, cv::Scalar(20)));
         // The time must be copied before the rename, while both files exist; the rename carries
         // it along, so path, size and time stay as they were.
         sameTime(other);
         ASSERT_EQ(fs::file_size(other), fs::file_size(file));
         fs::rename(other, file);
       },
       6, 20},
  };
  // This load is decode 1 and the three changes bring 2, 3 and 4. The changes build on each other,
  // so their order matters: touching the file still expects the 6 wide image of grey 10.
  store.Reload(file);
  int expected = 1;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    const MapStore::Outcome outcome = store.Reload(file);
    ASSERT_EQ(Width(outcome), change.width);
    EXPECT_EQ(outcome.map->windowGrey.at<std::uint8_t>(0, 0), change.grey);
    EXPECT_EQ(decodes, ++expected);
    store.Reload(file);
    EXPECT_EQ(decodes, expected) << "decoded again without a change";
  }
}

TEST_F(MapStoreTest, AMapYamlIsDecodedAgainWhenOnlyItsImageChanges) {
  const std::string image = WriteImage("floor.pgm", 5, 2);
  const std::string yaml = dir.write("floor.yaml", "image: floor.pgm\nresolution: 0.05\n");
  const MapStore::Outcome first = store.Reload(yaml);
  EXPECT_EQ(first.map->resolution, 0.05);
  store.Reload(yaml);
  EXPECT_EQ(decodes, 1);
  // The YAML file stays as it was, so the second decode shows that the store also watches the
  // image it names.
  fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(5));
  store.Reload(yaml);
  EXPECT_EQ(decodes, 2);
}

TEST_F(MapStoreTest, AnotherFileReplacesTheHeldMapWhileReadersKeepTheOneTheyTook) {
  const std::string a = WriteImage("a.png", 4, 3);
  const std::string b = WriteImage("b.png", 7, 2);
  store.Reload(a);
  const std::shared_ptr<const ServedMap> taken = store.Current();
  EXPECT_EQ(Width(store.Reload(b)), 7);
  EXPECT_EQ(store.Current()->windowGrey.cols, 7);
  EXPECT_EQ(taken->windowGrey.cols, 4);
  // a.png has not changed since its first decode, yet loading b.png dropped its map, hence three
  // decodes: a, b, a.
  store.Reload(a);
  EXPECT_EQ(decodes, 3) << "only the last map is held";
}

TEST_F(MapStoreTest, AFailedReloadHoldsNothingAndNamesFileAndReason) {
  const std::string good = WriteImage("map.png", 4, 3);
  store.Reload(good);
  const std::string missing = dir.path() + "/missing.png";
  const MapStore::Outcome failed = store.Reload(missing);
  EXPECT_EQ(failed.map, nullptr);
  EXPECT_EQ(failed.problem, "cannot read map image \"" + missing + "\": no such file");
  EXPECT_EQ(store.Current(), nullptr);
  EXPECT_EQ(store.Reload("").problem, "cannot read map image \"\": no map file given");
  EXPECT_EQ(Width(store.Reload(good)), 4);
  // The missing file and the empty name each reach the loader and count too. The last reload
  // decodes an unchanged good file again, since the failures left nothing to reuse.
  EXPECT_EQ(decodes, 4);
}

TEST_F(MapStoreTest, ConcurrentReloadsOfOneFileDecodeItOnce) {
  // Large, so that a decode is likely to be still running when the other requests arrive.
  const std::string file = WriteImage("large.png", 1500, 1500);
  std::vector<std::shared_ptr<const ServedMap>> maps(8);
  std::vector<std::thread> requests;
  // Each thread writes its own element, and the vector has its full size before the first thread
  // starts, so no element moves.
  for (auto& map : maps) requests.emplace_back([&] { map = store.Reload(file).map; });
  for (std::thread& t : requests) t.join();
  EXPECT_EQ(decodes, 1);
  for (const auto& map : maps) EXPECT_TRUE(map == maps.front()) << "every request gets the one decoded map";
}

TEST_F(MapStoreTest, ReloadsOfDifferentFilesNeverDecodeSideBySide) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(WriteImage("map" + std::to_string(i) + ".png", 1200 + i, 1200));
  std::vector<std::thread> requests;
  for (const std::string& file : files) requests.emplace_back([&, file] { store.Reload(file); });
  for (std::thread& t : requests) t.join();
  EXPECT_EQ(decodes, 6);
  EXPECT_EQ(mostAtOnce, 1);
}

}  // namespace
}  // namespace atlas
