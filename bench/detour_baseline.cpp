/*
 * Turns a grid of cells into a Detour navigation mesh and measures shortest-path lengths on it.
 * The constructor runs the Recast stages in order, packs the result into Detour's tile format and
 * then sets up mesh and query. A failing stage records a message and returns, leaving `query`
 * null, which is how Ready and PathLength recognise an unusable object. Map coordinates lie in the
 * x-z plane throughout.
 */
#include "bench/detour_baseline.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace atlas::bench {

namespace {

// Bounds both the polygons in a path and the points of the straightened path, and so the size of
// PathLength's stack arrays.
constexpr int kMaxPath = 4096;

// Owns the intermediate Recast objects, so that each early return in the constructor frees them
// all.
struct RecastParts {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polygons = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polygons);
    rcFreePolyMeshDetail(detail);
  }
};

}  // namespace

DetourBaseline::DetourBaseline(const unsigned char* network, int columns, int rows, double cell, const Vec2& origin,
                               double radius) {
  rcContext context(false);
  RecastParts parts;
  // Map x is Recast's x, map y its z; the floor is flat at height 0.
  const float cs = static_cast<float>(cell);
  const float ch = 0.1F;
  const float bmin[3] = {static_cast<float>(origin.x), 0.0F, static_cast<float>(origin.y)};
  const float bmax[3] = {static_cast<float>(origin.x + columns * cell), 2.0F,
                         static_cast<float>(origin.y + rows * cell)};
  const int walkableHeight = 10;
  const int walkableClimb = 1;
  // Rounded up so that erosion never takes off less than the radius: 0.3 m on 0.25 m cells is 1.2,
  // hence 2 cells.
  const int walkableRadius = static_cast<int>(std::ceil(radius / cell));
  if (!rcCreateHeightfield(&context, *parts.solid, columns, rows, bmin, bmax, cs, ch)) {
    problem = "rcCreateHeightfield failed";
    return;
  }
  // A network cell becomes a walkable span one voxel thick; a zero cell gets no span and stays a
  // hole.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      if (network[y * columns + x] != 0) rcAddSpan(&context, *parts.solid, x, y, 0, 1, RC_WALKABLE_AREA, 1);
  // Each stage reads what the one before it produced, and || stops at the first failure. Erosion
  // must come before the regions, or the mesh would reach right up to the walls.
  if (!rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *parts.solid, *parts.compact) ||
      !rcErodeWalkableArea(&context, walkableRadius, *parts.compact) ||
      !rcBuildDistanceField(&context, *parts.compact) || !rcBuildRegions(&context, *parts.compact, 0, 8, 20) ||
      !rcBuildContours(&context, *parts.compact, static_cast<float>(1.3 * cell), 0, *parts.contours) ||
      !rcBuildPolyMesh(&context, *parts.contours, 6, *parts.polygons) ||
      !rcBuildPolyMeshDetail(&context, *parts.polygons, *parts.compact, 6.0F * cs, ch, *parts.detail)) {
    problem = "Recast could not build the mesh";
    return;
  }
  // The default query filter accepts only polygons with at least one flag set; left at 0, none
  // would be found.
  for (int i = 0; i < parts.polygons->npolys; ++i) parts.polygons->flags[i] = 1;
  polygons = parts.polygons->npolys;
  dtNavMeshCreateParams params = {};
  params.verts = parts.polygons->verts;
  params.vertCount = parts.polygons->nverts;
  params.polys = parts.polygons->polys;
  params.polyAreas = parts.polygons->areas;
  params.polyFlags = parts.polygons->flags;
  params.polyCount = parts.polygons->npolys;
  params.nvp = parts.polygons->nvp;
  params.detailMeshes = parts.detail->meshes;
  params.detailVerts = parts.detail->verts;
  params.detailVertsCount = parts.detail->nverts;
  params.detailTris = parts.detail->tris;
  params.detailTriCount = parts.detail->ntris;
  // Detour wants metres where Recast counted voxels: 10 * 0.1 = 1 m.
  params.walkableHeight = walkableHeight * ch;
  params.walkableRadius = static_cast<float>(radius);
  params.walkableClimb = walkableClimb * ch;
  rcVcopy(params.bmin, parts.polygons->bmin);
  rcVcopy(params.bmax, parts.polygons->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    problem = "dtCreateNavMeshData failed (" + std::to_string(parts.polygons->nverts) + " vertices)";
    return;
  }
  mesh = dtAllocNavMesh();
  // On success the mesh owns `data` and frees it with the tile; on failure it must be freed here.
  if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    problem = "dtNavMesh::init failed";
    return;
  }
  dtNavMeshQuery* made = dtAllocNavMeshQuery();
  if (dtStatusFailed(made->init(mesh, 65535))) {
    dtFreeNavMeshQuery(made);
    problem = "dtNavMeshQuery::init failed";
    return;
  }
  // Assigned last, so a non-null query implies that every stage succeeded.
  query = made;
}

DetourBaseline::~DetourBaseline() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

double DetourBaseline::PathLength(const Vec2& start, const Vec2& goal) const {
  if (query == nullptr) return -1.0;
  dtQueryFilter filter;
  // Half sizes of the search box: a point more than 0.5 m from the mesh along x or z finds no
  // polygon, and its reference stays 0.
  const float extents[3] = {0.5F, 1.0F, 0.5F};
  const float from[3] = {static_cast<float>(start.x), 0.0F, static_cast<float>(start.y)};
  const float to[3] = {static_cast<float>(goal.x), 0.0F, static_cast<float>(goal.y)};
  dtPolyRef startRef = 0;
  dtPolyRef goalRef = 0;
  float startOn[3];
  float goalOn[3];
  query->findNearestPoly(from, extents, &filter, &startRef, startOn);
  query->findNearestPoly(to, extents, &filter, &goalRef, goalOn);
  if (startRef == 0 || goalRef == 0) return -1.0;
  dtPolyRef path[kMaxPath];
  int count = 0;
  const dtStatus status = query->findPath(startRef, goalRef, startOn, goalOn, &filter, path, &count, kMaxPath);
  // findPath also succeeds with a partial path towards an unreachable goal, so the last polygon
  // must be the goal's.
  if (dtStatusFailed(status) || count == 0 || path[count - 1] != goalRef) return -1.0;
  float straight[kMaxPath * 3];
  int points = 0;
  query->findStraightPath(startOn, goalOn, path, count, straight, nullptr, nullptr, &points, kMaxPath);
  double length = 0.0;
  // Points are x, y, z triples and height is skipped: (0, 0), (3, 4), (3, 10) in x and z gives 5 +
  // 6 = 11.
  for (std::size_t k = 1; k < static_cast<std::size_t>(points); ++k)
    length += std::hypot(straight[3 * k] - straight[3 * k - 3], straight[3 * k + 2] - straight[3 * k - 1]);
  return length;
}

}  // namespace atlas::bench
