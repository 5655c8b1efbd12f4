// The servant's row fill (FillWindowCells with the octet and float tables) against the window
// cell by cell (oracle::WindowGreys) on random images, windows, origins and scales: origins
// negative, fractional, on cell borders, huge, infinite and undefined; images empty, cut out
// of larger ones and holding every grey level.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "services/map_window.h"
#include "tests/oracle/window_oracle.h"

namespace atlas {
namespace {

#ifdef ATLAS_FEW_CASES
constexpr unsigned kCases = 3000;
#else
constexpr unsigned kCases = 30000;
#endif

int Draw(std::mt19937& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
}

double Uniform(std::mt19937& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

// Every grey level is likely somewhere; now and then the image is a cut-out whose rows are not
// contiguous, or no image at all.
cv::Mat RandomImage(std::mt19937& rng) {
  if (Draw(rng, 0, 15) == 0) return cv::Mat();
  const int rows = Draw(rng, 1, 12);
  const int columns = Draw(rng, 1, 12);
  cv::Mat whole(rows + 4, columns + 5, CV_8UC1);
  for (int r = 0; r < whole.rows; ++r)
    for (int c = 0; c < whole.cols; ++c) whole.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(Draw(rng, 0, 255));
  if (Draw(rng, 0, 3) == 0) return whole(cv::Rect(2, 1, columns, rows));
  return whole;
}

double RandomScale(std::mt19937& rng) {
  const double usual[] = {0.1, 0.05, 1.0, 0.37, 2.5, 1e-3};
  const double odd[] = {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        1e-300};
  if (Draw(rng, 0, 19) == 0) return odd[Draw(rng, 0, 4)];
  return usual[Draw(rng, 0, 5)];
}

double RandomOrigin(std::mt19937& rng, double scale, int side) {
  const double inf = std::numeric_limits<double>::infinity();
  const double edge = 2147483648.0;  // 2^31 cells
  switch (Draw(rng, 0, 9)) {
    case 0:
      return Draw(rng, -side - 3, side + 3) * scale;  // on a cell border, up to rounding
    case 1:
      return Uniform(rng, -1.0, 1.0) * scale;  // within a cell of 0 on either side
    case 2: {
      const double huge[] = {1e12, -1e12, 1e300, -1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()};
      return huge[Draw(rng, 0, 6)];
    }
    case 3:
      return (Draw(rng, 0, 1) ? edge - Draw(rng, 1, 4) : -edge - Draw(rng, -1, 2)) * scale;  // 32-bit limits
    default:
      return Uniform(rng, -side - 4.0, side + 4.0) * scale;
  }
}

std::string Describe(unsigned seed, const cv::Mat& image, const MapWindow& w, double scale) {
  std::ostringstream text;
  text.precision(17);
  text << "seed " << seed << ": image " << image.cols << " x " << image.rows << ", window (" << w.originX << ", "
       << w.originY << ") " << w.columns << " x " << w.rows << ", scale " << scale;
  return text.str();
}

TEST(WindowFillProperty, TableFillMatchesTheWindowCellByCell) {
  for (unsigned seed = 1; seed <= kCases; ++seed) {
    std::mt19937 rng(seed);
    const cv::Mat image = RandomImage(rng);
    const double scale = RandomScale(rng);
    const int side = std::max(image.cols, image.rows);
    MapWindow window{RandomOrigin(rng, scale, side), RandomOrigin(rng, scale, side),
                     static_cast<std::uint32_t>(Draw(rng, 0, 16)), static_cast<std::uint32_t>(Draw(rng, 0, 16))};
    if (Draw(rng, 0, 49) == 0) window.columns = std::numeric_limits<std::uint32_t>::max(), window.rows = 0;

    const std::vector<int> greys =
        oracle::WindowGreys(image, window.originX, window.originY, window.columns, window.rows, scale);
    std::vector<std::uint8_t> octets(greys.size());
    std::vector<float> floats(greys.size());
    FillWindowCells(image, window, scale, kOctetCells, kOutsideOctet, octets.data());
    FillWindowCells(image, window, scale, kFloatCells, kOutsideFloat, floats.data());
    for (std::size_t i = 0; i < greys.size(); ++i) {
      const bool outside = greys[i] == oracle::kOutsideCell;
      const std::uint8_t grey = static_cast<std::uint8_t>(greys[i]);
      const std::uint8_t octet = outside ? kOutsideOctet : OctetCell(grey);
      const float value = outside ? kOutsideFloat : FloatCell(grey);
      if (octets[i] != octet || floats[i] != value) {
        ADD_FAILURE() << Describe(seed, image, window, scale) << ": cell " << i << " is " << int{octets[i]} << " / "
                      << floats[i] << ", not " << int{octet} << " / " << value;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace atlas
