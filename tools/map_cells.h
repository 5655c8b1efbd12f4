// The map service's octet cells turned back into a map image, for pictures of a running
// component's map.
//
// A cell c of 0 to 100 came from the grey level g as g * 100 / 255 (rounded down); the image
// gets the smallest grey with that cell, ceil(c * 255 / 100). So a free cell stays free (cells 0
// to 7 are the greys 0 to 20 and give 0 to 18) and a blocked one blocked, and free 0 stays 0.
// Cells outside the image (255) and any other value above 100 become blocked, 255.
//
// A window reply runs from its bottom row to its top row, so a band of rows is placed upside
// down into the image. Bands hold at most kBandCells cells, well under omniORB's default
// message limit of 2 MiB, the smallest a component may run with.
//
//   cv::Mat image(height, width, CV_8UC1);
//   PlaceBand(reply->cells.get_buffer(), width, BandRows(width), firstRow, image);
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

namespace atlas {

constexpr std::uint64_t kBandCells = std::uint64_t{1} << 20;

std::uint8_t GreyOfCell(std::uint8_t cell);

// Rows per request of a map `columns` wide: as many as keep a reply within kBandCells, at least 1.
std::uint32_t BandRows(std::uint32_t columns);

// Writes `rows` rows of `image.cols` cells, bottom row first, into the image rows from `firstRow`
// on; the band must lie inside the image.
void PlaceBand(const std::uint8_t* cells, int rows, int firstRow, cv::Mat& image);

}  // namespace atlas
