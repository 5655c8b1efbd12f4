/*
 * Builds the campus floor by floor. GenerateCampus has WriteFloor draw each map, run the network
 * pipeline on the image just written and hand back three connector places taken from the resulting
 * network. It turns those places into stairs, lift and door entries and writes the building file
 * last, after the floors it refers to. Counts and query places gather in one CampusFiles; the
 * first failure throws and leaves the files written so far in the folder.
 */
#include "bench/campus_generator.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "bench/map_generator.h"
#include "network/area_records.h"
#include "pipeline/spatial_network_pipeline.h"
#include "networkio/network_json.h"

namespace atlas {
namespace {

constexpr double kScale = 0.1;

std::string FloorId(int building, int floor) { return "b" + std::to_string(building) + "f" + std::to_string(floor); }

// Takes the plain mean of the vertices, not the area centroid: (0, 0), (4, 0), (4, 2), (0, 2)
// gives (2, 1).
Vec2 Middle(const Subarea& subarea) {
  Vec2 sum;
  for (const Vec2& v : subarea.Vertices()) sum = sum + v;
  return sum * (1.0 / static_cast<double>(subarea.Vertices().size()));
}

// The middle of the kept subarea whose middle lies nearest `target`.
Vec2 NearestMiddle(const SubareaList& network, const Vec2& target) {
  Vec2 best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const Subarea& subarea : network.Subareas()) {
    const Vec2 middle = Middle(subarea);
    const double distance = (middle - target).Length();
    // The strict comparison keeps the earlier subarea on a tie. WriteFloor throws on an empty
    // network first, so `best` is always assigned here.
    if (distance < bestDistance) bestDistance = distance, best = middle;
  }
  return best;
}

std::string Point(const Vec2& p) {
  std::ostringstream text;
  // Seventeen significant digits let a double be read back exactly, so a connector keeps the very
  // point chosen in the network.
  text.precision(17);
  text << "[" << p.x << ", " << p.y << "]";
  return text.str();
}

// The floor's map and network JSON; the connector places on it, in the order stairs one,
// stairs two, lift.
std::vector<Vec2> WriteFloor(const std::string& folder, const std::string& id, const CampusShape& shape, unsigned seed,
                             CampusFiles& files) {
  const std::string map = folder + "/" + id + ".png";
  if (!cv::imwrite(map, GenerateBuildingMap(shape.floorPixels, shape.floorPixels, seed)))
    throw std::runtime_error("cannot write " + map);
  PipelineObserver quiet;
  const PipelineResult result = BuildSpatialNetwork({map, kScale, 0.3, false}, quiet, StageFiles{});
  if (!result.network || result.network->Subareas().empty())
    throw std::runtime_error("no network for " + map + (result.error ? ": " + result.error->reason : std::string()));
  std::ofstream json(folder + "/" + id + ".json");
  WriteNetworkJson(AreaRecordsOf(*result.network), json);
  if (!json) throw std::runtime_error("cannot write " + folder + "/" + id + ".json");
  files.subareaCount += static_cast<int>(result.network->Subareas().size());
  for (const Subarea& subarea : result.network->Subareas()) files.places.push_back({id, Middle(subarea)});
  // With 400 pixels the side is 40 m and the targets are (8, 8), (32, 32) and (20, 20). In a
  // network of few subareas two targets can yield the same place.
  const double side = shape.floorPixels * kScale;
  return {NearestMiddle(*result.network, {0.2 * side, 0.2 * side}),
          NearestMiddle(*result.network, {0.8 * side, 0.8 * side}),
          NearestMiddle(*result.network, {0.5 * side, 0.5 * side})};
}

std::string End(const std::string& floor, const Vec2& at) { return "{floor: " + floor + ", at: " + Point(at) + "}"; }

}  // namespace

CampusFiles GenerateCampus(const std::string& folder, const CampusShape& shape) {
  CampusFiles files;
  std::string floors;
  std::string connectors;
  std::vector<Vec2> groundLift;
  for (int b = 0; b < shape.buildings; ++b) {
    std::vector<std::vector<Vec2>> places;
    std::string lift = "  - {id: lift-b" + std::to_string(b) + ", kind: lift, time: 4, wait: 30, ends: [";
    for (int f = 0; f < shape.floorsPerBuilding; ++f) {
      const std::string id = FloorId(b, f);
      // Seeds stay distinct while a building has at most 1000 floors: building 2, floor 3 gets
      // 2004.
      places.push_back(WriteFloor(folder, id, shape, static_cast<unsigned>(1000 * b + f + 1), files));
      floors += "  - {id: " + id + ", level: " + std::to_string(f) + ", elevation: " + std::to_string(4 * f) +
                ", network: " + id + ".json}\n";
      lift += (f == 0 ? "" : ", ") + End(id, places[f][2]);
      if (f == 0) continue;
      // A stair is named after its upper floor, so s1-b0f1 joins b0f0 to b0f1; `s` picks the same
      // stair place on both.
      for (int s = 0; s < 2; ++s) {
        connectors += "  - {id: s" + std::to_string(s + 1) + "-" + id + ", kind: stairs, time: 25, ends: [" +
                      End(FloorId(b, f - 1), places[f - 1][s]) + ", " + End(id, places[f][s]) + "]}\n";
      }
    }
    connectors += lift + "]}\n";
    if (b > 0) {
      connectors += "  - {id: walk-b" + std::to_string(b) +
                    ", kind: door, time: " + std::to_string(shape.outdoorSeconds) + ", ends: [" +
                    End(FloorId(b - 1, 0), groundLift.back()) + ", " + End(FloorId(b, 0), places[0][2]) + "]}\n";
    }
    // Added only after the door entry above, where back() must still be the previous building's
    // ground floor.
    groundLift.push_back(places[0][2]);
    files.floorCount += shape.floorsPerBuilding;
  }
  files.buildingFile = folder + "/campus.yaml";
  std::ofstream out(files.buildingFile);
  out << "building: Generated campus\nradius: 0.3\nfloors:\n" << floors << "connectors:\n" << connectors;
  if (!out) throw std::runtime_error("cannot write " + files.buildingFile);
  return files;
}

}  // namespace atlas
