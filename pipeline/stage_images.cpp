#include "pipeline/stage_images.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

namespace atlas {

namespace {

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
  if (!std::isfinite(scale) || scale <= 0.0) {
    throw std::invalid_argument("a stage image needs a finite scale above 0 pixels per metre, not " +
                                std::to_string(scale));
  }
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
  const int count = static_cast<int>(points.size());
  // An edge naming a point that is not there has no place on the canvas.
  if (e.first < 0 || e.second < 0 || e.first >= count || e.second >= count) return;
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

}  // namespace

cv::Mat GraphStageImage(const std::vector<GraphPoint>& points, const std::vector<GraphEdge>& edges,
                        double pixelsPerMetre) {
  Canvas canvas = BlankCanvas(points, pixelsPerMetre);
  for (const GraphEdge& e : edges) DrawEdge(canvas, points, e);
  // Points are drawn last and cover the edges.
  for (const GraphPoint& point : points) DrawPoint(canvas, point);
  return canvas.image;
}

cv::Mat PiecesImage(const ConvexDecomposition& decomposition, double pixelsPerMetre) {
  Canvas canvas = BlankCanvas(decomposition.points, pixelsPerMetre);
  for (const ConvexPiece& piece : decomposition.pieces) {
    if (piece.mergedInto != -1) continue;
    const size_t n = piece.vertices.size();
    for (size_t j = 0; j < n; ++j) DrawLine(canvas, piece.vertices[j], piece.vertices[(j + 1) % n], kBlue, 1);
  }
  // Walls over the outlines.
  for (const GraphEdge& e : decomposition.edges) {
    if (e.kind == WallEdge) DrawEdge(canvas, decomposition.points, e);
  }
  return canvas.image;
}

}  // namespace atlas
