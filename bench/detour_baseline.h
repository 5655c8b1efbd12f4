// The comparison of the path benchmark: Recast/Detour (Debian's librecast-dev), its navigation
// mesh built by Recast from the reference grid's network cells with the robot's radius as the
// agent radius, and its path queries (nearest polygons, findPath, findStraightPath).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/vec2.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace atlas::bench {

class DetourBaseline {
 public:
  // `network`: 255 on the cells of the network, `cell` metres each, cell (0, 0) at `origin`.
  DetourBaseline(const unsigned char* network, int columns, int rows, double cell, const Vec2& origin, double radius);
  ~DetourBaseline();
  DetourBaseline(const DetourBaseline&) = delete;
  DetourBaseline& operator=(const DetourBaseline&) = delete;

  [[nodiscard]] bool Ready() const { return query != nullptr; }
  [[nodiscard]] const std::string& Problem() const { return problem; }
  [[nodiscard]] int PolygonCount() const { return polygons; }
  // The straight path's length in metres; negative when Detour finds no complete path.
  [[nodiscard]] double PathLength(const Vec2& start, const Vec2& goal) const;

 private:
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::string problem;
  int polygons = 0;
};

}  // namespace atlas::bench
