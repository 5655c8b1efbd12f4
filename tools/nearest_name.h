// NearestName: the known name a mistyped one most likely meant, for "unknown command" lines.
//
//   NearestName("netwrok", {"walls", "network", "route"})  // "network"
#pragma once

#include <string>
#include <vector>

namespace atlas {

// The name of `names` fewest single-character edits (insert, delete, replace, swap of two
// neighbours) away from `typed`, the first of equals; empty when `names` is empty.
[[nodiscard]] std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace atlas
