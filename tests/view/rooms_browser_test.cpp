// The rooms on the HTML page in a real headless Chromium: hovering a subarea shows its room's
// outline and doors, hovering the list does the same, and no script fails. Skips when chromium
// is not installed, and in the sanitizer builds (the browser is not our code).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/view/headless_chromium.h"
#include "tests/view/scene_rooms_fixture.h"
#include "view/html_page.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

class RoomsInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef ATLAS_SANITIZED
    GTEST_SKIP() << "the browser tests do not run in the sanitizer builds";
#endif
    program = HeadlessChromium::Find();
    if (program.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium); browser test skipped";
    directory = fs::temp_directory_path() / ("atlas_rooms_view_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory / "profile");
    const fs::path page = directory / "rooms.html";
    std::ofstream(page, std::ios::binary) << HtmlPage(RoomsScene());
    browser = std::make_unique<HeadlessChromium>(program, (directory / "profile").string());
    browser->Open("file://" + page.string());
  }
  void TearDown() override {
    browser.reset();
    if (!directory.empty()) fs::remove_all(directory);
  }

  // Moves the pointer to the middle of the element `selector` (page pixels).
  void Hover(const std::string& selector) {
    const nlohmann::json box = browser->Evaluate("(() => { const r = document.querySelector('" + selector +
                                                 "').getBoundingClientRect(); return [r.x + r.width / 2, r.y + "
                                                 "r.height / 2]; })()");
    browser->Call("Input.dispatchMouseEvent",
                  {{"type", "mouseMoved"}, {"x", box.at(0).get<double>()}, {"y", box.at(1).get<double>()}});
  }

  nlohmann::json Shown() {
    return browser->Evaluate("Array.from(document.querySelectorAll('.shown')).map(e => e.id || e.dataset.room)");
  }

  std::string program;
  fs::path directory;
  std::unique_ptr<HeadlessChromium> browser;
};

TEST_F(RoomsInBrowser, HoveringASubareaOrTheListShowsTheRoomAndItsDoors) {
  EXPECT_EQ(browser->Evaluate("document.querySelectorAll('#room-list li').length"), 2);
  EXPECT_EQ(browser->Evaluate("document.querySelectorAll('#doors .door').length"), 1);
  Hover("#subarea-5");
  EXPECT_EQ(Shown(), nlohmann::json::array({"room-2", "door-1", "2"}));
  Hover("#subarea-4");
  EXPECT_EQ(Shown(), nlohmann::json::array({"room-1", "door-1", "1"}));
  Hover("#room-list li[data-room=\"2\"]");
  EXPECT_EQ(Shown(), nlohmann::json::array({"room-2", "door-1", "2"}));
  EXPECT_TRUE(browser->Errors().empty());
}

}  // namespace
}  // namespace atlas
