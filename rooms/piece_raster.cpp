/*
 * Scan-converts convex outlines row by row: the sides that meet a row's centre line give one span
 * from the leftmost to the rightmost hit. RasterisePieces runs this for each root piece over one
 * shared image, where a cell once taken keeps its owner. That settles pixels on a common border,
 * which both pieces visit.
 */
#include "rooms/piece_raster.h"

#include <algorithm>
#include <cmath>

namespace atlas {

void ForEachPixelIn(const std::vector<Vec2>& outline, cv::Size size, double scale,
                    const std::function<void(int, int)>& visit) {
  if (outline.size() < 3) return;
  // Image coordinates in pixels: u along the columns, v down the rows.
  std::vector<double> u(outline.size());
  std::vector<double> v(outline.size());
  for (std::size_t i = 0; i < outline.size(); ++i) {
    u[i] = outline[i].x / scale;
    v[i] = size.height - outline[i].y / scale;
  }
  const auto [vMin, vMax] = std::minmax_element(v.begin(), v.end());
  // Rounds inwards to rows whose centres lie in the outline: v from 2.3 to 5.2 gives rows 2 to 4,
  // centres 2.5 to 4.5.
  const int firstRow = std::max(0, static_cast<int>(std::ceil(*vMin - 0.5)));
  const int lastRow = std::min(size.height - 1, static_cast<int>(std::floor(*vMax - 0.5)));
  const double slack = 1e-9;
  for (int r = firstRow; r <= lastRow; ++r) {
    const double centre = r + 0.5;
    double from = INFINITY;
    double to = -INFINITY;
    for (std::size_t i = 0; i < u.size(); ++i) {
      const std::size_t j = (i + 1) % u.size();
      const double low = std::min(v[i], v[j]);
      const double high = std::max(v[i], v[j]);
      if (centre < low - slack || centre > high + slack) continue;
      // A side level with the row would divide by nearly zero below, so both its ends count as
      // hits.
      if (high - low < slack) {
        from = std::min({from, u[i], u[j]});
        to = std::max({to, u[i], u[j]});
        continue;
      }
      const double at = u[i] + (u[j] - u[i]) * (centre - v[i]) / (v[j] - v[i]);
      from = std::min(from, at);
      to = std::max(to, at);
    }
    // Still infinite when no side met this row; casting that to int would be undefined.
    if (from > to) continue;
    // The slack keeps a centre lying on the boundary despite rounding in the hit position.
    const int firstColumn = std::max(0, static_cast<int>(std::ceil(from - 0.5 - slack)));
    const int lastColumn = std::min(size.width - 1, static_cast<int>(std::floor(to - 0.5 + slack)));
    for (int c = firstColumn; c <= lastColumn; ++c) visit(r, c);
  }
}

cv::Mat RasterisePieces(const ConvexDecomposition& decomposition, cv::Size size, double scale) {
  cv::Mat owner(size, CV_32S, cv::Scalar(-1));
  for (std::size_t p = 0; p < decomposition.pieces.size(); ++p) {
    const ConvexPiece& piece = decomposition.pieces[p];
    if (piece.mergedInto != -1) continue;
    ForEachPixelIn(piece.vertices, size, scale, [&owner, p](int r, int c) {
      int& cell = owner.at<int>(r, c);
      if (cell < 0) cell = static_cast<int>(p);
    });
  }
  return owner;
}

}  // namespace atlas
