// LinkIndex: the links of a subarea sequence by position, so that a search finds a subarea's
// neighbours without scanning every subarea.
//
// A link names its neighbour by id, and ids need not be unique in a list, so a link to id X
// reaches every position whose subarea has id X. For each position the index keeps, in
// ascending order of position, the subareas it links to (`out`) and the subareas that link to
// it (`in`), each with the midpoint of the first link to that neighbour's id: what the route
// search reads at every expansion.
//
//   const LinkIndex index = LinkIndex::Of(subareas);
//   for (int k = index.outStart[i]; k < index.outStart[i + 1]; ++k) Visit(index.out[k].position);
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/subarea.h"

namespace atlas {

struct IndexedLink {
  int position = -1;  // the neighbour's position in the sequence
  Vec2 midpoint;      // of the first link, in the subarea the entry belongs to, to that neighbour's id
};

struct LinkIndex {
  // out[outStart[i]] to out[outStart[i + 1] - 1]: the positions subarea i links to, ascending,
  // with the midpoint of subarea i's first link to each.
  std::vector<int> outStart;
  std::vector<IndexedLink> out;
  // in[inStart[i]] to in[inStart[i + 1] - 1]: the positions that link to subarea i, ascending,
  // with the midpoint of each one's first link to subarea i's id.
  std::vector<int> inStart;
  std::vector<IndexedLink> in;

  [[nodiscard]] static LinkIndex Of(const SubareaSequence& subareas);

  // The out entry of `from` towards the position `to`; null when `from` has no link to its id.
  [[nodiscard]] const IndexedLink* OutLink(int from, int to) const;
};

}  // namespace atlas
