/*
 * Composes the legend as marks appended to a Drawing: box, title, fact lines, key and scale bar,
 * from top to bottom inside one group. Positions are thought out in design units from the box's
 * corner, and LegendPen turns them into picture metres. The fact lines are made separately by
 * LegendFacts and handed to DrawLegend, where their number decides how far down the key and the
 * scale bar start.
 */
#include "view/drawing_legend.h"

#include <cmath>

#include "view/markup_text.h"
#include "view/scene_colouring.h"

namespace atlas::detail {

namespace {

// Vertical steps in design units; picture_layout.cpp reserves the same.
constexpr double kTitleHeight = 48.0;
constexpr double kFactLine = 20.0;
constexpr double kGap = 16.0;
constexpr double kKeyRow = 24.0;
// Must equal the number of rows DrawKey draws, since DrawLegend places the scale bar by it.
constexpr int kKeyRows = 8;
constexpr double kPadding = 16.0;
// Texts start at 64 units, clear of the samples, which reach 59 at most (the route's goal square).
constexpr double kKeyText = kPadding + 48.0;
constexpr double kFont = 12.0;

std::string Metres(double value) { return FixedNumber(value, value < 10.0 ? 2 : 1) + " m"; }

// Places marks in design units from the legend box's top-left corner.
class LegendPen {
 public:
  // Keeps references only, so the drawing and the layout must outlive the pen.
  LegendPen(Drawing& target, const PictureLayout& pictureLayout) : drawing(target), layout(pictureLayout) {}

  Vec2 At(double x, double y) const { return Vec2(layout.legendX + x * layout.unit, layout.legendY + y * layout.unit); }
  // Scales `size` to metres but takes `points` as they are, so callers convert those with At
  // first. The returned reference holds only until the next mark is added, which may move the
  // vector's storage.
  Mark& Add(MarkShape shape, const std::string& styleClass, std::vector<Vec2> points, double size = 0.0) {
    Mark mark;
    mark.shape = shape;
    mark.styleClass = styleClass;
    mark.points = std::move(points);
    mark.size = size * layout.unit;
    drawing.marks.push_back(std::move(mark));
    return drawing.marks.back();
  }
  void Text(double x, double y, double size, const std::string& text, bool centred = false, bool bold = false) {
    Mark& mark = Add(MarkShape::Text, "label", {At(x, y)}, size);
    mark.text = text;
    mark.centred = centred;
    mark.bold = bold;
  }
  void Line(double y, const std::string& styleClass) {
    Add(MarkShape::Line, styleClass, {At(kPadding + 2.0, y), At(kPadding + 38.0, y)});
  }
  void Rect(double x, double y, double width, double height, const std::string& styleClass) {
    // Add scales the width as the mark's size; the height is not known to it and is scaled here.
    Add(MarkShape::Rect, styleClass, {At(x, y)}, width).height = height * layout.unit;
  }

