// atlas_loader: the Python module over atlas/atlas.h, for scripts that plan and evaluate with
// numpy and matplotlib.
//
//   import atlas_loader
//   network = atlas_loader.build_network("data/atlas.png", scale=0.1, radius=0.5)
//   for subarea in network.subareas: plot(subarea.outline[:, 0], subarea.outline[:, 1])
//   route = network.find_route((50.2, 10), (54.5, 20))
//   network.to_png("network.png", routes=[route])
//   path = network.shortest_path((50.2, 10), (54.5, 20))   # path.points: n x 2, path.length, path.time
//   corridors = [room for room in network.rooms if room.kind == "corridor"]
//
// A map is a file name (an image or a map YAML) or a 2-D numpy array: uint8 grey in the
// project's convention (20 or less free) or bool (True free), row 0 at the top of the map, as
// image readers give it. Outlines, borders and route points are float64 arrays of (x, y) rows
// in metres, the rooms' and doors' as the subareas'. What the library refuses raises
// atlas_loader.Error with `atlas`'s one line; an argument of the wrong kind raises TypeError or
// ValueError. The build runs without the GIL. numpy is imported at the first array read or
// given, not before.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "atlas/atlas.h"
#include "atlas/pictures.h"
#include "pipeline/replace_file.h"

namespace py = pybind11;

