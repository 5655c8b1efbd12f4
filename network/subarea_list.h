// SubareaList: the spatial network, an ordered sequence of subareas, and its operations.
//
// A look-up answers as a scan in sequence order (subareas) or link order (links) would: the
// first match wins, and a point on a shared border is contained in both subareas and found in
// the earlier. The list keeps two indexes of its sequence, made again whenever the sequence is
// replaced: the subareas' boxes on a grid (SubareaLocator) and the links by position
// (LinkIndex). The list has no lock of its own: whoever shares it guards it.
#pragma once

#include <utility>

#include "geometry/vec2.h"
#include "network/link_index.h"
#include "network/route_search.h"
#include "network/subarea.h"
#include "network/subarea_locator.h"

namespace atlas {

class SubareaList {
 public:
  SubareaList() = default;
  explicit SubareaList(SubareaSequence sequence) : subareas(std::move(sequence)) { Reindex(); }
  SubareaList& operator=(SubareaSequence replacement) {
    subareas = std::move(replacement);
    Reindex();
    return *this;
  }

  const SubareaSequence& Subareas() const { return subareas; }
  const LinkIndex& LinksByPosition() const { return linkIndex; }
  const SubareaLocator& Locator() const { return locator; }

  // The index of the first subarea containing (x, y); -1 when none does.
  int IndexAt(double x, double y) const;
  // The id of that subarea; -1 when none contains the point.
  int IdAt(double x, double y) const;
  // A copy of that subarea; throws the text "Error: Coordinate is out of subareas." when none.
  Subarea SubareaAt(double x, double y) const;
  void AddPopulationAt(double x, double y);
  void ClearPopulation();

  // Keeps only the subareas reachable through links from the one containing `seed`, in their
  // order, and returns a copy of them. A seed in no subarea leaves the list unchanged and gives
  // an empty sequence. Links are followed through an index from id to position, so the work
  // grows with the number of links, not with the square of the number of subareas.
  SubareaSequence KeepReachable(const Vec2& seed) &;
  // The same for a list about to go: the kept subareas move out instead of being copied.
  SubareaSequence KeepReachable(const Vec2& seed) &&;

  // A chain of linked subareas from the one containing `start` to the one containing `goal`,
  // costed in walking seconds; empty when both lie in the same subarea, the start lies in none,
  // or the goal cannot be reached. Each expansion reads the link index, so a search costs the
  // links it meets, not the whole list.
  Route FindRoute(const Vec2& start, const Vec2& goal) const;
  // The search after its first expansion, from the start subarea.
  SearchState StartSearch(const Vec2& start, const Vec2& goal) const;
  // The route from the state's start to its goal, following the parents back from the goal.
  Route MakeRoute(const SearchState& state) const;

 private:
  // KeepReachable's change of the list; false, changing nothing, for a seed in no subarea.
  bool KeepReachableInPlace(const Vec2& seed);
  // Opens the neighbours of the popped index `from` that are neither open nor closed.
  void Expand(SearchState& state, int from, const Vec2& goal) const;
  void Reindex();

  SubareaSequence subareas;
  LinkIndex linkIndex = LinkIndex::Of(SubareaSequence());
  SubareaLocator locator;
};

}  // namespace atlas
