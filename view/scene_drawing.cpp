/*
 * Turns a scene into a flat list of marks in picture coordinates, painted in list order. The
 * legend's facts are gathered first because their number goes into the layout, and the layout
 * fixes how map points convert. A pen that refers to both the drawing and the layout then goes
 * through one step per layer, each appending its marks, with start and end marks around named
 * groups. Reordering the steps changes what covers what.
 */
#include "view/scene_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "view/drawing_legend.h"
#include "view/map_backdrop.h"
#include "view/markup_text.h"
#include "view/picture_layout.h"
#include "view/scene_colouring.h"
#include "view/scene_doorways.h"
#include "view/scene_graph.h"
#include "view/scene_legend.h"
#include "view/scene_rooms.h"

namespace atlas {

namespace {

using detail::FixedNumber;

// Turns map-frame points into marks in picture coordinates.
class MapPen {
 public:
  // Keeps references, so the drawing and the layout must outlive the pen.
  MapPen(Drawing& target, const PictureLayout& pictureLayout) : drawing(target), layout(pictureLayout) {}

  Vec2 At(const Vec2& p) const { return Vec2(layout.X(p.x), layout.Y(p.y)); }
  std::vector<Vec2> At(const std::vector<Vec2>& points) const {
    std::vector<Vec2> moved;
    moved.reserve(points.size());
    for (const Vec2& p : points) moved.push_back(At(p));
    return moved;
  }
  // Appends a mark and returns it so that the caller can set size, fill or attributes. The
  // reference points into the growing list, so it must not be used after another mark is added.
  // The points must already be in picture coordinates, as nothing is converted here.
  Mark& Add(MarkShape shape, const std::string& styleClass, std::vector<Vec2> points) {
    Mark mark;
    mark.shape = shape;
    mark.styleClass = styleClass;
    mark.points = std::move(points);
    drawing.marks.push_back(std::move(mark));
    return drawing.marks.back();
  }
  // Each call needs a matching EndGroup, since the two are separate marks in the list and
  // everything between them belongs to the group.
  void Group(const std::string& id) {
    Mark mark;
    mark.shape = MarkShape::GroupStart;
    mark.attributes = " id=\"" + id + "\"";
    drawing.marks.push_back(std::move(mark));
  }
  void EndGroup() {
    Mark mark;
    mark.shape = MarkShape::GroupEnd;
    drawing.marks.push_back(std::move(mark));
  }

