// The building page of `atlas building --view` in a real headless Chromium, opened from disk:
// no script errors, one floor shown at a time with its connectors, and the route's steps
// showing the floor each is on. Skips when chromium is not installed, and in the sanitizer
// builds (the browser is not our code).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/view/headless_chromium.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

class BuildingPageInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef ATLAS_SANITIZED
    GTEST_SKIP() << "the browser tests do not run in the sanitizer builds";
#endif
    program = HeadlessChromium::Find();
    if (program.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium); browser test skipped";
    directory = fs::temp_directory_path() / ("atlas_building_page_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory / "profile");
  }
  void TearDown() override {
    browser.reset();
    if (!directory.empty()) fs::remove_all(directory);
  }

  // Writes the example building's page with a route from the ground floor to the second.
  void OpenPage() {
    const fs::path page = directory / "building.html";
    const std::string command = "'" ATLAS_PROGRAM "' building '" ATLAS_SOURCE_DIR
                                "/data/building/example.yaml' --route g:10,10 f2:50.2,10 --view '" +
                                page.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    browser = std::make_unique<HeadlessChromium>(program, (directory / "profile").string());
    browser->Open("file://" + page.string());
  }

  // The ids of the floors shown, in page order.
  nlohmann::json ShownFloors() {
    return browser->Evaluate(
        "Array.from(document.querySelectorAll('section.floor')).filter(s => getComputedStyle(s).display !== "
        "'none').map(s => s.dataset.floor)");
  }

  std::string program;
  fs::path directory;
  std::unique_ptr<HeadlessChromium> browser;
};

TEST_F(BuildingPageInBrowser, ShowsOneFloorAtATimeAndTheRouteFloorByFloor) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  EXPECT_EQ(browser->Evaluate("Array.from(document.querySelectorAll('#floor-select option')).map(o => o.value)"),
            (nlohmann::json{"g", "f1", "f2"}));
  EXPECT_EQ(ShownFloors(), (nlohmann::json{"g"}));
  // Every floor has its map, its subareas, and the rings of the connectors that meet it.
  EXPECT_EQ(browser->Evaluate("Array.from(document.querySelectorAll('section.floor')).map(s => "
                              "[s.querySelectorAll('polygon.subarea').length > 100, "
                              "Array.from(s.querySelectorAll('circle.connector')).map(c => c.dataset.connector)])"),
            (nlohmann::json{{true, {"west", "main"}}, {true, {"west", "east", "main"}}, {true, {"east", "main"}}}));
  // The route: a walk on g, the lift, a walk on f2; drawn on those two floors only.
  EXPECT_EQ(browser->Evaluate("Array.from(document.querySelectorAll('#route li')).map(li => li.dataset.floor)"),
            (nlohmann::json{"g", "g", "f2"}));
  EXPECT_EQ(browser->Evaluate("Array.from(document.querySelectorAll('section.floor')).map(s => "
                              "s.querySelectorAll('g.route').length)"),
            (nlohmann::json{1, 0, 1}));
  // A click on the last step shows its floor; the selector follows.
  const nlohmann::json box = browser->Evaluate(
      "(() => { const r = document.querySelectorAll('#route li')[2].getBoundingClientRect(); return [r.x + 4, r.y + "
      "r.height / 2]; })()");
  browser->Click(box[0].get<double>(), box[1].get<double>());
  EXPECT_EQ(ShownFloors(), (nlohmann::json{"f2"}));
  EXPECT_EQ(browser->Evaluate("document.getElementById('floor-select').value"), "f2");
  // And the selector shows any floor.
  browser->Evaluate(
      "(() => { const s = document.getElementById('floor-select'); s.value = 'f1'; "
      "s.dispatchEvent(new Event('change')); return true; })()");
  EXPECT_EQ(ShownFloors(), (nlohmann::json{"f1"}));
  const nlohmann::json size = browser->Evaluate(
      "(() => { const r = document.querySelector('section.floor.shown svg').getBoundingClientRect(); return [r.width, "
      "r.height]; })()");
  EXPECT_GT(size[0].get<double>(), 400);
  EXPECT_GT(size[1].get<double>(), 200);
  EXPECT_EQ(browser->Errors(), std::vector<std::string>());
}

}  // namespace
}  // namespace atlas
