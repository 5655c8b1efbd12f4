// The batches of the collection (see convex_collection.cpp): each face tested ahead against
// the graph as the batch began, on several threads, and the diagonals the batch adds foreseen
// and tested the same way.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "geometry/detail/collection_records.h"
#include "geometry/detail/convex_decomposer.h"
#include "geometry/parallel_blocks.h"

namespace atlas {
namespace detail {

using collection::kFacesGrain;

void ConvexDecomposer::ForeseeDiagonals(const TriangleMesh& mesh, MeshFacts& facts, int batch,
                                        const std::vector<FaceCheck>& checks, BatchDiagonals& foreseen) const {
  const int count = static_cast<int>(checks.size());
  foreseen.first = static_cast<int>(edges.size());
  foreseen.sideEdge.assign(3 * checks.size(), -1);
  foreseen.firstOfFace.assign(count, foreseen.first);
  foreseen.ends.clear();
  foreseen.addedBy.clear();
  foreseen.olderAtPoint.clear();
  foreseen.lines = SegmentGrid::LinesOnly(frame, 2 * count);
  int next = foreseen.first;
  for (int k = 0; k < count; ++k) {
    foreseen.firstOfFace[k] = next;
    const FaceCheck& check = checks[k];
    // A crowded face takes its test in order; it is foreseen to pass, as nearly all do.
    if (check.checked && !check.clean) continue;
    const int f = batch + k;
    const TriangleMesh::Face& face = mesh.faces[f];
    for (int i = 0; i < 3; ++i) {
      // Since the batch began only the face across a side can have added an edge joining its
      // corners, and it noted it on the side.
      int e = check.joining[i];
      if (e < 0) e = facts.diagonalOfSide[3 * f + i];
      if (e < 0) {
        e = next++;
        const std::array<int, 2> ends = {facts.pointOf[face.corners[i]], facts.pointOf[face.corners[(i + 1) % 3]]};
        const int d = static_cast<int>(foreseen.ends.size());
        foreseen.ends.push_back(ends);
        foreseen.addedBy.emplace_back(f, i);
        for (int j = 0; j < 2; ++j) {
          foreseen.olderAtPoint.push_back(facts.foreseenAt[ends[j]]);
          facts.foreseenAt[ends[j]] = 2 * d + j;
        }
        const SegmentGrid::Line side = check.Side(mesh, face, i);
        foreseen.lines.AddToLines(d, foreseen.Segment(points, e), &side);
        NoteOnSide(mesh, facts, f, i, e);
      }
      foreseen.sideEdge[3 * k + i] = e;
    }
  }
}

void ConvexDecomposer::TestForeseenDiagonals(const TriangleMesh& mesh, const MeshFacts& facts, int batch,
                                             const std::vector<FaceCheck>& checks, BatchDiagonals& foreseen) {
  const long count = static_cast<long>(checks.size());
  foreseen.crossed.assign(count, 0);
  const PassPlan plan = parallel.Plan(count, kFacesGrain);
  std::vector<long> testsBy(plan.workers, 0);
  parallel.ForBlocks(plan, count, [&](int worker, long firstFace, long lastFace) {
    long tests = 0;
    for (long k = firstFace; k < lastFace; ++k) {
      const FaceCheck& check = checks[k];
      const int last = foreseen.firstOfFace[k];
      if (!check.checked || !check.clean || last == foreseen.first) continue;
      const TriangleMesh::Face& face = mesh.faces[batch + k];
      const auto segmentOf = [&](int diagonal) { return foreseen.Segment(points, diagonal); };
      bool found = false;
      for (int i = 0; i < 3 && !found; ++i) {
        const SegmentGrid::Line line = check.Side(mesh, face, i);
        const WallSegment& side = line.segment;
        // As SidesCrossEdgesSince, with the diagonals foreseen before this face.
        found = AnyAskedVertex(mesh, facts, batch + static_cast<int>(k), i, [&](int point, int, bool nearOnly) {
          if (nearOnly) return NearDiagonalCrosses(facts, point, side, foreseen.first, last, segmentOf, tests);
          for (int end = facts.foreseenAt[point]; end >= 0; end = foreseen.olderAtPoint[end]) {
            const int diagonal = foreseen.first + end / 2;
            if (diagonal < last && collection::CrossesAtCorner(segmentOf(diagonal), side, tests)) return true;
          }
          return false;
        });
        found = found || foreseen.lines.AnyCrossesAlongLineBetween(side, &line, 0, last - foreseen.first, tests);
      }
      foreseen.crossed[k] = found;
    }
    testsBy[worker] += tests;
  });
  for (long tests : testsBy) collectionTests += tests;
}

// Takes back what the foresight noted for the diagonals from `from` on, which were not added.
void ConvexDecomposer::ForgetForeseen(const TriangleMesh& mesh, MeshFacts& facts, BatchDiagonals& foreseen,
                                      int from) const {
  for (int d = 0; d < static_cast<int>(foreseen.ends.size()); ++d) {
    if (foreseen.first + d >= from) NoteOnSide(mesh, facts, foreseen.addedBy[d].first, foreseen.addedBy[d].second, -1);
  }
  for (const std::array<int, 2>& ends : foreseen.ends) {
    for (int point : ends) facts.foreseenAt[point] = -1;
  }
  foreseen.ends.clear();
}

void ConvexDecomposer::SetCollectionBatch(int facesPerBatch) { collectionBatch = std::max(facesPerBatch, 0); }

int ConvexDecomposer::FacesPerBatch(int left) const {
  if (collectionBatch > 0) return collectionBatch;
  // Each batch hands its tests out twice, so large batches lose less to waking the workers and
  // to the last blocks of a pass. What a batch holds per face is about what a face left to
  // collect adds to the pieces and indexes, which grow until the last face: batches of an
  // eighth of the faces left stay well below the memory's height at the end.
  return std::clamp(left / 8, collection::kFewestFacesPerBatch, collection::kMostFacesPerBatch);
}

void ConvexDecomposer::CheckFacesAhead(const TriangleMesh& mesh, const MeshFacts& facts, int first, int last,
                                       std::vector<FaceCheck>& checks) {
  const long count = last - first;
  checks.resize(count);
  const PassPlan plan = parallel.Plan(count, kFacesGrain);
  std::vector<long> testsBy(plan.workers, 0);
  parallel.ForBlocks(plan, count, [&](int worker, long from, long to) {
    long tests = 0;
    for (long k = from; k < to; ++k) {
      const int f = first + static_cast<int>(k);
      FaceCheck& check = checks[k];
      const TriangleMesh::Face& face = mesh.faces[f];
      check.checked = !facts.crowded[f];
      std::array<SegmentGrid::Line, 3> sides;
      if (check.checked) {
        check.piece = ConvexPiece(Polygon::ConvexTriangle(
            mesh.positions[face.corners[0]], mesh.positions[face.corners[1]], mesh.positions[face.corners[2]]));
        // The room for its three edges is taken here too, off the ordered part of the collection.
        check.piece.edges.reserve(3);
        check.clean = IsCleanInMesh(mesh, facts, f, check.piece, sides, tests);
        if (!check.clean) continue;
      } else {
        for (int i = 0; i < 3; ++i) {
          const Vec2& a = mesh.positions[face.corners[i]];
          sides[i] = SegmentGrid::LineOf(WallSegment(a, mesh.positions[face.corners[(i + 1) % 3]] - a));
        }
      }
      for (int i = 0; i < 3; ++i) check.lines[i] = {sides[i].angle, sides[i].offset};
      for (int i = 0; i < 3; ++i) {
        check.joining[i] =
            graph.FirstEdgeJoining(facts.pointOf[face.corners[i]], facts.pointOf[face.corners[(i + 1) % 3]]);
      }
    }
    testsBy[worker] += tests;
  });
  for (long tests : testsBy) collectionTests += tests;
}

}  // namespace detail
}  // namespace atlas
