// The independent reference of the path benchmark: the network rasterised on a fine grid, the
// cells whose centre keeps a robot's radius from every blocked cell (a Euclidean distance
// transform), and an any-angle shortest path over them (Lazy Theta*: A* on the 8-connected
// grid whose parents jump ahead wherever the straight line between cell centres stays on clear
// cells). Shares no code with paths/. Made with `closeUnlinked`, the sides two subareas share
// without a link between them are drawn as walls too, so that the grid holds the network's own
// ways and no others: the reference for a path through the network; without it the grid is the
// free space, which a network that links only borders long enough may not fully use.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

#include "geometry/vec2.h"
#include "network/subarea_list.h"

namespace atlas::bench {

class GridReference {
 public:
  // The subareas filled on cells of `cell` metres; cells keeping `radius` are clear.
  GridReference(const SubareaList& network, double cell, double radius, bool closeUnlinked);

  [[nodiscard]] bool Clear(const Vec2& p) const;
  // The any-angle path length in metres from `start` to `goal`; negative when there is none.
  [[nodiscard]] double ShortestLength(const Vec2& start, const Vec2& goal);
  // The grid: metres per cell, the network's cells (255), the lower left corner of cell (0, 0).
  [[nodiscard]] double Cell() const { return cell; }
  [[nodiscard]] const cv::Mat& Network() const { return network; }
  [[nodiscard]] Vec2 Origin() const { return origin; }
  [[nodiscard]] int Columns() const { return columns; }
  [[nodiscard]] int Rows() const { return rows; }

 private:
  bool ClearCell(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows && clear[y * columns + x]; }
  bool LineOfSight(int a, int b) const;

  double cell;
  Vec2 origin;
  int columns = 0;
  int rows = 0;
  cv::Mat network;  // 255 on the network's cells
  std::vector<std::uint8_t> clear;
  std::vector<double> cost;
  std::vector<int> parent;
  std::vector<std::uint32_t> stamp;
  std::vector<std::uint32_t> done;
  std::uint32_t round = 0;
};

}  // namespace atlas::bench
