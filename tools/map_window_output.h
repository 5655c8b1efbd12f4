// The map service's replies as a person or a script reads them: the configuration as
// "key: value" lines, a window as JSON, and a window as a grey PNG image.
//
// JSON: {"tm": {"sec": S, "nsec": N}, "mapconfig": {"xScale": .., "yScale": .., "width": ..,
// "height": .., "origin": {"position": {"x": .., "y": ..}, "heading": ..}}, "cells": [...]} on
// one line, cells in reply order (bottom row first); doubles and floats as the shortest text
// that reads back to the same value.
//
// PNG: the window's top row at the top of the image (the reply's rows are flipped); cells of
// 0..100 (octet) or 0.0..1.0 (float) scaled back to grey 0..255, so black is free and white
// blocked as in the map image; cells outside the map image are mid grey (128).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "Zirn.hh"

namespace atlas {

constexpr std::uint8_t kOutsideGrey = 128;

void PrintMapConfig(const RTC::OGMapConfig& config, std::ostream& out);

void WriteWindowJson(const Zirn::TimedAbsoluteOGMapData& reply, std::ostream& out);
void WriteWindowJson(const Zirn::TimedFloatAbsoluteOGMapData& reply, std::ostream& out);

// The cells of a columns x rows window as an image, rows flipped to put the top row first.
// The reply must hold columns x rows cells.
cv::Mat WindowImage(const RTC::OGMapCells& cells, std::uint32_t columns, std::uint32_t rows);
cv::Mat WindowImage(const Zirn::OGMapFloatCells& cells, std::uint32_t columns, std::uint32_t rows);

// The image encoded as PNG; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodePng(const cv::Mat& image);

}  // namespace atlas
