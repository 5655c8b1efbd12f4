// Checks that hold for every network the pipeline builds, shared by the pipeline and tool tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "network/subarea_list.h"

namespace atlas {

// Every subarea convex, ids unique, every link pointing to a kept subarea that links back
// across the identical border, and no more subareas kept than were generated.
inline void ExpectNetworkInvariants(const SubareaList& network, int generatedCount) {
  const SubareaSequence& subareas = network.Subareas();
  EXPECT_LE(static_cast<int>(subareas.size()), generatedCount);
  std::vector<int> ids;
  for (const Subarea& s : subareas) ids.push_back(s.Id());
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicate ids";
  for (const Subarea& s : subareas) {
    EXPECT_TRUE(s.IsConvex()) << "subarea " << s.Id();
    for (const SubareaLink& link : s.Links()) {
      const auto neighbour = std::find(ids.begin(), ids.end(), link.id);
      ASSERT_NE(neighbour, ids.end()) << "subarea " << s.Id() << " links to dropped " << link.id;
      const Subarea& other = subareas[neighbour - ids.begin()];
      bool paired = false;
      for (const SubareaLink& back : other.Links())
        paired = paired || (back.id == s.Id() && back.border == link.border);
      EXPECT_TRUE(paired) << "link " << s.Id() << " -> " << link.id << " has no partner";
    }
  }
}

}  // namespace atlas
