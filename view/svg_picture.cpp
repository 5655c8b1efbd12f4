/*
 * Writes a Drawing as SVG text. SvgPicture and SvgElement check the scene and options, let
 * DrawScene build the marks, and pass them to SvgElementOf, which appends one piece of markup per
 * mark in list order, so list order becomes painting order. Coordinates stay in metres through the
 * viewBox, and the style definitions are built from the drawing's two units.
 */
#include "view/svg_picture.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "view/drawing_legend.h"
#include "view/map_backdrop.h"
#include "view/mark_styles.h"
#include "view/markup_text.h"
#include "view/picture_layout.h"
#include "view/scene_drawing.h"

namespace atlas {

namespace {

using detail::FixedNumber;

// Millimetres are finer than any map pixel the project reads.
std::string N(double value) { return FixedNumber(value, 3); }

std::string Points(const std::vector<Vec2>& points) {
  std::string text;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) text += ' ';
    text += N(points[i].x) + "," + N(points[i].y);
  }
  return text;
}

std::string Rings(const Mark& mark) {
  std::string d;
  std::size_t next = 0;
  for (int size : mark.ringSizes) {
    // The index next runs on across rings while i restarts, so each ring opens with M at its own
    // first point. The second bound stops reading if the ring sizes add up to more than the
    // points.
    for (int i = 0; i < size && next < mark.points.size(); ++i, ++next) {
      d += (i == 0 ? "M" : "L") + N(mark.points[next].x) + " " + N(mark.points[next].y);
    }
    d += "Z";
  }
  return d;
}

// Leaves the tag open so that the caller can add the geometry and close it. The attributes are
// appended as they are and must bring their own leading space.
std::string Opening(const char* element, const Mark& mark) {
  std::string text = std::string("<") + element;
  if (!mark.styleClass.empty()) text += " class=\"" + mark.styleClass + "\"";
  if (!mark.fill.empty()) text += " fill=\"" + mark.fill + "\"";
  return text + mark.attributes;
}

void AppendMark(std::string& svg, const Drawing& drawing, const Mark& mark) {
  // Reads the first point, so it may only be used for shapes that have one; a Line needs a second
  // point as well.
  const auto at = [&](const char* x, const char* y) {
    return std::string(" ") + x + "=\"" + N(mark.points[0].x) + "\" " + y + "=\"" + N(mark.points[0].y) + "\"";
  };
  switch (mark.shape) {
    case MarkShape::GroupStart:
      // Only the attributes are written for a group, so a class has to be part of them; styleClass
      // is ignored here.
      svg += "<g" + mark.attributes + ">\n";
      return;
    case MarkShape::GroupEnd:
      svg += "</g>\n";
      return;
    case MarkShape::Polygon:
      svg += Opening("polygon", mark) + " points=\"" + Points(mark.points) + "\"/>\n";
      return;
    case MarkShape::Rings:
      svg += Opening("path", mark) + " d=\"" + Rings(mark) + "\"/>\n";
      return;
    case MarkShape::Polyline:
      svg += Opening("polyline", mark) + " points=\"" + Points(mark.points) + "\"/>\n";
      return;
    case MarkShape::Line:
      svg += Opening("line", mark) + at("x1", "y1") + " x2=\"" + N(mark.points[1].x) + "\" y2=\"" +
             N(mark.points[1].y) + "\"/>\n";
      return;
    case MarkShape::Circle:
      svg += Opening("circle", mark) + at("cx", "cy") + " r=\"" + FixedNumber(mark.size, 4) + "\"/>\n";
      return;
    case MarkShape::Square:
      svg += Opening("rect", mark) + at("x", "y") + " width=\"" + FixedNumber(mark.size, 4) + "\" height=\"" +
             FixedNumber(mark.size, 4) + "\"/>\n";
      return;
    case MarkShape::Rect:
      svg += Opening("rect", mark) + at("x", "y") + " width=\"" + FixedNumber(mark.size, 4) + "\" height=\"" +
             FixedNumber(mark.height, 4) + "\"/>\n";
      return;
    case MarkShape::Text:
      svg += Opening("text", mark) + at("x", "y") + " font-size=\"" + FixedNumber(mark.size, 4) + "\"" +
             (mark.centred ? " text-anchor=\"middle\"" : "") + (mark.bold ? " font-weight=\"bold\"" : "") + ">" +
             detail::XmlEscaped(mark.text) + "</text>\n";
      return;
    case MarkShape::Backdrop:
      // Position and size come from the drawing, not the mark. With preserveAspectRatio set to
      // none the image fills exactly that rectangle, even if scaling it down changed its
      // proportions slightly.
      svg += "<image" + mark.attributes + " x=\"" + N(drawing.backdropCorner.x) + "\" y=\"" +
             N(drawing.backdropCorner.y) + "\" width=\"" + N(drawing.backdropWidth) + "\" height=\"" +
             N(drawing.backdropHeight) + "\" preserveAspectRatio=\"none\" xlink:href=\"" +
             PngDataUri(drawing.backdrop) + "\"/>\n";
      return;
  }
}

// Runs before DrawScene, which relies on a scene that passes SceneProblem and on a budget of at
// least one pixel.
void CheckScene(const Scene& scene, const SvgOptions& options) {
  const std::string problem = SceneProblem(scene);
  if (!problem.empty()) throw std::invalid_argument("cannot draw the scene: " + problem);
  if (options.maxPixels < 1) {
    throw std::invalid_argument("cannot draw the scene: the map image budget must be at least 1 pixel, not " +
                                std::to_string(options.maxPixels));
  }
}

}  // namespace

std::string SvgElementOf(const Drawing& drawing) {
  std::string svg;
  // A rough guess at the final length, counting the marks and the embedded image; a wrong guess
  // costs only time.
  svg.reserve(4096 + drawing.marks.size() * 160 + drawing.backdrop.total() / 4);
  // Width and height are design pixels while the viewBox is in metres: a picture 28 m wide with a
  // unit of 0.02 m gets width 1400. The xlink namespace is declared for the image's href.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
         FixedNumber(std::round(drawing.width / drawing.unit), 0) + "\" height=\"" +
         FixedNumber(std::round(drawing.height / drawing.unit), 0) + "\" viewBox=\"0 0 " + N(drawing.width) + " " +
         N(drawing.height) + "\" data-unit=\"" + FixedNumber(drawing.unit, 6) + "\">\n";
  svg += "<title>" + detail::XmlEscaped(drawing.title) + "</title>\n<defs>\n" + SvgStyleDefinitions(drawing.unit, drawing.networkUnit) +
         "</defs>\n";
  for (const Mark& mark : drawing.marks) AppendMark(svg, drawing, mark);
  svg += "</svg>\n";
  return svg;
}

std::string SvgElement(const Scene& scene, const SvgOptions& options) {
  CheckScene(scene, options);
  return SvgElementOf(DrawScene(scene, options.maxPixels));
}

std::string SvgPicture(const Scene& scene, const SvgOptions& options) {
  // The XML declaration may stand only at the very start of a document, so it is added here and
  // left out of the element meant for inlining.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + SvgElement(scene, options);
}

PictureSize PictureSizeOf(const Scene& scene) {
  // Uses the same layout call and fact count as DrawScene, so the size agrees with the picture
  // without any marks being built. The scene is not checked here.
  const PictureLayout layout = LayoutFor(scene, static_cast<int>(detail::LegendFacts(scene).size()));
  return {layout.width, layout.height};
}

}  // namespace atlas
