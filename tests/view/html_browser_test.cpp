// The HTML page in a real headless Chromium, opened from disk: no script errors, every subarea
// with its data, a click shows the subarea in the panel, the search jumps, the screenshot shows
// a picture. Skips when chromium is not installed, and in the sanitizer builds (the browser is
// not our code).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "tests/view/headless_chromium.h"
#include "tests/view/pipeline_scene.h"
#include "tests/view/scene_fixtures.h"
#include "view/html_page.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// Every test gets its own profile directory and browser process, so selections and script errors
// do not carry over. SetUp fills `program` and `directory`, which OpenPage needs; PageCentre and
// the test bodies use `browser`, so they have to call OpenPage first. gtest still calls TearDown
// after a skip, when some of these members are unset.
class HtmlInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef ATLAS_SANITIZED
    // GTEST_SKIP returns from SetUp at once, so `directory` stays empty and TearDown has nothing
    // to remove.
    GTEST_SKIP() << "the browser tests do not run in the sanitizer builds";
#endif
    program = HeadlessChromium::Find();
    if (program.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium); browser test skipped";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test name and the process id keep tests that run in parallel out of each other's files.
    directory = fs::temp_directory_path() / ("atlas_view_" + name + "_" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by a crashed run may already have this name.
    fs::remove_all(directory);
    fs::create_directories(directory / "profile");
  }
  void TearDown() override {
    // The browser object goes first, because its profile lies inside the directory deleted next.
    // After a skip the pointer is null and reset does nothing.
    browser.reset();
    if (!directory.empty()) fs::remove_all(directory);
  }

  // Writes the page of `scene` and opens it from disk.
  void OpenPage(const Scene& scene) {
    const fs::path page = directory / "network.html";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole page is on disk before the browser opens it.
    std::ofstream(page, std::ios::binary) << HtmlPage(scene);
    browser = std::make_unique<HeadlessChromium>(program, (directory / "profile").string());
    browser->Open("file://" + page.string());
  }

  // The vertex mean of the subarea's outline in page pixels: inside, as the outline is convex.
  std::pair<double, double> PageCentre(int id) {
    // The polygon's points are in SVG units. getScreenCTM holds the scaling and shifting up to the
    // window, so each transformed point is in the pixels that Click takes.
    const nlohmann::json point = browser->Evaluate(
        "(() => { const e = document.getElementById('subarea-" + std::to_string(id) + "');"
        " const m = e.getScreenCTM(); let x = 0, y = 0; const n = e.points.numberOfItems;"
        " for (let i = 0; i < n; ++i) { const p = e.points.getItem(i).matrixTransform(m); x += p.x; y += p.y; }"
        " return [x / n, y / n]; })()");
    return {point.at(0).get<double>(), point.at(1).get<double>()};
  }

  std::string program;
  fs::path directory;
  std::unique_ptr<HeadlessChromium> browser;
};

TEST_F(HtmlInBrowser, EverySubareaIsThereWithItsDataAndNoScriptFails) {
  const Scene scene = PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, 0.3);
  OpenPage(scene);
  // The query returns the polygons in document order, and the loop below compares them by index,
  // so the page has to draw the subareas in the order of `scene.subareas`.
  const nlohmann::json drawn = browser->Evaluate(
      "Array.from(document.querySelectorAll('polygon.subarea')).map(e => [Number(e.dataset.id), "
      "Number(e.dataset.population), e.dataset.neighbours, e.dataset.linkWidths.split(' ').length])");
  ASSERT_EQ(drawn.size(), scene.subareas.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const SceneSubarea& s = scene.subareas[i];
    EXPECT_EQ(drawn[i][0], s.id);
    EXPECT_EQ(drawn[i][1], s.population);
    // Rebuilds the attribute text: ids in link order with single spaces, and an id repeated when
    // two subareas share several borders.
    std::string neighbours;
    for (const SceneLink& link : s.links) neighbours += (neighbours.empty() ? "" : " ") + std::to_string(link.neighbour);
    EXPECT_EQ(drawn[i][2], neighbours);
    // Splitting an empty string in JavaScript gives one empty item, so a subarea without links
    // would report a length of 1 instead of 0.
    if (!s.links.empty()) {
      EXPECT_EQ(drawn[i][3], s.links.size());
    }
  }
  // Only lines under `#links` count, as the drawing's key holds a sample line of the same class.
  EXPECT_EQ(browser->Evaluate("document.querySelectorAll('#links line.link').length"), scene.legend.linkCount);
  EXPECT_EQ(browser->Errors(), std::vector<std::string>());
}

