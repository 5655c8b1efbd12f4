// Map generator: large deterministic building maps for benchmarks of every pipeline stage.
//
// A grid of corridors (free, 24 to 40 pixels wide, with pillars) splits the floor into blocks
// of rooms behind 4-pixel walls. Every room has one doorway onto a corridor, 6 to 24 pixels
// wide, and up to three furniture blocks. The same size and seed always give the same image.
#pragma once

#include <opencv2/core.hpp>

namespace atlas {

// An 8-bit grey map of width x height pixels: 0 free, 255 blocked. A map under about 270
// pixels high has no east-west corridor and is one open hall with furniture.
cv::Mat GenerateBuildingMap(int width, int height, unsigned seed);

// The building map with salt noise: one free pixel in `spacing` x `spacing` on average turned
// blocked, each a speck of 1 to 3 pixels square, as a laser-built map's stray returns.
cv::Mat GenerateNoisyBuildingMap(int width, int height, unsigned seed, int spacing);

}  // namespace atlas
