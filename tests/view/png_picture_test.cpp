// The PNG decodes, has the size asked for, and shows the scene where the SVG puts it.
#include "view/png_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>

#include "tests/view/scene_fixtures.h"
#include "view/scene_colouring.h"
#include "view/svg_picture.h"

namespace atlas {
namespace {

// The tests set this scale explicitly, so the expected size does not hang on the default in
// PngOptions.
constexpr double kPixelsPerMetre = 50.0;

// The BGR pixel of the picture under the map-frame point `p`.
cv::Vec3b PixelAt(const cv::Mat& picture, const Scene& scene, const Vec2& p) {
  // Repeats the picture's layout: a margin of 24 units, each a thousandth of the map's longer
  // side, and y turned to run downwards. On the 10 m by 6 m map the margin is 0.24 m, so (1.3,
  // 2.7) falls near column 77 and row 177 at 50 pixels per metre.
  const PictureSize size = PictureSizeOf(scene);
  const double unit = std::max(scene.WidthMetres(), scene.HeightMetres()) / 1000.0;
  // Scales by the picture's real column count and not by the nominal scale, because the size was
  // rounded to whole pixels.
  const double x = (24.0 * unit + p.x) * picture.cols / size.width;
  const double y = (24.0 * unit + scene.HeightMetres() - p.y) * picture.rows / size.height;
  return picture.at<cv::Vec3b>(static_cast<int>(y), static_cast<int>(x));
}

// OpenCV stores blue first, while the arguments come as red, green, blue. The tolerance of 4
// leaves room for rounding in the blending.
void ExpectNear(const cv::Vec3b& pixel, double red, double green, double blue, const char* what) {
  EXPECT_NEAR(pixel[2], red, 4.0) << what;
  EXPECT_NEAR(pixel[1], green, 4.0) << what;
  EXPECT_NEAR(pixel[0], blue, 4.0) << what;
}

TEST(PngPicture, DecodesAtTheChosenSizeAndIsNotBlank) {
  const Scene scene = SquaresScene();
  PngOptions options;
  options.pixelsPerMetre = kPixelsPerMetre;
  const std::vector<unsigned char> png = PngPicture(scene, options);
  const cv::Mat picture = cv::imdecode(png, cv::IMREAD_COLOR);
  ASSERT_FALSE(picture.empty());
  const PictureSize metres = PictureSizeOf(scene);
  EXPECT_EQ(picture.cols, static_cast<int>(std::lround(metres.width * kPixelsPerMetre)));
  EXPECT_EQ(picture.rows, static_cast<int>(std::lround(metres.height * kPixelsPerMetre)));
  EXPECT_EQ(PngSizeOf(scene, kPixelsPerMetre).columns, picture.cols);
  cv::Scalar mean, deviation;
  cv::meanStdDev(picture, mean, deviation);
  EXPECT_GT(deviation[0] + deviation[1] + deviation[2], 30.0);
}

TEST(PngPicture, PaintsSubareasInTheirColoursOverTheMapTheRightWayUp) {
  const Scene scene = SquaresScene();
  PngOptions options;
  options.pixelsPerMetre = kPixelsPerMetre;
  const cv::Mat picture = cv::imdecode(PngPicture(scene, options), cv::IMREAD_COLOR);
  // The colours are in the order of `scene.subareas`, so the table below uses list indices: index
  // 3 is the subarea with id 4.
  const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
  const struct {
    int index;
    // The points lie away from the centres, borders, route and seed, so that only the fill over
    // the map is sampled.
    Vec2 point;
  } inside[] = {{0, {1.3, 2.7}}, {3, {1.4, 4.6}}, {2, {6.6, 1.4}}};
  for (const auto& c : inside) {
    const std::string hex = PaletteColour(colours[c.index]);
    // Drops the leading `#` and reads the six hex digits as one number, which the shifts below
    // split into channels.
    const unsigned long rgb = std::stoul(hex.substr(1), nullptr, 16);
    // 90 % of the fill over the map's white free space.
    const auto blend = [](unsigned long channel) { return 0.9 * channel + 0.1 * 255.0; };
    // A fill channel of 100, for example, should come out as 0.9 x 100 + 25.5 = 115.5.
    ExpectNear(PixelAt(picture, scene, c.point), blend((rgb >> 16) & 255), blend((rgb >> 8) & 255), blend(rgb & 255),
               hex.c_str());
  }
  // Both points lie outside the free rectangle from (1, 1) to (9, 5). The map holds 255 there, yet
  // the picture shows a mid grey.
  ExpectNear(PixelAt(picture, scene, {0.5, 0.5}), 112, 112, 112, "blocked map space is grey");
  ExpectNear(PixelAt(picture, scene, {9.5, 5.5}), 112, 112, 112, "blocked map space is grey");
}

TEST(PngPicture, RefusesUnusableOptions) {
  // The last value is finite and positive but would make a picture over ten million pixels wide,
  // so there is an upper limit as well.
  for (double ppm : {0.0, -5.0, double(NAN), double(INFINITY), 1e6}) {
    PngOptions options;
    options.pixelsPerMetre = ppm;
    EXPECT_THROW(PngPicture(SquaresScene(), options), std::invalid_argument) << ppm;
  }
  Scene broken = SquaresScene();
  broken.map = cv::Mat();
  EXPECT_THROW(PngPicture(broken), std::invalid_argument);
}

}  // namespace
}  // namespace atlas
