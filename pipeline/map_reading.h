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

}  // namespace atlas
