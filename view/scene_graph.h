// The network's drawable graph: each border link once, the subareas' centres and the lines
// between the centres of linked subareas.
//
// Both subareas of a linked pair hold the link, so a picture that drew every subarea's links
// would draw each border twice. These helpers take the subareas in scene order and answer in
// the order of first appearance, so the same scene always gives the same lists.
//
//   for (const DrawnLink& link : UniqueLinks(scene.subareas)) Draw(link.border, link.width);
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"
#include "view/scene.h"

namespace atlas {

// One border between subareas `first` and `second` (the holder first, as first met).
struct DrawnLink {
  int first = -1;
  int second = -1;
  WallSegment border;
  double width = 0.0;  // the border's length in metres
};

// A line between the centres of two linked subareas, one per pair however many borders they share.
struct GraphLine {
  int first = -1;
  int second = -1;
  Vec2 from;
  Vec2 to;
};

// Every link of `subareas` once: the two links of a pair (same ids, same segment in either
// orientation) give one entry; a link whose neighbour is not listed is kept too.
std::vector<DrawnLink> UniqueLinks(const std::vector<SceneSubarea>& subareas);

// The mean of the outline's vertices; (0, 0) for an empty outline.
Vec2 VertexMean(const std::vector<Vec2>& outline);

// VertexMean of every subarea, in scene order.
std::vector<Vec2> Centres(const std::vector<SceneSubarea>& subareas);

// One line per linked pair of listed subareas, in the order of UniqueLinks.
std::vector<GraphLine> GraphLines(const std::vector<SceneSubarea>& subareas);

// The signed area of the outline: above 0 when its vertices run counter-clockwise (y up).
double SignedArea(const std::vector<Vec2>& outline);

}  // namespace atlas
