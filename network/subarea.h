// Subarea and SubareaLink: one convex region of the spatial network and its links to neighbours.
//
// A subarea is its outline (a convex `Polygon` in the y-up map frame, metres) with the id of the
// convex piece it came from, its links in the order they were added and its occupant count.
// A subarea may hold several links to one neighbour (one per shared edge); every look-up by
// neighbour id answers from the first of them. Subareas are values: a copy carries its own links.
#pragma once

#include <vector>

#include "geometry/polygon.h"
#include "geometry/wall_segment.h"

namespace atlas {

// A directed link to the neighbour `id` across `border`; both links of a pair hold the same
// segment with the same orientation.
struct SubareaLink {
  int id = -1;
  WallSegment border;

  SubareaLink() = default;
  SubareaLink(int neighbourId, const WallSegment& sharedBorder) : id(neighbourId), border(sharedBorder) {}
};

class Subarea : public virtual Polygon {
 public:
  std::vector<SubareaLink> links;
  int population = 0;

  Subarea(int pieceId, std::vector<Vec2> outline);
  // The outline as a polygon already made, whose convexity, centre and area it keeps.
  Subarea(int pieceId, const Polygon& outline);
  Subarea(const Subarea&) = default;
  Subarea(Subarea&&) = default;
  Subarea& operator=(const Subarea&) = default;
  // Written out because a defaulted one could move the virtual base more than once.
  Subarea& operator=(Subarea&& other) noexcept;

  int Id() const { return id; }

  bool IsLinkedTo(int neighbour) const;
  bool IsLinkedTo(const Subarea& neighbour) const { return IsLinkedTo(neighbour.Id()); }
  // The border of the first link to `neighbour`; the all-zero segment when there is none.
  WallSegment Border(int neighbour) const;
  WallSegment Border(const Subarea& neighbour) const { return Border(neighbour.Id()); }
  // Distance between the midpoints of the first links to `a` and to `b`; 0 when either is missing.
  double BorderDistance(int a, int b) const;
  double BorderDistance(const Subarea& a, const Subarea& b) const { return BorderDistance(a.Id(), b.Id()); }
  std::vector<SubareaLink> Links() const { return links; }
  void AddLink(int neighbour, const WallSegment& border);
  // Occupants per square metre; infinite or NaN for an outline of zero area, as the division gives.
  double Density() const;

 private:
  int id;
};

// Subareas by value, in creation order; a subarea's position here is its index, not its id.
using SubareaSequence = std::vector<Subarea>;

}  // namespace atlas
