/*
 * Builds the page as one string: the style, the inline drawing, the side panel and the script, in
 * that order. The panel's lists are made here from the scene, while the script fills in the
 * subarea details from the drawing. The two sides meet only through element ids, classes and data
 * attributes, so a name changed here must change in the style and script too.
 */
#include "view/html_page.h"

#include <vector>

#include "view/html_page_assets.h"
#include "view/markup_text.h"
#include "view/drawing_legend.h"
#include "view/scene_rooms.h"

namespace atlas {

namespace {

using detail::FixedNumber;
using detail::XmlEscaped;

// Numbers the routes from 0, so the number shown equals data-route, from which the script forms
// the id "route-0" of the drawn route. Without routes even the heading is left out.
std::string RouteList(const Scene& scene) {
  if (scene.routes.empty()) return std::string();
  std::string html = "<h2>Routes</h2>\n<ol id=\"route-list\" start=\"0\">\n";
  for (std::size_t r = 0; r < scene.routes.size(); ++r) {
    const SceneRoute& route = scene.routes[r];
    const std::string from = "(" + FixedNumber(route.start.x, 2) + ", " + FixedNumber(route.start.y, 2) + ")";
    const std::string to = "(" + FixedNumber(route.goal.x, 2) + ", " + FixedNumber(route.goal.y, 2) + ")";
    const std::string passes = route.points.size() < 2 ? "no route" : std::to_string(route.subareaIds.size()) + " subareas";
    html += "<li data-route=\"" + std::to_string(r) + "\">" + from + " \u2192 " + to + ": " + passes + "</li>\n";
  }
  return html + "</ol>\n";
}

std::string FactList(const Scene& scene) {
  std::string html = "<h2>Network</h2>\n<ul id=\"facts\">\n";
  // Facts are plain text, so a "<" in one must be escaped before it enters the markup.
  for (const std::string& fact : detail::LegendFacts(scene)) html += "<li>" + XmlEscaped(fact) + "</li>\n";
  return html + "</ul>\n";
}

}  // namespace

std::string HtmlPage(const Scene& scene, const SvgOptions& options) {
  const std::string svg = SvgElement(scene, options);
  // Escaped once here, for both the title and the panel's heading.
  const std::string name = XmlEscaped(scene.legend.mapName.empty() ? "spatial network" : scene.legend.mapName);
  std::string html;
  html.reserve(svg.size() + 16384);
  html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += name + " \u2014 spatial network</title>\n<style>";
  html += detail::HtmlPageStyle();
  html += detail::RoomPageStyle();
  html += "</style>\n</head>\n<body>\n<div id=\"app\">\n<main id=\"view\">\n";
  html += svg;
  html += "<div id=\"toolbar\"><button id=\"fit\" type=\"button\" title=\"show the whole picture\">Fit</button>"
          "<button id=\"zoom-in\" type=\"button\" title=\"zoom in\">+</button>"
          "<button id=\"zoom-out\" type=\"button\" title=\"zoom out\">\u2212</button></div>\n</main>\n";
  html += "<aside id=\"panel\">\n<h1>" + name + "</h1>\n";
  html += "<form id=\"search\"><input id=\"search-id\" type=\"search\" placeholder=\"subarea id\" "
          "aria-label=\"subarea id\" autocomplete=\"off\"><button type=\"submit\">Go</button></form>\n"
          "<p id=\"search-status\"></p>\n";
  // The script saves this hint when it starts and puts it back when no subarea is shown.
  html += "<h2>Subarea</h2>\n<div id=\"info\"><p class=\"hint\">Hover over a subarea to see it here; click to "
          "keep it.</p></div>\n";
  html += detail::RoomList(scene);
  html += RouteList(scene);
  html += FactList(scene);
  html += "<p class=\"hint\">Wheel: zoom at the pointer. Drag: pan. Fit: the whole picture.</p>\n</aside>\n</div>\n";
  // Stands at the end of the body because the script looks up its elements as soon as it runs.
  html += "<script>";
  html += detail::HtmlPageScript();
  html += detail::RoomPageScript();
  html += "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace atlas
