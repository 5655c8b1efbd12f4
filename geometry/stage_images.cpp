// The debug images of the decomposition: the graph after each stage and the final pieces.
//
// Written into the directory "Images" below the current directory only when it exists; a
// failed write is ignored and changes nothing else.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "geometry/convex_decomposer.h"

namespace atlas {

namespace {

const char kImageDirectory[] = "Images";

// Colours in blue, green, red order.
const cv::Scalar kBlack(0, 0, 0);
const cv::Scalar kBlue(255, 0, 0);
const cv::Scalar kGreen(0, 255, 0);
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kWhite(255, 255, 255, 255);

constexpr int kWallThickness = 3;
constexpr int kPointRadius = 6;
constexpr int kPointThickness = 2;

// The canvas spans the points' largest x and y from the origin; the y axis is turned over so
// that north is up.
struct Canvas {
  cv::Mat image;
  double scale = 1.0;
  double top = 0.0;  // the largest y * scale, drawn on row 0

  cv::Point Pixel(const Vec2& p) const {
    return cv::Point(static_cast<int>(p.x * scale), static_cast<int>(top - p.y * scale));
  }
};

Canvas BlankCanvas(const std::vector<GraphPoint>& points, double scale) {
  double right = 0.0;
  double top = 0.0;
  for (const GraphPoint& point : points) {
    if (point.position.x * scale > right) right = point.position.x * scale;
    if (point.position.y * scale > top) top = point.position.y * scale;
  }
  Canvas canvas;
  canvas.image = cv::Mat(static_cast<int>(top) + 1, static_cast<int>(right) + 1, CV_8UC3, kWhite);
  canvas.scale = scale;
  canvas.top = top;
  return canvas;
}

void DrawLine(Canvas& canvas, const Vec2& a, const Vec2& b, const cv::Scalar& colour, int thickness) {
  cv::line(canvas.image, canvas.Pixel(a), canvas.Pixel(b), colour, thickness, cv::LINE_8, 0);
}

void DrawEdge(Canvas& canvas, const std::vector<GraphPoint>& points, const GraphEdge& e) {
  const Vec2& a = points[e.first].position;
  const Vec2& b = points[e.second].position;
  if (e.kind == WallEdge) {
    DrawLine(canvas, a, b, kBlack, kWallThickness);
  } else {
    DrawLine(canvas, a, b, e.kind == CutEdge ? kRed : kBlue, 1);
  }
}

void DrawPoint(Canvas& canvas, const GraphPoint& point) {
  const cv::Scalar& colour = point.cutPoint == 1 ? kRed : kGreen;
  cv::circle(canvas.image, canvas.Pixel(point.position), kPointRadius, colour, kPointThickness, cv::LINE_8, 0);
}

// Without the directory nothing is drawn: a canvas of a large map takes longer than the
// whole decomposition.
bool ImagesWanted() {
  std::error_code missing;
  return std::filesystem::is_directory(kImageDirectory, missing);
}

void SaveImage(const std::string& file, const cv::Mat& image) {
  try {
    cv::imwrite(file, image);
  } catch (const cv::Exception&) {
    // A debug image that cannot be written is skipped; the decomposition does not depend on it.
  }
}

std::string StageFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s/%04d.png", kImageDirectory, number);
  return name;
}

}  // namespace

void ConvexDecomposer::DrawStage(double scale) {
  const std::string file = StageFileName(imageCounter);
  ++imageCounter;
  if (!ImagesWanted()) return;
  Canvas canvas = BlankCanvas(points, scale);
  for (const GraphEdge& e : edges) DrawEdge(canvas, points, e);
  // Points are drawn last and cover the edges.
  for (const GraphPoint& point : points) DrawPoint(canvas, point);
  SaveImage(file, canvas.image);
}

void ConvexDecomposer::DrawPieces(double scale) const {
  if (!ImagesWanted()) return;
  Canvas canvas = BlankCanvas(points, scale);
  for (const ConvexPiece& piece : pieces) {
    if (piece.mergedInto != -1) continue;
    const size_t n = piece.vertices.size();
    for (size_t j = 0; j < n; ++j) DrawLine(canvas, piece.vertices[j], piece.vertices[(j + 1) % n], kBlue, 1);
  }
  // Walls over the outlines.
  for (const GraphEdge& e : edges) {
    if (e.kind == WallEdge) DrawEdge(canvas, points, e);
  }
  SaveImage(std::string(kImageDirectory) + "/Polygons.png", canvas.image);
}

}  // namespace atlas
