// Pictures of a network from atlas/atlas.h over its map, drawn by view/ as `atlas view` draws
// a network JSON with its map: the kept subareas, their links, the routes asked for and, for a
// network built here, the seed and the wall and generated counts in the legend.
//
// The picture is in the map frame (metres from the image's bottom-left corner, y up) whatever
// the network's frame; routes found in a map YAML's world frame are drawn where they lie. The
// map is read again (a map image or map YAML within `maxPixels`), or given as grey pixels. Its
// scale is the network's own when it was built here, else a map YAML's resolution, else
// `scale`. A map that cannot be read, a network that does not lie on it, and a picture larger
// than the PNG's limit throw atlas::Error with one line.
//
//   const atlas::SpatialNetwork built = atlas::BuildNetwork("data/atlas.png");
//   atlas::PictureOptions options;
//   options.routes.push_back(atlas::FindRoute(built, {50.2, 10}, {54.5, 20}));
//   const std::string svg = atlas::NetworkSvg(built, "data/atlas.png", options);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "atlas/atlas.h"

namespace atlas {

struct PictureOptions {
  std::vector<RouteQuery> routes;                  // those without a route are not drawn
  double pixelsPerMetre = 20.0;                    // the PNG's
  double scale = kDefaultInputMapScale;            // metres per pixel of the map, for a network read from a file
  std::uint64_t maxPixels = kDefaultMaxMapPixels;  // of the map file read again
};

[[nodiscard]] std::string NetworkSvg(const SpatialNetwork& network, const std::string& mapFile,
                                     const PictureOptions& options = {});
[[nodiscard]] std::string NetworkSvg(const SpatialNetwork& network, const GreyPixels& map,
                                     const PictureOptions& options = {});
// The PNG file's bytes.
[[nodiscard]] std::vector<unsigned char> NetworkPng(const SpatialNetwork& network, const std::string& mapFile,
                                                    const PictureOptions& options = {});
[[nodiscard]] std::vector<unsigned char> NetworkPng(const SpatialNetwork& network, const GreyPixels& map,
                                                    const PictureOptions& options = {});

}  // namespace atlas