TEST_F(HtmlInBrowser, AClickShowsTheSubareaAndTheSearchJumps) {
  OpenPage(SquaresScene());
  // Subarea 4 is the square from (1, 3) to (3, 5), so this is the page position of (2, 4).
  const auto [x, y] = PageCentre(4);
  // Five pixels off the vertex mean is still inside as long as the square is drawn more than ten
  // pixels wide and high.
  browser->Click(x + 5.0, y + 5.0);
  // When the panel has no `info-id` element, the expression gives null and the comparison fails,
  // instead of a script exception.
  EXPECT_EQ(browser->Evaluate("document.getElementById('info-id') && document.getElementById('info-id').textContent"),
            "4");
  // A 2 m square has 4 square metres. The doubled backslash passes the escape on to JavaScript,
  // which turns it into the superscript two.
  EXPECT_EQ(browser->Evaluate("document.querySelector('#info').textContent.includes('4.00 m\\u00b2')"), true);

  // requestSubmit fires the form's submit event, which a plain submit() would bypass. The closing
  // `true` gives Evaluate a plain value to return.
  browser->Evaluate("document.getElementById('search-id').value = '3';"
                    "document.getElementById('search').requestSubmit(); true");
  EXPECT_EQ(browser->Evaluate("document.getElementById('info-id').textContent"), "3");
  EXPECT_EQ(browser->Evaluate("document.getElementById('subarea-3').classList.contains('selected')"), true);
  // The fixture's ids run from 1 to 5, so 77 takes the path for an unknown id.
  browser->Evaluate("document.getElementById('search-id').value = '77';"
                    "document.getElementById('search').requestSubmit(); true");
  EXPECT_EQ(browser->Evaluate("document.getElementById('search-status').textContent"),
            "No subarea 77 in this network.");
  EXPECT_EQ(browser->Evaluate("document.querySelectorAll('#route-list li').length"), 1);
  // The colours that tell neighbours apart survive the page's style sheet.
  const nlohmann::json fills = browser->Evaluate(
      "[1, 2, 4].map(id => getComputedStyle(document.getElementById('subarea-' + id)).fill)");
  // Subarea 1 is linked to both 2 and 4. Those two are not neighbours and may share a colour, so
  // they are not compared.
  EXPECT_NE(fills[0], fills[1]);
  EXPECT_NE(fills[0], fills[2]);
  EXPECT_EQ(browser->Errors(), std::vector<std::string>());
}

TEST_F(HtmlInBrowser, TheScreenshotShowsThePicture) {
  OpenPage(PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, 0.3));
  const std::vector<unsigned char> png = browser->Screenshot();
  const cv::Mat shot = cv::imdecode(png, cv::IMREAD_COLOR);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot.cols, 1280);
  EXPECT_EQ(shot.rows, 800);
  cv::Scalar mean, deviation;
  cv::meanStdDev(shot, mean, deviation);
  // A page of one flat colour has a deviation of zero in every channel, so the sum measures how
  // much is drawn.
  EXPECT_GT(deviation[0] + deviation[1] + deviation[2], 60.0) << "a blank or flat page";
  // Setting this variable to a file path keeps the screenshot for a look by eye; unset, nothing is
  // written.
  const char* keep = std::getenv("ATLAS_VIEW_SCREENSHOT");
  if (keep != nullptr) std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  EXPECT_EQ(browser->Errors(), std::vector<std::string>());
}

}  // namespace
}  // namespace atlas
