// How the pipeline may read a map image beyond the project's convention, and what the image
// shows of itself, so that a front end can explain a poor result instead of reporting success:
// an image whose dark pixels are few and light ones many, with the light not what surrounds it,
// is most likely a white-free ROS image given without its YAML; a free region reaching the image's edge has no wall
// there.
//
//   const MapShares shares = MeasureShares(grey);     // before the converter takes the image
//   if (settings.lightIsFree) ReadLightAsFree(grey);  // grey 235 or more becomes free
//   if (settings.closeBorder) CloseBorder(grey);      // as if framed by one blocked pixel
#pragma once

#include <opencv2/core/mat.hpp>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

// Shares of an 8-bit grey image's pixels, 0 to 1.
struct MapShares {
  double dark = 0.0;         // grey 20 or less: free space in this project's convention
  double light = 0.0;        // grey 235 or more: free space where white is free
  double borderLight = 0.0;  // of the outermost pixel ring, light: light outside, not light floor, when high
};

[[nodiscard]] MapShares MeasureShares(const cv::Mat& grey);

// Inverts the shades, so that light pixels become free and dark ones blocked.
void ReadLightAsFree(cv::Mat& grey);

// Marks the outermost pixel ring blocked.
void CloseBorder(cv::Mat& grey);

// Whether the kept free region (0 in the converter's `freeSpace`) reaches the image's edge.
[[nodiscard]] bool FreeSpaceTouchesBorder(const cv::Mat& freeSpace);

// Whether the centre of a convex outline in the y-up map frame (metres, `scale` metres per
// pixel) lies on a pixel of 20 or less of `freeSpace`: the decomposition also cuts up the
// outside of the building and the inside of obstacles, which are no free space.
[[nodiscard]] bool CentreOnFreeSpace(const std::vector<Vec2>& outline, const cv::Mat& freeSpace, double scale);

// The free region's image of a map image in this project's convention (grey 20 or less free):
// 0 on its largest four-connected free region, 255 elsewhere, as the converter keeps it.
[[nodiscard]] cv::Mat LargestFreeRegion(const cv::Mat& grey);

}  // namespace atlas
