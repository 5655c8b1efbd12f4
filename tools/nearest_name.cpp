/*
 * Finds the closest known name by computing an edit distance from the typed text to each candidate
 * and keeping the smallest.
 */
#include "tools/nearest_name.h"

#include <algorithm>
#include <cstddef>

namespace atlas {
namespace {

// Optimal string alignment distance: the usual edit distance with a swap of two neighbouring
// characters as one edit, the commonest typing slip.
int EditDistance(const std::string& a, const std::string& b) {
  const std::size_t columns = b.size() + 1;
  std::vector<int> table((a.size() + 1) * columns, 0);
  // Cell (i, j) holds the distance between the first i characters of `a` and the first j of `b`.
  // Against an empty prefix that is simply the length of the other one.
  auto at = [&](std::size_t i, std::size_t j) -> int& { return table[i * columns + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int replace = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + replace});
      // For "netwrok" and "network" this fires at (6, 6) and gives 0 + 1 = 1, where two
      // replacements would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
  std::string nearest;
  int best = 0;
  for (const std::string& name : names) {
    const int distance = EditDistance(typed, name);
    // The strict comparison keeps the first of equals. There is no upper limit, so even a very
    // distant name is returned.
    if (nearest.empty() || distance < best) {
      nearest = name;
      best = distance;
    }
  }
  return nearest;
}

}  // namespace atlas