  Drawing& drawing;
  const PictureLayout& layout;
};

// Joins ids with single spaces, as in "7 9 12"; an empty list gives an empty text.
std::string Ids(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

void DrawGround(MapPen& pen, const Scene& scene, long long maxBackdropPixels) {
  const PictureLayout& l = pen.layout;
  Mark& ground = pen.Add(MarkShape::Rect, "background", {Vec2(0.0, 0.0)});
  ground.size = l.width;
  ground.height = l.height;
  // The image is stored once on the drawing, with its corner and size, and the Backdrop mark below
  // fixes when it is painted. It is laid out at the map's full size, however many pixels it keeps.
  pen.drawing.backdrop = BackdropImage(scene.map, maxBackdropPixels);
  pen.drawing.backdropCorner = Vec2(l.margin, l.margin);
  pen.drawing.backdropWidth = l.mapWidth;
  pen.drawing.backdropHeight = l.mapHeight;
  pen.Add(MarkShape::Backdrop, "", {}).attributes = " id=\"map\"";
  Mark& frame = pen.Add(MarkShape::Rect, "backdrop-frame", {Vec2(l.margin, l.margin)});
  frame.size = l.mapWidth;
  frame.height = l.mapHeight;
}

// One mark for all of them: a map with much clutter has tens of thousands, and one hatch fill
// of one mark keeps the SVG small and the painting fast.
void DrawDropped(MapPen& pen, const Scene& scene) {
  // Without this a scene with no dropped pieces would still get an empty mark.
  if (scene.droppedPieces.empty()) return;
  Mark& mark = pen.Add(MarkShape::Rings, "dropped", {});
  mark.attributes = " id=\"dropped\"";
  for (const std::vector<Vec2>& piece : scene.droppedPieces) {
    for (const Vec2& p : piece) mark.points.push_back(pen.At(p));
    // All vertices share one list, so the sizes tell where each ring ends: pieces of four and
    // three vertices give seven points and the sizes 4, 3.
    mark.ringSizes.push_back(static_cast<int>(piece.size()));
  }
}

void DrawSubareas(MapPen& pen, const Scene& scene) {
  // The colours, fills and room numbers are all read by position in scene.subareas, so these lists
  // must keep the scene's order.
  const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
  const std::vector<std::string> fills = detail::SubareaFills(scene, colours);
  const std::vector<int> rooms = detail::RoomsOfSubareas(scene);
  pen.Group("subareas");
  for (std::size_t i = 0; i < scene.subareas.size(); ++i) {
    const SceneSubarea& s = scene.subareas[i];
    std::vector<int> neighbours;
    std::string widths;
    for (const SceneLink& link : s.links) {
      neighbours.push_back(link.neighbour);
      // Filled in the same loop as the neighbours, so the nth width belongs to the nth neighbour.
      // A neighbour linked across two borders appears twice in both lists.
      widths += (widths.empty() ? "" : " ") + FixedNumber(link.border.Length(), 3);
    }
    const std::string id = std::to_string(s.id);
    Mark& mark = pen.Add(MarkShape::Polygon, "subarea", pen.At(s.outline));
    mark.fill = fills[i];
    mark.attributes = " id=\"subarea-" + id + "\" data-id=\"" + id + "\" data-area=\"" +
                      FixedNumber(OutlineArea(s.outline), 3) + "\" data-population=\"" + std::to_string(s.population) +
                      "\" data-neighbours=\"" + Ids(neighbours) + "\" data-link-widths=\"" + widths + "\"";
    // Room number 0 stands for no room, and the attribute is then left out.
    if (rooms[i] != 0) mark.attributes += " data-room=\"" + std::to_string(rooms[i]) + "\"";
  }
  pen.EndGroup();
}

void DrawGraph(MapPen& pen, const Scene& scene) {
  pen.Group("graph");
  for (const GraphLine& line : GraphLines(scene.subareas)) {
    pen.Add(MarkShape::Line, "graph", {pen.At(line.from), pen.At(line.to)}).attributes =
        " data-first=\"" + std::to_string(line.first) + "\" data-second=\"" + std::to_string(line.second) + "\"";
  }
  for (const Vec2& centre : Centres(scene.subareas)) {
    // Scaled by the network's unit, so the dots shrink together with the lines where subareas are
    // small.
    pen.Add(MarkShape::Circle, "centre", {pen.At(centre)}).size = 1.6 * pen.drawing.networkUnit;
  }
  pen.EndGroup();
}

void DrawLinks(MapPen& pen, const Scene& scene) {
  pen.Group("links");
  // Both subareas of a pair hold the link, so going through their own lists would paint each
  // border twice.
  for (const DrawnLink& link : UniqueLinks(scene.subareas)) {
    pen.Add(MarkShape::Line, "link", {pen.At(link.border.start), pen.At(link.border.End())}).attributes =
        " data-first=\"" + std::to_string(link.first) + "\" data-second=\"" + std::to_string(link.second) +
        "\" data-width=\"" + FixedNumber(link.width, 3) + "\"";
  }
  pen.EndGroup();
  pen.Group("narrow-edges");
  for (const NarrowEdge& edge : scene.narrowEdges) {
    // Skipping happens inside the group, so the group is present even when no border is drawn.
    if (!DrawsNarrowBorder(scene, edge.length)) continue;
    pen.Add(MarkShape::Line, "narrow", {pen.At(edge.segment.start), pen.At(edge.segment.End())}).attributes =
        " data-first=\"" + std::to_string(edge.first) + "\" data-second=\"" + std::to_string(edge.second) +
        "\" data-length=\"" + FixedNumber(edge.length, 3) + "\"";
  }
  pen.EndGroup();
}

void DrawDoorways(MapPen& pen, const Scene& scene) {
  pen.Group("doorways");
  // These borders already have a link mark from DrawLinks; the doorway mark is a second line
  // painted over it.
  for (const DrawnLink& door : MarkedDoorways(scene)) {
    pen.Add(MarkShape::Line, "doorway", {pen.At(door.border.start), pen.At(door.border.End())}).attributes =
        " data-first=\"" + std::to_string(door.first) + "\" data-second=\"" + std::to_string(door.second) +
        "\" data-width=\"" + FixedNumber(door.width, 3) + "\"";
  }
  pen.EndGroup();
}

void DrawRoutes(MapPen& pen, const Scene& scene) {
  pen.Group("routes");
  // Routes use the layout's unit and not the network's, so they keep their full size when a dense
  // network's lines thin down.
  const double unit = pen.layout.unit;
  for (std::size_t r = 0; r < scene.routes.size(); ++r) {
    const SceneRoute& route = scene.routes[r];
    // A line needs two points. The numbers in the marks are scene positions, so a skipped route 0
    // leaves the next one as route-1.
    if (route.points.size() < 2) continue;
    Mark group;
    // Built by hand because Group sets an id alone, while a route also carries a class and data.
    // It nests inside the "routes" group, hence the two EndGroup calls.
    group.shape = MarkShape::GroupStart;
    group.attributes = " class=\"route\" id=\"route-" + std::to_string(r) + "\" data-route=\"" + std::to_string(r) +
                       "\" data-subareas=\"" + Ids(route.subareaIds) + "\"";
    pen.drawing.marks.push_back(group);
    // The casing and the line share the same points; the casing goes first so that it shows as a
    // rim on both sides.
    pen.Add(MarkShape::Polyline, "route-casing", pen.At(route.points));
    pen.Add(MarkShape::Polyline, "route-line", pen.At(route.points));
    pen.Add(MarkShape::Circle, "route-start", {pen.At(route.start)}).size = 5.5 * unit;
    const Vec2 goal = pen.At(route.goal);
    // A square is placed by its corner, so half its side is taken off to centre it. With a unit of
    // 2 and the goal at 100,60 the corner is 90,50 and the side 20.
    pen.Add(MarkShape::Square, "route-goal", {Vec2(goal.x - 5.0 * unit, goal.y - 5.0 * unit)}).size = 10.0 * unit;
    pen.EndGroup();
  }
  pen.EndGroup();
}

// A subarea of the network's typical side (square root of its mean area) should be about 30
// design units across or more; below that the network's lines thin down to half width.
double NetworkUnit(const Scene& scene, double unit) {
  // Guards the division by the number of subareas below.
  if (scene.subareas.empty()) return unit;
  double area = 0.0;
  for (const SceneSubarea& s : scene.subareas) area += OutlineArea(s.outline);
  const double side = std::sqrt(area / static_cast<double>(scene.subareas.size()));
  // With a unit of 0.1 the full width needs a side of 3: a side of 2.4 gives 0.08, and a side of 1
  // would give a third but stops at half, 0.05.
  return unit * std::clamp(side / (30.0 * unit), 0.5, 1.0);
}

}  // namespace

Drawing DrawScene(const Scene& scene, long long maxBackdropPixels) {
  const std::vector<std::string> facts = detail::LegendFacts(scene);
  const PictureLayout layout = LayoutFor(scene, static_cast<int>(facts.size()));
  Drawing drawing;
  drawing.width = layout.width;
  drawing.height = layout.height;
  drawing.unit = layout.unit;
  drawing.networkUnit = NetworkUnit(scene, layout.unit);
  drawing.title = scene.legend.mapName.empty() ? "spatial network" : scene.legend.mapName;
  // An estimate that saves reallocations, not a limit; the list may grow past it.
  drawing.marks.reserve(16 + 4 * scene.subareas.size() + scene.narrowEdges.size() + 6 * scene.routes.size() + 64);
  MapPen pen(drawing, layout);
  DrawGround(pen, scene, maxBackdropPixels);
  DrawDropped(pen, scene);
  DrawSubareas(pen, scene);
  // Past the detail limit the whole "graph" group is absent, not just empty.
  if (DrawsEveryDetail(scene)) DrawGraph(pen, scene);
  DrawLinks(pen, scene);
  // Rooms go over the links but under the doorways and routes, which therefore stay visible on
  // top.
  detail::DrawRooms(drawing, layout, scene);
  DrawDoorways(pen, scene);
  DrawRoutes(pen, scene);
  if (scene.seedKnown) {
    pen.Add(MarkShape::Polygon, "seed", detail::StarPoints(pen.At(scene.seed), 10.0 * layout.unit)).attributes =
        " id=\"seed\"";
  }
  // Takes the same facts that were counted for the layout, so the text matches the room reserved
  // for it.
  detail::DrawLegend(drawing, scene, layout, facts);
  return drawing;
}

}  // namespace atlas
