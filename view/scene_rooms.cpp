/*
 * Turns a scene's rooms and doors into fill colours, drawing marks and HTML text. The fills and
 * the list depend on room numbers: a number picks the hue, names the outline's element id and
 * links list items to outlines and doors in the page script. RoomsProblem has to pass before
 * DrawRooms runs, since placing a number reads a room's first ring without checking that it
 * exists. The style and script strings rely on the ids, classes and data attributes written by
 * DrawRooms and RoomList, so a name changed in one place must change in the others.
 */
#include "view/scene_rooms.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "view/markup_text.h"
#include "view/scene_colouring.h"
#include "view/scene_legend.h"

namespace atlas::detail {
namespace {

// "#rrggbb" of a hue (degrees), saturation and lightness in [0, 1].
std::string HslColour(double hue, double saturation, double lightness) {
  // Hue 30, saturation 1 and lightness 0.5 give chroma 1, h 0.5 and x 0.5. The first sextant then
  // sets r to 1 and g to 0.5, m is 0, and the result is "#ff8000".
  const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  if (h < 1.0) {
    r = chroma, g = x;
  } else if (h < 2.0) {
    r = x, g = chroma;
  } else if (h < 3.0) {
    g = chroma, b = x;
  } else if (h < 4.0) {
    g = x, b = chroma;
  } else if (h < 5.0) {
    r = x, b = chroma;
  } else {
    r = chroma, b = x;
  }
  // Adding the same amount to all three channels brings them to the requested lightness without
  // changing the hue.
  const double m = lightness - chroma / 2.0;
  // Holds exactly '#', six hex digits and the terminating zero, which is enough while each channel
  // stays within 0 to 255.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround((r + m) * 255.0)),
                static_cast<int>(std::lround((g + m) * 255.0)), static_cast<int>(std::lround((b + m) * 255.0)));
  return text;
}

constexpr double kGoldenAngle = 137.50776405003785;  // degrees

std::string Numbers(const std::vector<int>& numbers) {
  std::string text;
  // The separator goes before every number but the first, so 4 and 12 give "4 12" and an empty
  // list gives an empty string.
  for (int n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
  return text;
}

bool Finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Where a room's number goes: the middle of its largest kept subarea, or else of its outer ring.
Vec2 LabelPoint(const SceneRoom& room, const std::map<int, const SceneSubarea*>& subareaOfId) {
  const SceneSubarea* largest = nullptr;
  // Starting below zero lets a subarea of area 0 still be chosen; on equal areas the earlier id
  // wins.
  double area = -1.0;
  for (int id : room.subareaIds) {
    const auto found = subareaOfId.find(id);
    // A room may list ids that the scene does not hold; these take no part in the choice.
    if (found == subareaOfId.end()) continue;
    const double a = OutlineArea(found->second->outline);
    if (a > area) {
      area = a;
      largest = found->second;
    }
  }
  // The fallback needs at least one ring, and the division below needs that ring to have points.
  const std::vector<Vec2>& points = largest != nullptr ? largest->outline : room.outline.front();
  Vec2 mean;
  // This averages the corners, not the surface, so many points along one side pull the label
  // towards that side.
  for (const Vec2& p : points) mean += p;
  return mean / static_cast<double>(points.size());
}

}  // namespace

std::vector<int> RoomsOfSubareas(const Scene& scene) {
  std::map<int, int> roomOfId;
  for (const SceneRoom& room : scene.rooms) {
    // emplace keeps the first entry, so a subarea listed by two rooms belongs to the earlier one.
    for (int id : room.subareaIds) roomOfId.emplace(id, room.number);
  }
  std::vector<int> rooms;
  rooms.reserve(scene.subareas.size());
  for (const SceneSubarea& s : scene.subareas) {
    const auto found = roomOfId.find(s.id);
    rooms.push_back(found == roomOfId.end() ? 0 : found->second);
  }
  return rooms;
}

std::vector<std::string> SubareaFills(const Scene& scene, const std::vector<int>& colours) {
  std::vector<std::string> fills;
  fills.reserve(scene.subareas.size());
  // Without rooms there is one fill per entry of `colours`; with rooms there is one per subarea,
  // and `colours` must then be at least as long as the subareas.
  if (scene.rooms.empty()) {
    for (int colour : colours) fills.push_back(PaletteColour(colour));
    return fills;
  }
  const std::vector<int> rooms = RoomsOfSubareas(scene);
  for (std::size_t i = 0; i < scene.subareas.size(); ++i) {
    // Zero means no room here, so rooms need nonzero numbers to get a hue of their own.
    if (rooms[i] == 0) {
      fills.push_back("#d9d9d9");
      continue;
    }
    // Six steps from 0.62 to 0.845 for non-negative colours; colour 7 wraps to step 1 and gives
    // 0.665, the same as colour 1.
    const double lightness = 0.62 + 0.045 * (colours[i] % 6);
    // The hue may exceed a full turn because HslColour wraps it: rooms 1, 2 and 3 land near 137.5,
    // 275.0 and 52.5 degrees.
    fills.push_back(HslColour(kGoldenAngle * rooms[i], 0.55, lightness));
  }
  return fills;
}

void DrawRooms(Drawing& drawing, const PictureLayout& layout, const Scene& scene) {
  // Doors are left out too when there are no rooms, and no empty groups are written.
  if (scene.rooms.empty()) return;
  auto at = [&layout](const Vec2& p) { return Vec2(layout.X(p.x), layout.Y(p.y)); };
  // Each group opened here has to be closed by endGroup, including the door groups nested inside
  // the "doors" group.
  auto group = [&drawing](const std::string& attributes) {
    Mark mark;
    mark.shape = MarkShape::GroupStart;
    mark.attributes = attributes;
    drawing.marks.push_back(std::move(mark));
  };
  auto endGroup = [&drawing] {
    Mark mark;
    mark.shape = MarkShape::GroupEnd;
    drawing.marks.push_back(std::move(mark));
  };
  const double unit = layout.unit;

  group(" id=\"rooms\"");
  for (const SceneRoom& room : scene.rooms) {
    Mark mark;
    mark.shape = MarkShape::Rings;
    mark.styleClass = "room-outline";
    for (const std::vector<Vec2>& ring : room.outline) {
      // All rings share one flat point list, and ringSizes tells where each ends: rings of 4 and 3
      // points give 7 points and sizes 4, 3.
      for (const Vec2& p : ring) mark.points.push_back(at(p));
      mark.ringSizes.push_back(static_cast<int>(ring.size()));
    }
    const std::string number = std::to_string(room.number);
    mark.attributes = " id=\"room-" + number + "\" data-room=\"" + number + "\" data-kind=\"" +
                      (room.corridor ? "corridor" : "room") + "\" data-area=\"" + FixedNumber(room.area, 2) +
                      "\" data-doors=\"" + Numbers(room.doors) + "\"";
    drawing.marks.push_back(std::move(mark));
  }
  endGroup();

  group(" id=\"doors\"");
  for (const SceneDoor& door : scene.doors) {
    const std::string rooms = std::to_string(door.roomA) + " " + std::to_string(door.roomB);
    const std::string width = FixedNumber(door.width, 2);
    // Circle and label share a group, so the script can highlight both by setting one class on it.
    group(" class=\"door\" id=\"door-" + std::to_string(door.number) + "\" data-door=\"" +
          std::to_string(door.number) + "\" data-rooms=\"" + rooms + "\" data-width=\"" + width + "\"");
    Mark mark;
    mark.shape = MarkShape::Circle;
    mark.styleClass = "door-mark";
    mark.points = {at(door.position)};
    mark.size = 3.5 * unit;
    drawing.marks.push_back(mark);
    Mark label;
    label.shape = MarkShape::Text;
    label.styleClass = "door-label";
    label.points = {at(door.position) + Vec2(5.0 * unit, -4.0 * unit)};
    label.size = 9.0 * unit;
    label.text = width + " m";
    drawing.marks.push_back(std::move(label));
    endGroup();
  }
  endGroup();

  std::map<int, const SceneSubarea*> subareaOfId;
  // The map points into scene.subareas, so the scene must stay unchanged while the labels are
  // placed.
  for (const SceneSubarea& s : scene.subareas) subareaOfId.emplace(s.id, &s);
  group(" id=\"room-numbers\"");
  for (const SceneRoom& room : scene.rooms) {
    Mark label;
    label.shape = MarkShape::Text;
    label.styleClass = "room-number";
    label.points = {at(LabelPoint(room, subareaOfId)) + Vec2(0.0, 5.0 * unit)};
    label.size = 14.0 * unit;
    label.bold = true;
    label.centred = true;
    label.text = std::to_string(room.number);
    label.attributes = " data-room=\"" + std::to_string(room.number) + "\"";
    drawing.marks.push_back(std::move(label));
  }
  endGroup();
}

std::string RoomsProblem(const Scene& scene) {
  std::set<int> numbers;
  for (const SceneRoom& room : scene.rooms) {
    const std::string name = "room " + std::to_string(room.number);
    // Numbers must be unique because they become element ids and the keys by which the script
    // finds a room.
    if (!numbers.insert(room.number).second) return name + " appears twice";
    if (room.outline.empty()) return name + " has no outline";
    for (const std::vector<Vec2>& ring : room.outline) {
      // Together with the empty-outline test, this guarantees LabelPoint a ring with points to
      // average.
      if (ring.size() < 3) return name + " has a ring of fewer than three points";
      for (const Vec2& p : ring) {
        if (!Finite(p)) return name + " has a point that is not finite";
      }
    }
    if (!std::isfinite(room.area)) return name + "'s area is not finite";
  }
  std::set<int> doors;
  for (const SceneDoor& door : scene.doors) {
    const std::string name = "door " + std::to_string(door.number);
    if (!doors.insert(door.number).second) return name + " appears twice";
    if (!Finite(door.position) || !std::isfinite(door.width)) return name + " is not finite";
  }
  return std::string();
}

std::string RoomList(const Scene& scene) {
  if (scene.rooms.empty()) return std::string();
  std::map<int, const SceneDoor*> doorOfNumber;
  for (const SceneDoor& door : scene.doors) doorOfNumber.emplace(door.number, &door);
  std::string html = "<h2>Rooms</h2>\n<ol id=\"room-list\">\n";
  for (const SceneRoom& room : scene.rooms) {
    std::string widths;
    for (int d : room.doors) {
      const auto found = doorOfNumber.find(d);
      // A door number without a matching door adds no width, though the count below still includes
      // it.
      if (found == doorOfNumber.end()) continue;
      widths += (widths.empty() ? "" : ", ") + FixedNumber(found->second->width, 2) + " m";
    }
    // The value attribute makes the ordered list show the room's own number instead of its
    // position.
    html += "<li data-room=\"" + std::to_string(room.number) + "\" value=\"" + std::to_string(room.number) + "\">" +
            (room.corridor ? "corridor" : "room") + ", " + FixedNumber(room.area, 1) + " m\u00b2, " +
            std::to_string(room.doors.size()) + (room.doors.size() == 1 ? " door" : " doors") +
            (widths.empty() ? "" : " (" + widths + ")") + "</li>\n";
  }
  return html + "</ol>\n";
}

const char* RoomPageStyle() {
  // Turning pointer events off lets the mouse reach what lies beneath these marks; the "shown"
  // class is set by the script.
  return R"css(
#rooms, #doors, #room-numbers { pointer-events: none; }
.room-outline.shown { stroke: #d7191c; stroke-width: 3px; stroke-opacity: 1; }
.door.shown .door-mark { fill: #d7191c; }
.door.shown .door-label { font-weight: bold; }
#room-list li { cursor: pointer; }
#room-list li:hover, #room-list li.shown { color: #d7191c; }
)css";
}

const char* RoomPageScript() {
  // One listener on the document serves everything, looking upwards from the hovered element for
  // data-room; finding none clears the highlight. Room numbers are compared as strings after
  // splitting data-rooms at spaces, so room 1 does not match a door of room 12. Moving within the
  // same room returns early and leaves the classes alone.
  return R"js(
(function () {
  const list = document.getElementById("room-list");
  let shown = null;
  function showRoom(number) {
    if (shown === number) return;
    document.querySelectorAll(".shown").forEach(function (e) { e.classList.remove("shown"); });
    shown = number;
    if (number === null) return;
    const outline = document.getElementById("room-" + number);
    if (outline) outline.classList.add("shown");
    document.querySelectorAll(".door").forEach(function (door) {
      if (door.dataset.rooms.split(" ").indexOf(number) >= 0) door.classList.add("shown");
    });
    if (list) {
      const item = list.querySelector("li[data-room=\"" + number + "\"]");
      if (item) item.classList.add("shown");
    }
  }
  document.addEventListener("mouseover", function (e) {
    const room = e.target.closest ? e.target.closest("[data-room]") : null;
    showRoom(room ? room.dataset.room : null);
  });
})();
)js";
}

}  // namespace atlas::detail
