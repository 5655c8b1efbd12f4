/*
 * Builds the page as one string: the head with the styles, a section per floor, the panel with the
 * floor selector and route list, and the script last. These parts are tied by the floor id,
 * written as data-floor on sections and route entries and as the value of options. The styles hide
 * a floor until the script marks it as shown, so the script has to follow the elements it looks
 * up.
 */
#include "view/building_page.h"

#include <stdexcept>

#include "view/markup_text.h"
#include "view/scene_drawing.h"

namespace atlas {
namespace {

using detail::FixedNumber;
using detail::XmlEscaped;

const char* const kStyle = R"(
body { margin: 0; font: 14px sans-serif; display: flex; height: 100vh; }
#floors { flex: 1; overflow: auto; background: #fafafa; }
.floor { display: none; }
.floor.shown { display: block; }
.floor svg { width: 100%; height: auto; }
.floor p.unavailable { padding: 2em; color: #a00; }
#panel { width: 22em; padding: 0 1em; overflow: auto; border-left: 1px solid #ccc; }
#route li { cursor: pointer; margin: 0.2em 0; }
#route li.current { font-weight: bold; }
circle.connector { fill: #ffffff; fill-opacity: 0.85; stroke: #d04000; }
text.connector-label { fill: #d04000; font-weight: bold; }
)";

// Changes go through show(), which keeps selector, sections and route entries on one id. Setting
// select.value raises no change event, so a click does not run it twice. The closing call reveals
// the starting floor; without it all stay hidden.
const char* const kScript = R"(
(() => {
  const select = document.getElementById('floor-select');
  const show = (id) => {
    select.value = id;
    for (const s of document.querySelectorAll('section.floor')) s.classList.toggle('shown', s.dataset.floor === id);
    for (const li of document.querySelectorAll('#route li')) li.classList.toggle('current', li.dataset.floor === id);
  };
  select.addEventListener('change', () => show(select.value));
  for (const li of document.querySelectorAll('#route li')) li.addEventListener('click', () => show(li.dataset.floor));
  show(select.value);
})();
)";

// The connectors as rings with their ids, over the floor's drawing.
void AddConnectorMarks(const BuildingPageFloor& floor, Drawing& drawing) {
  const double radius = 8.0 * drawing.unit;
  for (const BuildingPageConnector& connector : floor.connectors) {
    // Connector positions have y upwards from the map's bottom edge, the drawing has it downwards:
    // with corner y 1, height 20 and position y 5, the ring sits at 1 + 20 - 5 = 16.
    const Vec2 at(drawing.backdropCorner.x + connector.position.x,
                  drawing.backdropCorner.y + drawing.backdropHeight - connector.position.y);
    Mark ring;
    ring.shape = MarkShape::Circle;
    ring.styleClass = "connector";
    ring.points = {at};
    ring.size = radius;
    // The stroke width is set here because it scales with the drawing; kStyle gives the ring only
    // its colours.
    ring.attributes = " data-connector=\"" + XmlEscaped(connector.id) + "\" data-kind=\"" + XmlEscaped(connector.kind) +
                      "\" data-joins=\"" + XmlEscaped(connector.joins) + "\" stroke-width=\"" +
                      FixedNumber(2.5 * drawing.unit, 6) + "\"";
    drawing.marks.push_back(ring);
    Mark label;
    label.shape = MarkShape::Text;
    label.styleClass = "connector-label";
    label.points = {Vec2(at.x + 1.4 * radius, at.y + 0.4 * radius)};
    label.size = 14.0 * drawing.unit;
    label.text = connector.kind + " " + connector.id;
    drawing.marks.push_back(label);
  }
}

std::string FloorSection(const BuildingPageFloor& floor, const SvgOptions& options) {
  std::string html = "<section class=\"floor\" data-floor=\"" + XmlEscaped(floor.id) + "\">\n";
  // Returns before the scene is looked at, so an unavailable floor may carry an empty one.
  if (!floor.available) return html + "<p class=\"unavailable\">" + XmlEscaped(floor.note) + "</p>\n</section>\n";
  const std::string problem = SceneProblem(floor.scene);
  if (!problem.empty()) throw std::invalid_argument("cannot draw floor \"" + floor.id + "\": " + problem);
  if (options.maxPixels < 1) throw std::invalid_argument("cannot draw the building: the map image budget is below 1");
  Drawing drawing = DrawScene(floor.scene, options.maxPixels);
  // Has to follow DrawScene, whose unit and backdrop rectangle place the rings; marks added later
  // also lie on top.
  AddConnectorMarks(floor, drawing);
  return html + SvgElementOf(drawing) + "</section>\n";
}

// No option is marked as selected, so the browser starts on the picture's first floor.
std::string FloorOptions(const BuildingPicture& picture) {
  std::string html = "<select id=\"floor-select\" aria-label=\"floor\">\n";
  for (const BuildingPageFloor& floor : picture.floors) {
    html += "<option value=\"" + XmlEscaped(floor.id) + "\">" + XmlEscaped(floor.name) + " (level " +
            std::to_string(floor.level) + (floor.available ? "" : ", not available") + ")</option>\n";
  }
  return html + "</select>\n";
}

std::string RouteList(const BuildingPicture& picture) {
  // With hasRoute set but no steps, the summary is still written, above an empty list.
  if (!picture.hasRoute) return std::string();
  std::string html = "<h2>Route</h2>\n<p id=\"route-summary\">" + XmlEscaped(picture.routeSummary) + "</p>\n";
  html += "<ol id=\"route\">\n";
  for (const BuildingPageStep& step : picture.route)
    html += "<li data-floor=\"" + XmlEscaped(step.floor) + "\">" + XmlEscaped(step.text) + "</li>\n";
  return html + "</ol>\n";
}

}  // namespace

std::string BuildingPage(const BuildingPicture& picture, const SvgOptions& options) {
  const std::string name = XmlEscaped(picture.name);
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + name +
                     " \u2014 building</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<main id=\"floors\">\n";
  for (const BuildingPageFloor& floor : picture.floors) html += FloorSection(floor, options);
  html += "</main>\n<aside id=\"panel\">\n<h1>" + name + "</h1>\n" + FloorOptions(picture) + RouteList(picture);
  html += "</aside>\n<script>";
  // Goes in unescaped: browsers decode no entities inside a script element, so escaped quotes and
  // arrows would break it.
  html += kScript;
  html += "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace atlas
