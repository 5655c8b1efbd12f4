/*
 * Paints each room's rings into one image by even-odd scanlines, in plan order, so a later room
 * overwrites an earlier one where both claim a pixel. The rings of a room are filled together: a
 * hole adds its own pair of crossings and so stays unpainted.
 */
#include "rooms/room_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace atlas {
namespace {

// Paints the pixels whose centres lie inside the rings (even-odd) with `value`.
void FillRings(const std::vector<std::vector<Vec2>>& rings, std::uint16_t value, double scale, cv::Mat& labels) {
  double top = std::numeric_limits<double>::infinity();
  double bottom = -top;
  for (const auto& ring : rings) {
    for (const Vec2& p : ring) {
      const double v = labels.rows - p.y / scale;
      top = std::min(top, v);
      bottom = std::max(bottom, v);
    }
  }
  // With no points at all, top is still infinite and must not reach the casts below.
  if (!(top <= bottom)) return;
  const int firstRow = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
  const int lastRow = std::min(labels.rows - 1, static_cast<int>(std::floor(bottom - 0.5)));
  std::vector<double> crossings;
  for (int r = firstRow; r <= lastRow; ++r) {
    const double centre = r + 0.5;
    crossings.clear();
    for (const auto& ring : rings) {
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[(i + 1) % ring.size()];
        const double va = labels.rows - a.y / scale;
        const double vb = labels.rows - b.y / scale;
        // The half-open test counts a vertex on the centre line once where the ring passes through
        // and evenly where it only touches. It also skips level sides, so vb - va is never zero.
        if ((va <= centre) == (vb <= centre)) continue;
        crossings.push_back((a.x + (b.x - a.x) * (centre - va) / (vb - va)) / scale);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    auto* out = labels.ptr<std::uint16_t>(r);
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Crossings at 2.2 and 5.7 paint columns 2 to 5, whose centres are 2.5 to 5.5.
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
      const int to = std::min(labels.cols - 1, static_cast<int>(std::floor(crossings[k + 1] - 0.5)));
      for (int c = from; c <= to; ++c) out[c] = value;
    }
  }
}

}  // namespace

cv::Mat RoomLabels(const RoomPlan& plan, cv::Size size, double scale) {
  cv::Mat labels(size, CV_16U, cv::Scalar(0));
  for (const Room& room : plan.rooms) {
    // Clamped before the cast, since 65536 would wrap to 0, the value for no room.
    FillRings(room.outline, static_cast<std::uint16_t>(std::min(room.number, 65535)), scale, labels);
  }
  return labels;
}

}  // namespace atlas
