/*
 * Resolves links, which name neighbours by id, to list positions and stores them twice as
 * compressed rows: by target in `in`, by source in `out`. FirstLinks makes one flat list of pairs,
 * and FillRows groups it once per direction. Row i spans entries start[i] up to, but not
 * including, start[i + 1], the range OutLink searches.
 */
#include "network/link_index.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace atlas {

namespace {

// Positions by id, sorted by id and then position.
std::vector<std::pair<int, int>> PositionsById(const SubareaSequence& subareas) {
  std::vector<std::pair<int, int>> byId;
  byId.reserve(subareas.size());
  for (std::size_t i = 0; i < subareas.size(); ++i) byId.emplace_back(subareas[i].Id(), static_cast<int>(i));
  std::sort(byId.begin(), byId.end());
  return byId;
}

struct DirectedLink {
  int from = -1;
  int to = -1;
  Vec2 midpoint;
};

// Every (subarea, neighbour position) pair once, from the first link to the neighbour's id.
std::vector<DirectedLink> FirstLinks(const SubareaSequence& subareas) {
  const std::vector<std::pair<int, int>> byId = PositionsById(subareas);
  std::vector<DirectedLink> links;
  std::vector<int> seenIds;
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    seenIds.clear();
    for (const SubareaLink& link : subareas[i].links) {
      if (std::find(seenIds.begin(), seenIds.end(), link.id) != seenIds.end()) continue;
      seenIds.push_back(link.id);
      const Vec2 midpoint = link.border.Midpoint();
      // Position -1 sorts before every real one, so this lands on the first subarea with the id.
      // An id held by several subareas yields a link to each, an unknown id none.
      auto at = std::lower_bound(byId.begin(), byId.end(), std::make_pair(link.id, -1));
      for (; at != byId.end() && at->first == link.id; ++at)
        links.push_back(DirectedLink{static_cast<int>(i), at->second, midpoint});
    }
  }
  return links;
}

// Compressed rows of `links` grouped by `Row`, each row ascending by `Column`.
template <typename Row, typename Column>
void FillRows(std::vector<DirectedLink> links, int count, Row row, Column column, std::vector<int>& start,
              std::vector<IndexedLink>& entries) {
  std::stable_sort(links.begin(), links.end(), [&](const DirectedLink& a, const DirectedLink& b) {
    return row(a) != row(b) ? row(a) < row(b) : column(a) < column(b);
  });
  start.assign(static_cast<std::size_t>(count) + 1, 0);
  entries.reserve(links.size());
  for (const DirectedLink& link : links) {
    // Counted one slot up, so that the running sum below gives row starts: row sizes 2, 0, 1 are
    // held as 0, 2, 0, 1 and become 0, 2, 2, 3.
    ++start[static_cast<std::size_t>(row(link)) + 1];
    entries.push_back(IndexedLink{column(link), link.midpoint});
  }
  for (int i = 0; i < count; ++i) start[i + 1] += start[i];
}

}  // namespace

LinkIndex LinkIndex::Of(const SubareaSequence& subareas) {
  const int count = static_cast<int>(subareas.size());
  std::vector<DirectedLink> links = FirstLinks(subareas);
  LinkIndex index;
  // Passes a copy, as the second call still needs the list.
  FillRows(
      links, count, [](const DirectedLink& l) { return l.to; }, [](const DirectedLink& l) { return l.from; },
      index.inStart, index.in);
  FillRows(
      std::move(links), count, [](const DirectedLink& l) { return l.from; }, [](const DirectedLink& l) { return l.to; },
      index.outStart, index.out);
  return index;
}

// Binary search, relying on the ascending order within a row. `from` must be a valid position; a
// `to` without a link, such as -1, gives null. The pointer refers into `out`.
const IndexedLink* LinkIndex::OutLink(int from, int to) const {
  const auto first = out.begin() + outStart[from];
  const auto last = out.begin() + outStart[from + 1];
  const auto at = std::lower_bound(first, last, to, [](const IndexedLink& l, int p) { return l.position < p; });
  return at != last && at->position == to ? &*at : nullptr;
}

}  // namespace atlas
