/*
 * Answers questions about a neighbour by scanning the links from the front, so the order of
 * AddLink calls decides which border counts when an id occurs twice.
 */
#include "network/subarea.h"

#include <utility>

namespace atlas {

namespace {

// The first link to `neighbour`, or null.
const SubareaLink* FirstLinkTo(const std::vector<SubareaLink>& links, int neighbour) {
  for (const SubareaLink& link : links) {
    // The pointer refers into `links` and is good only until that vector changes.
    if (link.id == neighbour) return &link;
  }
  return nullptr;
}

}  // namespace

Subarea::Subarea(int pieceId, std::vector<Vec2> outline) : Polygon(std::move(outline)), id(pieceId) {}

Subarea::Subarea(int pieceId, const Polygon& outline) : Polygon(outline), id(pieceId) {}

Subarea& Subarea::operator=(Subarea&& other) noexcept {
  // Without this check the members would be moved onto themselves, which may empty the vectors.
  if (this == &other) return *this;
  links = std::move(other.links);
  population = other.population;
  id = other.id;
  // The base last, so that nothing of `other` is read once it has been moved from.
  Polygon::operator=(std::move(static_cast<Polygon&>(other)));
  return *this;
}

bool Subarea::IsLinkedTo(int neighbour) const { return FirstLinkTo(links, neighbour) != nullptr; }

WallSegment Subarea::Border(int neighbour) const {
  const SubareaLink* link = FirstLinkTo(links, neighbour);
  return link != nullptr ? link->border : WallSegment();
}

double Subarea::BorderDistance(int a, int b) const {
  const SubareaLink* toA = FirstLinkTo(links, a);
  const SubareaLink* toB = FirstLinkTo(links, b);
  // SubareaList::Expand divides this by the speed, so a missing link adds nothing to the route's
  // cost.
  if (toA == nullptr || toB == nullptr) return 0.0;
  return (toA->border.Midpoint() - toB->border.Midpoint()).Length();
}

void Subarea::AddLink(int neighbour, const WallSegment& border) { links.emplace_back(neighbour, border); }

// Six occupants on 4 square metres give 1.5.
double Subarea::Density() const { return static_cast<double>(population) / Area(); }

}  // namespace atlas
