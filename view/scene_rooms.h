// The rooms and doors of a scene in its pictures: the subareas' fills in their room's colour
// family, the rooms' outlines and numbers, the doors with their widths, and the HTML page's room
// list with its hover.
//
// A room's hue comes from its number (turned by the golden angle, so that neighbouring numbers
// lie far apart on the colour wheel); its subareas share that hue and differ in lightness by
// their neighbour colouring, so neighbours stay apart within a room. Without rooms the fills are
// the palette's. The room and door marks carry data attributes (`data-room`, `data-rooms`,
// `data-width`) that the page's script and the tests read.
#pragma once

#include <string>
#include <vector>

#include "view/drawing.h"
#include "view/picture_layout.h"
#include "view/scene.h"

namespace atlas::detail {

// "#rrggbb" per subarea, in scene order, from the neighbour colouring `colours`.
std::vector<std::string> SubareaFills(const Scene& scene, const std::vector<int>& colours);

// The room of each subarea, in scene order; 0 for none.
std::vector<int> RoomsOfSubareas(const Scene& scene);

// The rooms' outlines, the doors and the room numbers, as marks over the subareas.
void DrawRooms(Drawing& drawing, const PictureLayout& layout, const Scene& scene);

// Empty when the rooms and doors can be drawn, otherwise the first reason, naming the room or
// door: a number given twice, a ring of fewer than three points, a coordinate that is not finite.
std::string RoomsProblem(const Scene& scene);

// The HTML page's list of rooms (empty without rooms), its style and its script.
std::string RoomList(const Scene& scene);
const char* RoomPageStyle();
const char* RoomPageScript();

}  // namespace atlas::detail
