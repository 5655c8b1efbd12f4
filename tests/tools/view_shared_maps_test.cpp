// `atlas view` on a shared building map (../shared/maps/kth_corridor.png at 0.05 m per pixel,
// its README's scale): with a robot radius of 0.5 m the rooms' doors are narrower than the
// robot, and the picture shows those exits in the warning colour. Skipped when the maps are
// absent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "tests/view/view_test_support.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

const fs::path kCorridor = fs::path(ATLAS_SHARED_MAPS) / "kth_corridor.png";

using testing_support::ReadFile;

// The value of `property` in the style sheet's rule for `.cls`.
std::string StyleOf(const std::string& styleSheet, const std::string& cls, const std::string& property) {
  const std::size_t rule = styleSheet.find("." + cls + "{");
  if (rule == std::string::npos) return std::string();
  const std::string body = styleSheet.substr(rule, styleSheet.find('}', rule) - rule);
  const std::size_t at = body.find(property + ":");
  if (at == std::string::npos) return std::string();
  const std::size_t from = at + property.size() + 1;
  return body.substr(from, body.find(';', from) - from);
}

TEST(ViewSharedMapsTest, NarrowExitsOfTheCorridorAreInTheWarningColour) {
  if (!fs::exists(kCorridor)) GTEST_SKIP() << "no shared maps at " << kCorridor.parent_path();
  const fs::path work = fs::temp_directory_path() / ("atlas_view_kth_" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string command = "cd '" + work.string() + "' && '" ATLAS_PROGRAM "' view '" + kCorridor.string() +
                              "' --radius 0.5 --scale 0.05 --svg kth.svg --png kth.png >/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  const std::string svgText = ReadFile(work / "kth.svg");
  const cv::Mat png = cv::imread((work / "kth.png").string(), cv::IMREAD_COLOR);
  fs::remove_all(work);

  std::string error;
  const std::vector<XmlElement> svg = ParseXml(svgText, error);
  ASSERT_EQ(error, "");
  std::string styleSheet;
  std::set<std::string> kept;
  std::vector<const XmlElement*> narrow;
  for (const XmlElement& e : svg) {
    if (e.name == "style") styleSheet += e.text;
    if (e.Attribute("class") == "subarea" && !e.Attribute("data-id").empty()) kept.insert(e.Attribute("data-id"));
    if (e.Attribute("class") == "narrow" && !e.Attribute("data-first").empty()) narrow.push_back(&e);
  }
  ASSERT_FALSE(kept.empty());
  ASSERT_FALSE(narrow.empty()) << "no too-narrow border drawn";
  for (const XmlElement* e : narrow) {
    EXPECT_LT(std::stod(e->Attribute("data-length")), 1.0);
    // An exit: a border of the kept network that the robot cannot pass.
    EXPECT_TRUE(kept.count(e->Attribute("data-first")) || kept.count(e->Attribute("data-second")))
        << e->Attribute("data-first") << "-" << e->Attribute("data-second");
  }
  const std::string warning = StyleOf(styleSheet, "narrow", "stroke");
  ASSERT_EQ(warning.size(), 7u) << styleSheet;
  EXPECT_NE(warning, StyleOf(styleSheet, "link", "stroke"));

  // The PNG paints them in that colour too.
  ASSERT_FALSE(png.empty());
  const cv::Vec3b bgr(static_cast<unsigned char>(std::stoi(warning.substr(5, 2), nullptr, 16)),
                      static_cast<unsigned char>(std::stoi(warning.substr(3, 2), nullptr, 16)),
                      static_cast<unsigned char>(std::stoi(warning.substr(1, 2), nullptr, 16)));
  // Only on the map, left of the legend: the map image's right edge at the PNG's 20 px per metre.
  double mapRight = 0.0;
  for (const XmlElement& e : svg)
    if (e.name == "image" && e.Attribute("id") == "map")
      mapRight = 20.0 * (std::stod(e.Attribute("x")) + std::stod(e.Attribute("width")));
  ASSERT_GT(mapRight, 0.0);
  int painted = 0;
  for (int r = 0; r < png.rows; ++r)
    for (int c = 0; c < std::min(png.cols, static_cast<int>(mapRight)); ++c) painted += png.at<cv::Vec3b>(r, c) == bgr;
  EXPECT_GT(painted, 0);
}

}  // namespace
}  // namespace atlas
