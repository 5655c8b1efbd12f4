/*
 * Gives subareas colour indexes that differ between neighbours, and turns an index into "#rrggbb"
 * text. NeighbourColouring builds the neighbour sets, takes the positions in the order of
 * SmallestLastOrder and gives each the lowest index its coloured neighbours leave free. It does
 * not look at the palette's size, so PaletteColour has to answer for indexes beyond it.
 */
#include "view/scene_colouring.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace atlas {

namespace {

// Soft fills that keep the dark outlines, the blue links and the orange warnings readable.
const char* const kPalette[] = {"#9ecae1", "#a1d99b", "#bcbddc", "#fdd49e",
                                "#80cdc1", "#f1b6da", "#e6f598", "#d8c3a5"};
constexpr int kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

using Adjacency = std::vector<std::set<int>>;

Adjacency NeighbourSets(const std::vector<SceneSubarea>& subareas, const std::vector<NarrowEdge>& narrowEdges) {
  // Links name ids, while the result goes by position in the list.
  std::map<int, int> positions;
  for (std::size_t i = 0; i < subareas.size(); ++i) positions.emplace(subareas[i].id, static_cast<int>(i));
  Adjacency adjacency(subareas.size());
  const auto join = [&](int a, int b) {
    const auto p = positions.find(a);
    const auto q = positions.find(b);
    // Ids outside the list and links from a subarea to itself are ignored.
    if (p == positions.end() || q == positions.end() || p->second == q->second) return;
    // Entered on both sides, even if only one holds the link: SmallestLastOrder lowers degrees on
    // that assumption.
    adjacency[p->second].insert(q->second);
    adjacency[q->second].insert(p->second);
  };
  for (const SceneSubarea& subarea : subareas) {
    for (const SceneLink& link : subarea.links) join(subarea.id, link.neighbour);
  }
  for (const NarrowEdge& edge : narrowEdges) join(edge.first, edge.second);
  return adjacency;
}

// Positions in the order to colour them: the reverse of repeatedly removing the position of
// least remaining degree (the earliest among equals).
std::vector<int> SmallestLastOrder(const Adjacency& adjacency) {
  const int count = static_cast<int>(adjacency.size());
  std::vector<int> degree(count);
  // Pairs sort by degree and then position, so the first is the next to remove.
  std::set<std::pair<int, int>> byDegree;
  for (int i = 0; i < count; ++i) {
    degree[i] = static_cast<int>(adjacency[i].size());
    byDegree.emplace(degree[i], i);
  }
  std::vector<bool> removed(count, false);
  std::vector<int> order(count);
  // Filled from the back, so the first removed is coloured last. A position removed with d
  // neighbours left meets at most d coloured ones and needs an index no higher than d.
  for (int k = count - 1; k >= 0; --k) {
    const int next = byDegree.begin()->second;
    byDegree.erase(byDegree.begin());
    removed[next] = true;
    order[k] = next;
    for (int n : adjacency[next]) {
      if (removed[n]) continue;
      // The pair has to be erased under its old degree before the degree is lowered, or it would
      // not be found.
      byDegree.erase({degree[n], n});
      byDegree.emplace(--degree[n], n);
    }
  }
  return order;
}

}  // namespace

std::vector<int> NeighbourColouring(const std::vector<SceneSubarea>& subareas, const std::vector<NarrowEdge>& narrowEdges) {
  const Adjacency adjacency = NeighbourSets(subareas, narrowEdges);
  std::vector<int> colours(subareas.size(), -1);
  for (int position : SmallestLastOrder(adjacency)) {
    std::set<int> taken;
    // Neighbours still uncoloured add -1, which blocks nothing: with -1, 0 and 2 taken, the index
    // is 1.
    for (int n : adjacency[position]) taken.insert(colours[n]);
    int colour = 0;
    while (taken.count(colour) != 0) ++colour;
    colours[position] = colour;
  }
  return colours;
}

int PaletteSize() { return kPaletteSize; }

std::string PaletteColour(int index) {
  // A negative index fails this test and gets hue 0, "#f09696".
  if (index >= 0 && index < kPaletteSize) return kPalette[index];
  // Past the palette: pastels whose hues lie a golden angle apart, so near indexes differ most.
  const double hue = std::fmod((index < 0 ? 0 : index) * 137.507764, 360.0) / 60.0;
  // The hue is in sixths of the circle. Index 8 gives about 20.06 degrees, or 0.334, so x is 0.334
  // and the colour "#f0b496".
  const double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1; g = x; break;
    case 1: r = x; g = 1; break;
    case 2: g = 1; b = x; break;
    case 3: g = x; b = 1; break;
    case 4: r = x; b = 1; break;
    default: r = 1; b = x; break;
  }
  // Channels stay between 150 and 240: pale, and two hex digits each, so the text fits its buffer.
  const auto channel = [](double c) { return static_cast<int>(std::lround(150.0 + 90.0 * c)); };
  char text[8];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", channel(r), channel(g), channel(b));
  return text;
}

}  // namespace atlas