namespace atlas {
namespace {

using GreyArray = py::array_t<std::uint8_t, py::array::c_style>;

// A network and the map it was built from, which its pictures are drawn over.
struct PythonNetwork {
  // The subareas, rooms, doors and report that Python reads are views into this member, so
  // replacing it or resizing its vectors after Build has returned would leave those views pointing
  // at freed memory.
  SpatialNetwork network;
  py::object map;  // the file name or a copy of the grey array; None for a network read from JSON
  // Made at the first path or navigation query, under the GIL: a build that asks none does not pay for it.
  std::shared_ptr<const Navigation> navigation;
};

// Answers the stored navigation and makes it from the network at first use. shortest_path,
// nearest_point, wall_distance and raycast come through here, which is why they take the network
// as non-const. The caller must hold the GIL, because it is the one lock around `navigation`.
const Navigation& NavigationOf(PythonNetwork& n) {
  if (!n.navigation) {
    // The new navigation goes into a local first: the member is read and written under the GIL,
    // and the block below runs without it.
    std::shared_ptr<const Navigation> made;
    {
      // Other Python threads run while the navigation is made, so two first queries on one network
      // may both get this far.
      const py::gil_scoped_release unlocked;
      // The inner call takes the SpatialNetwork and so picks the library's overload, not this
      // function again.
      made = std::make_shared<const Navigation>(NavigationOf(n.network));
    }
    // Looked at again after the GIL is back: when another thread stored its navigation meanwhile,
    // that one stays and this one is dropped. Overwriting it would free an object the other thread
    // may be searching through a reference.
    if (!n.navigation) n.navigation = std::move(made);
  }
  // The reference holds for as long as `n` lives, since a navigation once stored is not replaced.
  return *n.navigation;
}

// The status of a shortest path as Python reads it.
const char* StatusName(PathStatus status) {
  // PathStatus is not registered as a Python type, so these texts are what scripts compare
  // `status` with, and renaming one changes the module's interface.
  switch (status) {
    case PathStatus::Found:
      return "found";
    case PathStatus::StartOutside:
      return "start_outside";
    case PathStatus::GoalOutside:
      return "goal_outside";
    case PathStatus::StartTooClose:
      return "start_too_close";
    case PathStatus::GoalTooClose:
      return "goal_too_close";
    case PathStatus::StartImpassable:
      return "start_impassable";
    case PathStatus::NoPath:
      return "no_path";
    case PathStatus::ChainBroken:
      return "chain_broken";
  }
  // Reached by a value that no case names; it then reads as a path that was not found.
  return "no_path";
}

// Whether `value` is a numpy array, asked only once numpy is loaded: a script that passes file
// names and reads no array runs without numpy, and pays no import for it.
bool IsArray(const py::object& value) {
  // The order of the two tests matters: pybind11's array check loads numpy's C interface and would
  // import numpy itself, while the look into sys.modules imports nothing new. A caller who holds
  // an array has numpy loaded already, so no array is missed.
  return py::module_::import("sys").attr("modules").contains("numpy") && py::isinstance<py::array>(value);
}

// os.fspath takes a str or a path object such as pathlib.Path and raises TypeError for other
// kinds. A nested list given as a map therefore ends here with a TypeError, since IsArray answers
// false for it. Calls into Python, so the GIL must be held.
std::string PathOf(const py::object& file) {
  return py::module_::import("os").attr("fspath")(file).cast<std::string>();
}

// Copies the points into a new n x 2 array, so a script may change what it gets without touching
// the network. No points give a 0 x 2 array, on which `outline[:, 0]` still works.
py::array_t<double> PointRows(const std::vector<Vec2>& points) {
  py::array_t<double> rows({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
  // The number of dimensions is checked once here; the cell accesses below are not bounds-checked,
  // so the loop must stay within the shape made above.
  auto cells = rows.mutable_unchecked<2>();
  for (py::ssize_t i = 0; i < static_cast<py::ssize_t>(points.size()); ++i) {
    cells(i, 0) = points[static_cast<std::size_t>(i)].x;
    cells(i, 1) = points[static_cast<std::size_t>(i)].y;
  }
  return rows;
}

py::tuple PointTuple(const Vec2& p) { return py::make_tuple(p.x, p.y); }

// Reads a tuple, list or other sequence of exactly two numbers. `what` names the argument in the
// error, as in "start must be a point (x, y) of two numbers". It touches Python objects, so call
// it before the GIL is released.
Vec2 PointOf(const py::object& point, const char* what) {
  // This cast checks nothing: `xy` may be used only after the isinstance test in the next line has
  // passed, and that test stands left of py::len for this reason.
  const py::sequence xy = py::reinterpret_borrow<py::sequence>(point);
  if (!py::isinstance<py::sequence>(point) || py::len(xy) != 2)
    throw py::type_error(std::string(what) + " must be a point (x, y) of two numbers");
  return Vec2(xy[0].cast<double>(), xy[1].cast<double>());
}

// The array as grey pixels the converter takes: uint8 as it is, bool as free 0 and blocked 255.
GreyArray GreyOf(const py::array& map) {
  // The type is compared by name and other types are refused instead of converted: a float map of
  // 0.0 to 1.0 squeezed into uint8 would hold just 0 and 1, both free by the limit of 20.
  const std::string kind = py::str(map.dtype()).cast<std::string>();
  if (map.ndim() != 2 || (kind != "uint8" && kind != "bool")) {
    throw py::value_error("the map array must be 2-D of uint8 grey (20 or less free) or bool (True free), not " + kind +
                          " of " + std::to_string(map.ndim()) + " dimensions");
  }
  // The pixels are passed on with int sides, see PixelsOf: a side above 2147483647 would be cut to
  // another number by the cast there.
  constexpr py::ssize_t kMostSide = std::numeric_limits<int>::max();
  if (map.shape(0) > kMostSide || map.shape(1) > kMostSide) {
    throw py::value_error("the map array of " + std::to_string(map.shape(0)) + " x " + std::to_string(map.shape(1)) +
                          " pixels has a side longer than " + std::to_string(kMostSide));
  }
  // An array that already lies row by row without gaps comes back as the same object, sharing the
  // caller's memory; a slice or a transposed view is copied into that layout first.
  if (kind == "uint8") return GreyArray::ensure(map);
  // A bool array cannot go the way of uint8: True would become 1 and False 0, both within the free
  // range, and the walls would be gone. The contiguous form also allows the flat loop below.
  const auto free = py::array_t<bool, py::array::c_style>::ensure(map);
  GreyArray grey({free.shape(0), free.shape(1)});
  const bool* in = free.data();
  std::uint8_t* out = grey.mutable_data();
  // One index serves both arrays because they have the same shape and the same row order. A row of
  // True, False, True becomes 0, 255, 0.
  for (py::ssize_t i = 0; i < free.size(); ++i) out[i] = in[i] ? 0 : 255;
  return grey;
}

// Describes the array's memory without copying it, so `grey` must outlive the result. Numpy gives
// rows first and GreyPixels takes columns first: an array of shape (480, 640) becomes 640, then
// 480.
GreyPixels PixelsOf(const GreyArray& grey) {
  return GreyPixels{grey.data(), static_cast<int>(grey.shape(1)), static_cast<int>(grey.shape(0)), 0};
}

// Builds from an array or from a file name; the two ways differ in what is kept for later
// pictures. Everything that needs Python is done before the GIL is released, and the result is put
// together after it is held again.
PythonNetwork Build(const py::object& map, double scale, double radius, std::uint64_t maxPixels, bool worldFrame) {
  BuildOptions options;
  options.scale = scale;
  options.radius = radius;
  options.maxPixels = maxPixels;
  options.worldFrame = worldFrame;
  if (IsArray(map)) {
    // A copy of its own: the caller may change the array before drawing the network over it.
    const GreyArray grey = GreyArray::ensure(GreyOf(map.cast<py::array>()).attr("copy")());
    // Points into `grey`, which lives to the end of this branch and then on in the result's `map`.
    const GreyPixels pixels = PixelsOf(grey);
    SpatialNetwork network;
    {
      // No Python object may be touched in this block, not even to count a reference. When the
      // build throws, leaving the block takes the GIL back before pybind11 turns the exception
      // into a Python one.
      const py::gil_scoped_release unlocked;
      network = BuildNetwork(pixels, options, "numpy array");
    }
    // The members follow the order of PythonNetwork: network, map, navigation. The null navigation
    // is filled by NavigationOf at the first query that needs it.
    return {std::move(network), grey, nullptr};
  }
  // The name is taken out of the Python object here because os.fspath needs the GIL, which the
  // build gives up.
  const std::string file = PathOf(map);
  SpatialNetwork network;
  {
    const py::gil_scoped_release unlocked;
    network = BuildNetwork(file, options);
  }
  // Just the name is kept, not the pixels: a later picture is drawn from whatever that name refers
  // to then, and a relative name depends on the working directory at that time.
  return {std::move(network), py::str(file), nullptr};
}

// The picture options of the Python calls: the routes, and a map for a network read from JSON.
PictureOptions PictureOptionsOf(const std::vector<RouteQuery>& routes, double scale, double pixelsPerMetre) {
  PictureOptions options;
  options.routes = routes;
  options.scale = scale;
  options.pixelsPerMetre = pixelsPerMetre;
  return options;
}

// The picture of `n` over `map` (or the map it was built from), drawn by `draw` without the GIL.
template <typename Draw>
auto Picture(const PythonNetwork& n, const py::object& map, const Draw& draw) {
  // A map given with the call wins over the stored one, also for a network that was built from a
  // map.
  const py::object source = map.is_none() ? n.map : map;
  // Both are None only when the network came from read_json or parse_json and the call gave no
  // map=.
  if (source.is_none()) throw py::value_error("a network read from JSON is drawn over the map given as map=");
  if (IsArray(source)) {
    // The stored array passes the same checks again, at no copy, as it is already contiguous
    // uint8. For an array given as map= this is the first check.
    const GreyArray grey = GreyOf(source.cast<py::array>());
    const GreyPixels pixels = PixelsOf(grey);
    // Declared last so that it is destroyed first: the GIL is back before `grey` and `source` give
    // up their Python references. `draw` runs without the GIL and so must use and return plain C++
    // values.
    const py::gil_scoped_release unlocked;
    return draw(pixels);
  }
  const std::string file = PathOf(source);
  const py::gil_scoped_release unlocked;
  // The return type is deduced, so `draw` must give the same type for a file name as for
  // GreyPixels above; otherwise the template does not compile.
  return draw(file);
}

// The picture's bytes into `file` whole, or back to the caller when no file is given.
py::object Deliver(const std::string& bytes, const py::object& file, bool text) {
  // `text` matters only here: an SVG comes back as str and a PNG as bytes. Both sides are turned
  // into py::object because the two choices need one common type.
  if (file.is_none()) return text ? py::object(py::str(bytes)) : py::object(py::bytes(bytes));
  const std::string path = PathOf(file);
  // An empty reason means the file was written. A failed write leaves an earlier picture of that
  // name as it was.
  const std::string reason = ReplaceFile(path, bytes);
  // The module registers this exception type, so the script sees it as atlas_loader.Error with
  // this text.
  if (!reason.empty()) throw Error("cannot write picture \"" + path + "\": " + reason);
  return py::none();
}

// Registers the read-only classes that the network's properties and searches hand out.
// def_readonly gives no setter, so assigning to such an attribute in Python raises AttributeError.
// A vector member such as `links` becomes a new list at each read: appending to that list does not
// change the network.
void DefineValues(py::module_& m) {
  py::class_<LinkRecord>(m, "Link", "A link to a neighbouring subarea across a border the robot fits through.")
      .def_readonly("neighbour", &LinkRecord::id, "The neighbour's subarea id.")
      .def_property_readonly(
          "border",
          [](const LinkRecord& l) {
            return PointRows({l.p1, l.p2});
          },
          "The border crossed: a 2 x 2 array, start then end.")
      .def("__repr__", [](const LinkRecord& l) { return "<Link to " + std::to_string(l.id) + ">"; });

  py::class_<AreaRecord>(m, "Subarea", "One convex subarea of the network.")
      .def_readonly("id", &AreaRecord::id)
      .def_readonly("population", &AreaRecord::population)
      .def_property_readonly(
          "outline", [](const AreaRecord& a) { return PointRows(a.vertexes); },
          "The convex outline: an n x 2 array of (x, y) in metres.")
      .def_readonly("links", &AreaRecord::links)
      .def("__repr__", [](const AreaRecord& a) {
        return "<Subarea " + std::to_string(a.id) + ": " + std::to_string(a.vertexes.size()) + " vertices, " +
               std::to_string(a.links.size()) + " links>";
      });

  // Truth is decided by the subareas passed: a route without any is false, and its `problem` says
  // why. `__repr__` uses the same test, so the two agree.
  py::class_<RouteQuery>(m, "Route", "A route over the network; false when there is none (see problem).")
      .def_readonly("subarea_ids", &RouteQuery::subareaIds, "The subareas passed, the start's first.")
      .def_readonly("cost", &RouteQuery::cost, "Walking seconds.")
      .def_property_readonly(
          "points", [](const RouteQuery& r) { return PointRows(r.points); },
          "Start, the middle of each border crossed, goal: an n x 2 array.")
      .def_readonly("problem", &RouteQuery::problem, "Why there is no route; empty when there is one.")
      .def("__bool__", [](const RouteQuery& r) { return !r.subareaIds.empty(); })
      .def("__repr__", [](const RouteQuery& r) {
        return r.subareaIds.empty() ? "<Route: none, " + r.problem + ">"
                                    : "<Route through " + std::to_string(r.subareaIds.size()) + " subareas>";
      });

  // Truth is decided by the status alone, not by the number of points, unlike Route, which looks
  // at its subareas.
  py::class_<ShortestPathQuery>(m, "ShortestPath",
                                 "The shortest path a robot of the network's radius can follow; false when there is "
                                 "none (see status and problem).")
      .def_property_readonly(
          "status", [](const ShortestPathQuery& p) { return StatusName(p.status); },
          "\"found\", \"start_outside\", \"goal_outside\", \"start_too_close\", \"goal_too_close\", "
          "\"start_impassable\" or \"no_path\".")
      .def_readonly("problem", &ShortestPathQuery::problem, "Why there is no path; empty when there is one.")
      .def_readonly("subarea_ids", &ShortestPathQuery::subareaIds, "The subareas it runs through, the start's first.")
      .def_property_readonly(
          "points", [](const ShortestPathQuery& p) { return PointRows(p.points); },
          "The waypoints from start to goal: an n x 2 array of (x, y) in metres.")
      .def_readonly("length", &ShortestPathQuery::length, "Metres.")
      .def_readonly("time", &ShortestPathQuery::time, "Walking seconds at each subarea's speed.")
      .def("__bool__", [](const ShortestPathQuery& p) { return p.status == PathStatus::Found; })
      .def("__repr__", [](const ShortestPathQuery& p) {
        return p.status != PathStatus::Found ? "<ShortestPath: none, " + p.problem + ">"
                                             : "<ShortestPath of " + std::to_string(p.points.size()) + " points>";
      });

  py::class_<NearestPoint>(m, "NearestPoint", "The point of the network nearest to a point.")
      .def_property_readonly(
          "subarea_id",
          [](const NearestPoint& p) -> py::object {
            // A negative id stands for no subarea, and 0 is a valid id that must not turn into
            // None; hence the comparison with 0 and not a test for zero.
            return p.subareaId < 0 ? py::object(py::none()) : py::int_(p.subareaId);
          },
          "A subarea holding the point; None when the network is empty.")
      .def_property_readonly(
          "point", [](const NearestPoint& p) { return PointTuple(p.point); },
          "(x, y): the point asked about inside the network, else the nearest wall point.")
      .def_readonly("distance", &NearestPoint::distance, "Metres from the point asked about; 0 inside.");

  py::class_<RayQuery>(m, "Ray", "How far a straight line gets before it leaves the network.")
      .def_readonly("inside", &RayQuery::inside, "False: the origin lies in no subarea, and the ray goes nowhere.")
      .def_readonly("distance", &RayQuery::distance, "Metres travelled, at most the length asked.")
      .def_property_readonly(
          "end", [](const RayQuery& r) { return PointTuple(r.end); }, "Where it stopped (x, y).")
      .def_readonly("hit_wall", &RayQuery::hitWall, "It stopped at a wall before its length.");

  py::class_<Room>(m, "Room", "A room or corridor of the building, whatever the radius; numbered from 1.")
      .def_readonly("number", &Room::number)
      .def_property_readonly(
          "kind", [](const Room& r) { return RoomKindName(r.kind); }, "\"room\" or \"corridor\".")
      .def_readonly("area", &Room::area, "Square metres.")
      .def_readonly("clearance", &Room::clearance, "Metres from its most open point to the nearest obstacle.")
      .def_property_readonly(
          "outline", [](const Room& r) { return PointRows(r.outline.empty() ? std::vector<Vec2>() : r.outline[0]); },
          "The outer ring, counter-clockwise: an n x 2 array of (x, y) in metres, the first vertex not repeated.")
      .def_property_readonly(
          "holes",
          [](const Room& r) {
            py::list holes;
            // Ring 0 is the outer one that `outline` gives, so the holes start at 1: three rings
            // give two holes, while one ring or none gives an empty list.
            for (std::size_t i = 1; i < r.outline.size(); ++i) holes.append(PointRows(r.outline[i]));
            return holes;
          },
          "The rings of the obstacles standing in it (furniture of up to 4 m2 is left out), clockwise: a list "
          "of n x 2 arrays.")
      .def_readonly("subarea_ids", &Room::subareas, "The ids of the network's subareas in it, ascending.")
      .def_readonly("doors", &Room::doors, "The numbers of the doors that open into it, ascending.")
      .def("__repr__", [](const Room& r) {
        return "<Room " + std::to_string(r.number) + ": " + RoomKindName(r.kind) + ", " +
               std::to_string(r.subareas.size()) + " subareas, " + std::to_string(r.doors.size()) + " doors>";
      });

  py::class_<Door>(m, "Door", "A passage between two rooms; numbered from 1.")
      .def_readonly("number", &Door::number)
      .def_property_readonly(
          "rooms", [](const Door& d) { return py::make_tuple(d.roomA, d.roomB); },
          "The numbers of its two rooms, the lower first.")
      .def_property_readonly(
          "position", [](const Door& d) { return PointTuple(d.position); }, "The middle of the passage (x, y).")
      .def_readonly("width", &Door::width, "Metres across the passage, from jamb to jamb.")
      .def_property_readonly(
          "link_borders",
          [](const Door& d) {
            py::list borders;
            // Each border becomes its own small array of two rows, start then end, the same form
            // as a link's `border`.
            for (const WallSegment& b : d.linkBorders) borders.append(PointRows({b.start, b.End()}));
            return borders;
          },
          "The borders of the network's links through it, each a 2 x 2 array; none when the robot does not fit.")
      .def("__repr__", [](const Door& d) {
        return "<Door " + std::to_string(d.number) + ": rooms " + std::to_string(d.roomA) + " and " +
               std::to_string(d.roomB) + ">";
      });

  py::class_<BuildReport>(m, "Report", "What a build did.")
      .def_readonly("wall_count", &BuildReport::wallCount)
      .def_readonly("generated_count", &BuildReport::generatedCount, "Subareas before the reduction.")
      .def_readonly("kept_count", &BuildReport::keptCount)
      .def_readonly("kept_share", &BuildReport::keptShare, "kept_count / generated_count.")
      .def_readonly("room_count", &BuildReport::roomCount, "The building's rooms, corridors among them.")
      .def_readonly("door_count", &BuildReport::doorCount)
      .def_property_readonly(
          "seed", [](const BuildReport& r) { return PointTuple(r.seed); },
          "The map's most open point, where the reduction starts.")
      .def_readonly("scale", &BuildReport::scale, "Metres per pixel used.")
      .def_readonly("scale_note", &BuildReport::scaleNote, "Set when a map YAML replaced the scale given.")
      .def_readonly("radius", &BuildReport::radius, "The robot's safety radius the links were made for.")
      .def_property_readonly("from_yaml", [](const BuildReport& r) { return r.map.fromYaml; })
      .def_property_readonly(
          "origin", [](const BuildReport& r) { return py::make_tuple(r.map.originX, r.map.originY, r.map.originYaw); },
          "A map YAML's origin (x, y, yaw); zero for an image.")
      .def_readonly("total_ms", &BuildReport::totalMs)
      .def_property_readonly(
          "stage_ms",
          [](const BuildReport& r) {
            // Made anew at each read. The entry for the farthest free point holds the time spent
            // waiting for that search, which runs beside the decomposition, so it does not count
            // the shared time twice. wallFileMs is already inside "convert" and has no entry of
            // its own.
            py::dict stages;
            stages["convert"] = r.pipeline.convertMs;
            stages["decompose"] = r.pipeline.decomposeMs;
            stages["make_subareas"] = r.pipeline.makeSubareasMs;
            stages["farthest_free_point"] = r.pipeline.farthestFreePointMs;
            stages["keep_reachable"] = r.pipeline.keepReachableMs;
            return stages;
          },
          "Milliseconds per stage of the pipeline.");
}

// Registers Network. The properties with reference_internal give objects that refer into the
// network and keep it alive, so `build_network(...).subareas[0]` stays usable after the network's
// own name is gone. Functions that may make the navigation take the network by plain reference,
// the others by const reference.
void DefineNetwork(py::module_& m) {
  py::class_<PythonNetwork>(m, "Network", "A spatial network of convex subareas and its route search.")
      .def_property_readonly(
          "subareas", [](const PythonNetwork& n) -> const std::vector<AreaRecord>& { return n.network.areas; },
          py::return_value_policy::reference_internal,
          "The subareas in network order: a new list each time, of views into the network (no copies).")
      .def_property_readonly(
          "rooms", [](const PythonNetwork& n) -> const std::vector<Room>& { return n.network.rooms.rooms; },
          py::return_value_policy::reference_internal,
          "The rooms in number order (room n is rooms[n - 1]), as views; empty for a network read from JSON.")
      .def_property_readonly(
          "doors", [](const PythonNetwork& n) -> const std::vector<Door>& { return n.network.rooms.doors; },
          py::return_value_policy::reference_internal, "The doors in number order (door n is doors[n - 1]), as views.")
      .def(
          "room_of",
          [](const PythonNetwork& n, int subareaId) -> py::object {
            // Rooms are numbered from 1, which leaves 0 free to mean that no room holds the
            // subarea; Python gets None for it.
            const int number = n.network.rooms.RoomOf(subareaId);
            return number == 0 ? py::object(py::none()) : py::int_(number);
          },
          py::arg("subarea_id"), "The number of the room holding the subarea of that id, or None.")
      .def_property_readonly(
          "report", [](const PythonNetwork& n) -> const BuildReport& { return n.network.report; },
          py::return_value_policy::reference_internal)
      .def("__len__", [](const PythonNetwork& n) { return n.network.areas.size(); })
      .def("__repr__",
           [](const PythonNetwork& n) { return "<Network: " + std::to_string(n.network.areas.size()) + " subareas>"; })
      .def(
          "find_route",
          [](const PythonNetwork& n, const py::object& start, const py::object& goal) {
            return FindRoute(n.network, PointOf(start, "start"), PointOf(goal, "goal"));
          },
          py::arg("start"), py::arg("goal"), "The route from start to goal, points (x, y) in metres.")
      .def(
          "subarea_at",
          [](const PythonNetwork& n, double x, double y) -> py::object {
            // Here a negative id means that the point lies in no subarea, while 0 is passed on as
            // an id.
            const int id = SubareaIdAt(n.network, Vec2(x, y));
            return id < 0 ? py::object(py::none()) : py::int_(id);
          },
          py::arg("x"), py::arg("y"), "The id of the subarea holding (x, y), or None.")
      .def(
          "shortest_path",
          [](PythonNetwork& n, const py::object& start, const py::object& goal) {
            // Both points are read before the navigation is made, so a malformed argument fails at
            // once and does not pay for it first.
            const Vec2 from = PointOf(start, "start");
            const Vec2 to = PointOf(goal, "goal");
            const Navigation& navigation = NavigationOf(n);
            // Released for the search alone, after the last use of Python objects. The result is a
            // C++ value that pybind11 converts once this function has returned and the GIL is held
            // again.
            const py::gil_scoped_release unlocked;
            return FindShortestPath(navigation, from, to);
          },
          py::arg("start"), py::arg("goal"),
          "The shortest path from start to goal, points (x, y) in metres, for a robot of the network's radius "
          "(a point for a network read from JSON), as `atlas route --shortest` finds it.")
      .def(
          "nearest_point",
          [](PythonNetwork& n, double x, double y) { return NearestPointOf(NavigationOf(n), Vec2(x, y)); },
          py::arg("x"), py::arg("y"), "The point of the network nearest to (x, y).")
      .def(
          "wall_distance",
          [](PythonNetwork& n, double x, double y) { return WallDistanceAt(NavigationOf(n), Vec2(x, y)); },
          py::arg("x"), py::arg("y"), "Metres from (x, y) to the nearest wall of the network; inf when it has none.")
      .def(
          "raycast",
          [](PythonNetwork& n, const py::object& origin, const py::object& direction, double length) {
            const Vec2 way = PointOf(direction, "direction");
            // A zero vector points nowhere, so it is refused here, before a first call spends time
            // on making the navigation. Any other length is passed on as given.
            if (way.x == 0.0 && way.y == 0.0) throw py::value_error("direction must not be (0, 0)");
            return CastRay(NavigationOf(n), PointOf(origin, "origin"), way, length);
          },
          py::arg("origin"), py::arg("direction"), py::arg("length"),
          "How far the straight line from origin towards direction (x, y) gets, up to length metres, before "
          "it leaves the network.")
      .def(
          "to_json", [](const PythonNetwork& n) { return NetworkJson(n.network); },
          "The network JSON, as `atlas network --json` writes it.")
      .def(
          "save_json", [](const PythonNetwork& n, const py::object& file) { SaveNetworkJson(n.network, PathOf(file)); },
          py::arg("file"), "Writes the network JSON into file, whole or not at all.")
      .def(
          "to_svg",
          [](const PythonNetwork& n, const py::object& file, const std::vector<RouteQuery>& routes,
             const py::object& map, double scale) {
            // to_svg has no argument for the pixels per metre and fixes them at 20, the value
            // to_png has as its default.
            const PictureOptions options = PictureOptionsOf(routes, scale, 20.0);
            const std::string svg =
                Picture(n, map, [&](const auto& source) { return NetworkSvg(n.network, source, options); });
            return Deliver(svg, file, true);
          },
          py::arg("file") = py::none(), py::kw_only(), py::arg("routes") = std::vector<RouteQuery>(),
          py::arg("map") = py::none(), py::arg("scale") = kDefaultInputMapScale,
          "The SVG picture of the network over its map with the routes given, as `atlas view` draws it: "
          "written into file, or returned as text. A network read from JSON needs map= (and scale= for an "
          "image).")
      .def(
          "to_png",
          [](const PythonNetwork& n, const py::object& file, const std::vector<RouteQuery>& routes,
             const py::object& map, double scale, double pixelsPerMetre) {
            const PictureOptions options = PictureOptionsOf(routes, scale, pixelsPerMetre);
            const std::vector<unsigned char> png =
                Picture(n, map, [&](const auto& source) { return NetworkPng(n.network, source, options); });
            // Deliver takes a std::string; building it from the two iterators copies all bytes,
            // also the zero bytes a PNG contains, where a plain C string would end at the first
            // one.
            return Deliver(std::string(png.begin(), png.end()), file, false);
          },
          py::arg("file") = py::none(), py::kw_only(), py::arg("routes") = std::vector<RouteQuery>(),
          py::arg("map") = py::none(), py::arg("scale") = kDefaultInputMapScale, py::arg("pixels_per_metre") = 20.0,
          "The same picture as PNG: written into file, or returned as bytes.");
}

}  // namespace
}  // namespace atlas

// The name must equal the one scripts import and the built file carries, since Python looks up the
// module's init function by it.
PYBIND11_MODULE(atlas_loader, m) {
  using namespace atlas;
  m.doc() = "Building maps as spatial networks of convex subareas (Atlas).";
  // The Python class derives from RuntimeError, so a script that catches RuntimeError also catches
  // what the library refuses.
  py::register_exception<Error>(m, "Error", PyExc_RuntimeError);
  // The value classes come before Network: pybind11 writes the signature texts when a function is
  // defined, and a type not yet registered would show there under its C++ name.
  DefineValues(m);
  DefineNetwork(m);
  // The options after `map` can be given by name only, so scale and radius, both plain numbers in
  // metres, cannot be swapped by position. The defaults are the library's constants, turned into
  // Python values once at import.
  m.def("build_network", &Build, py::arg("map"), py::kw_only(), py::arg("scale") = kDefaultInputMapScale,
        py::arg("radius") = kDefaultRobotSafetyRadius, py::arg("max_pixels") = kDefaultMaxMapPixels,
        py::arg("world_frame") = false,
        "The spatial network of a map: a file name (image or map YAML) or a 2-D numpy array (uint8 grey, "
        "20 or less free, or bool, True free; row 0 at the top), at scale metres per pixel (a map YAML's "
        "resolution replaces it), for a robot of the safety radius given in metres.");
  m.def(
      "read_json",
      [](const py::object& file) {
        // None as the map marks a network without a picture source: to_svg and to_png then need
        // map=. The navigation stays empty until the first query, as after a build.
        return PythonNetwork{LoadNetworkJson(PathOf(file)), py::none(), nullptr};
      },
      py::arg("file"), "A network from a network JSON file.");
  m.def(
      "parse_json",
      [](const std::string& text) {
        // The same for text already in memory; the argument is the JSON itself and is not taken as
        // a file name.
        return PythonNetwork{ParseNetworkJson(text), py::none(), nullptr};
      },
      py::arg("text"), "A network from network JSON text.");
}