  Drawing& drawing;
  const PictureLayout& layout;
};

void DrawKey(LegendPen& pen, double top, double radius) {
  const std::string diameter = Metres(2.0 * radius);
  double row = top;
  for (int c = 0; c < 3; ++c) {
    pen.Rect(kPadding + c * 14.0, row + 5.0, 14.0, 14.0, "subarea");
    // Colours the swatch just added, so nothing may be added between it and this line.
    pen.drawing.marks.back().fill = PaletteColour(c);
  }
  pen.Text(kKeyText, row + 17.0, kFont, "kept subarea (neighbours differ in colour)");
  row += kKeyRow;
  pen.Line(row + 12.0, "link");
  pen.Text(kKeyText, row + 17.0, kFont, "link: border of " + diameter + " or more");
  row += kKeyRow;
  pen.Line(row + 12.0, "graph");
  // The circles sit at 2 and 38 units, the two ends of the sample that Line draws, and come after
  // it to lie on top.
  pen.Add(MarkShape::Circle, "centre", {pen.At(kPadding + 2.0, row + 12.0)}, 2.2);
  pen.Add(MarkShape::Circle, "centre", {pen.At(kPadding + 38.0, row + 12.0)}, 2.2);
  pen.Text(kKeyText, row + 17.0, kFont, "centres of linked subareas");
  row += kKeyRow;
  pen.Line(row + 12.0, "doorway");
  pen.Text(kKeyText, row + 17.0, kFont, "doorway: narrow link into a larger space");
  row += kKeyRow;
  pen.Line(row + 12.0, "narrow");
  pen.Text(kKeyText, row + 17.0, kFont, "border too narrow: under " + diameter);
  row += kKeyRow;
  pen.Rect(kPadding, row + 4.0, 40.0, 16.0, "dropped");
  pen.Text(kKeyText, row + 17.0, kFont, "piece not reachable from the seed");
  row += kKeyRow;
  // StarPoints works in metres, so the radius is scaled here, unlike the sizes given to Add.
  pen.Add(MarkShape::Polygon, "seed", StarPoints(pen.At(kPadding + 20.0, row + 12.0), 9.0 * pen.layout.unit));
  pen.Text(kKeyText, row + 17.0, kFont, "seed: the map's most open point");
  row += kKeyRow;
  pen.Line(row + 12.0, "route-line");
  pen.Add(MarkShape::Circle, "route-start", {pen.At(kPadding + 2.0, row + 12.0)}, 5.0);
  // A square is placed by its top-left corner: 33 + 10 / 2 = 38 and 7 + 10 / 2 = 12 centre it on
  // the line's right end.
  pen.Add(MarkShape::Square, "route-goal", {pen.At(kPadding + 33.0, row + 7.0)}, 10.0);
  pen.Text(kKeyText, row + 17.0, kFont, "route from start (circle) to goal (square)");
}

// Works in metres to find a round length, then goes back to design units for the pen. With a
// legend 20 m wide and a unit of 0.05 m, 18.4 m are usable, 80 % of that is 14.72 m, and the bar
// becomes 10 m or 200 units long. The remaining fifth leaves room for the last label, which is
// centred on the bar's end.
void DrawScaleBar(LegendPen& pen, double top) {
  const double usable = pen.layout.legendWidth - 2.0 * kPadding * pen.layout.unit;
  const double metres = ScaleBarLength(usable * 0.8);
  const double length = metres / pen.layout.unit;
  const double y = top + 16.0;
  pen.Rect(kPadding, y, length / 2.0, 6.0, "scale-dark");
  pen.Rect(kPadding + length / 2.0, y, length / 2.0, 6.0, "scale-light");
  pen.Text(kPadding, y + 22.0, kFont, "0", true);
  pen.Text(kPadding + length / 2.0, y + 22.0, kFont, FixedNumber(metres / 2.0, 2), true);
  pen.Text(kPadding + length, y + 22.0, kFont, FixedNumber(metres, 2) + " m", true);
}

}  // namespace

std::vector<std::string> LegendFacts(const Scene& scene) {
  const SceneLegend& legend = scene.legend;
  std::vector<std::string> facts;
  facts.push_back("map " + GroupedCount(scene.map.cols) + " \u00d7 " + GroupedCount(scene.map.rows) + " px at " +
                  FixedNumber(scene.metresPerPixel, 4) + " m/px (" + FixedNumber(scene.WidthMetres(), 1) + " \u00d7 " +
                  FixedNumber(scene.HeightMetres(), 1) + " m)");
  std::string pixels = GroupedCount(legend.pixelCount) + " pixels";
  // A negative count means not known and is left out; 0 is printed.
  if (legend.wallCount >= 0) pixels += ", " + GroupedCount(legend.wallCount) + " walls";
  facts.push_back(pixels);
  facts.push_back("robot radius " + Metres(legend.robotRadius) + ", links from " + Metres(2.0 * legend.robotRadius));
  std::string subareas = "subareas: ";
  if (legend.generatedCount >= 0) subareas += GroupedCount(legend.generatedCount) + " generated, ";
  facts.push_back(subareas + GroupedCount(legend.keptCount) + " kept");
  facts.push_back("links: " + GroupedCount(legend.linkCount));
  // Without any free area the share is 0 rather than a division by zero.
  const double share = legend.totalFreeArea > 0.0 ? 100.0 * legend.keptFreeArea / legend.totalFreeArea : 0.0;
  facts.push_back("free area kept: " + FixedNumber(legend.keptFreeArea, 1) + " of " +
                  FixedNumber(legend.totalFreeArea, 1) + " m\u00b2 (" + FixedNumber(share, 1) + " %)");
  if (!scene.routes.empty()) facts.push_back("routes: " + GroupedCount(static_cast<long long>(scene.routes.size())));
  return facts;
}

// The largest of 1, 2 or 5 times a power of ten that fits in `limit`: 14.72 has the power 10,
// where 50 and 20 are too long, giving 10; 0.7 has the power 0.1 and gives 0.5.
double ScaleBarLength(double limit) {
  // Written as a negation so that NaN is caught along with zero and negative limits.
  if (!(limit > 0.0) || !std::isfinite(limit)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(limit)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= limit) return step * power;
  }
  // Reached only when rounding leaves the power itself just above the limit.
  return power;
}

// Ten corners 36 degrees apart, alternating between the full radius and 0.45 of it. The first
// points straight up; the sine is subtracted because y runs downwards.
std::vector<Vec2> StarPoints(const Vec2& centre, double radius) {
  std::vector<Vec2> points;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 == 0 ? radius : 0.45 * radius;
    const double angle = M_PI / 2.0 + k * M_PI / 5.0;
    points.emplace_back(centre.x + r * std::cos(angle), centre.y - r * std::sin(angle));
  }
  return points;
}

void DrawLegend(Drawing& drawing, const Scene& scene, const PictureLayout& layout,
                const std::vector<std::string>& facts) {
  LegendPen pen(drawing, layout);
  Mark group;
  group.shape = MarkShape::GroupStart;
  group.attributes = " id=\"legend\"";
  drawing.marks.push_back(group);
  // Added first so that the rest lies on top of it. Dividing by the unit cancels the pen's
  // scaling.
  pen.Rect(0.0, 0.0, layout.legendWidth / layout.unit, layout.legendHeight / layout.unit, "legend-box");
  pen.Text(kPadding, kPadding + 22.0, 20.0, drawing.title, false, true);
  double row = kTitleHeight;
  for (const std::string& fact : facts) {
    // `row` is the text's baseline, so it moves before each line: six facts stand at 68 to 168,
    // which puts the key at 184 and the scale bar at 392.
    row += kFactLine;
    pen.Text(kPadding, row, kFont, fact);
  }
  row += kGap;
  DrawKey(pen, row, scene.legend.robotRadius);
  row += kKeyRows * kKeyRow + kGap;
  DrawScaleBar(pen, row);
  Mark end;
  end.shape = MarkShape::GroupEnd;
  // Closes the group opened above; marks added after it no longer belong to the legend.
  drawing.marks.push_back(end);
}

}  // namespace atlas::detail
