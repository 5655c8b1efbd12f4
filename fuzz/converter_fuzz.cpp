// converter_fuzz: small random maps through the whole activation pipeline, stage by stage:
// MapConverter, the flip to the map frame, DecomposeConvex, MakeSubareas, KeepReachable from
// the map's most open point, and FindRooms.
//
// Input: six setting bytes, then the pixels.
//   scale (mod 4: 0.05, 0.1, 0.25 or 1 m per pixel), turn window (1 to 32), corner cosine
//   (-1 to 1 in 255 steps), safety radius (0 to 4 m in 1/64 m), width, height (1 to 24: small
//   maps keep the run at hundreds of inputs a second under the sanitizers);
//   then one bit per pixel, row by row, lowest bit first, 1 free and 0 blocked (only which
//   side of the free threshold a grey lies on matters to the converter); missing bits are
//   blocked. The map is written as a binary PGM, free 0 and blocked 255.
//
// Findings: a crash, a sanitizer report, a leak, a hang; an exception whose what() is not one
// line (any std::exception is a fair answer to hostile settings or maps); a decomposition or
// network that breaks the rules in result_checks.h; rooms that are not numbered 1 to N, a kept
// subarea in no room or listed in another, a door that does not join two different rooms or
// whose width is not a finite number of at least 0.
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/input_bytes.h"
#include "fuzz/result_checks.h"
#include "fuzz/scratch_folder.h"
#include "geometry/convex_decomposition.h"
#include "geometry/map_frame.h"
#include "network/make_subareas.h"
#include "network/subarea_list.h"
#include "rooms/find_rooms.h"
#include "vectorize/farthest_free_point.h"
#include "vectorize/map_converter.h"

namespace {

using atlas::fuzz::InputBytes;
using atlas::fuzz::ReportFinding;

const char* const kTarget = "converter_fuzz";
constexpr int kMaxSide = 24;
const double kScales[] = {0.05, 0.1, 0.25, 1.0};

struct MapInput {
  double scale = 0.1;
  int turnWindow = 16;
  double cornerCosine = 0.8;
  double safetyRadius = 0.5;
  int width = 1;
  int height = 1;
  std::string pgm;  // the whole map file
};

MapInput ReadMapInput(InputBytes& in) {
  MapInput map;
  map.scale = kScales[in.Below(4)];
  map.turnWindow = 1 + in.Below(32);
  map.cornerCosine = in.Byte() / 127.5 - 1.0;
  map.safetyRadius = in.Byte() / 64.0;
  map.width = 1 + in.Below(kMaxSide);
  map.height = 1 + in.Below(kMaxSide);
  map.pgm = "P5\n" + std::to_string(map.width) + " " + std::to_string(map.height) + "\n255\n";
  std::uint8_t bits = 0;
  for (int i = 0; i < map.width * map.height; ++i) {
    if (i % 8 == 0) bits = in.Byte();
    map.pgm.push_back(static_cast<char>((bits >> (i % 8)) & 1 ? 0 : 255));
  }
  return map;
}

void CheckOneLine(const std::exception& e) {
  if (atlas::fuzz::IsNotOneLine(e.what())) ReportFinding(kTarget, "what() is not one line: " + std::string(e.what()));
}

std::string RoomsProblem(const atlas::RoomPlan& plan, const atlas::SubareaSequence& kept) {
  const int count = static_cast<int>(plan.rooms.size());
  for (int r = 0; r < count; ++r) {
    if (plan.rooms[r].number != r + 1) {
      return "room " + std::to_string(r) + " is numbered " + std::to_string(plan.rooms[r].number);
    }
  }
  for (const atlas::Subarea& subarea : kept) {
    const int room = plan.RoomOf(subarea.Id());
    if (room < 1 || room > count) return "kept subarea " + std::to_string(subarea.Id()) + " is in no room";
    const std::vector<int>& listed = plan.rooms[room - 1].subareas;
    if (std::find(listed.begin(), listed.end(), subarea.Id()) == listed.end()) {
      return "kept subarea " + std::to_string(subarea.Id()) + " is not listed in its room";
    }
  }
  for (const atlas::Door& door : plan.doors) {
    if (door.roomA < 1 || door.roomB > count || door.roomA >= door.roomB) {
      return "door " + std::to_string(door.number) + " does not join two rooms";
    }
    if (!std::isfinite(door.width) || door.width < 0.0) return "door " + std::to_string(door.number) + " has no width";
  }
  return std::string();
}

void RunPipeline(const MapInput& input, const std::string& file) {
  atlas::MapConverter converter(input.turnWindow, input.cornerCosine, input.scale);
  const std::vector<atlas::WallSegment> imageWalls = converter.Convert(file);
  if (converter.freeSpace.rows != input.height || converter.freeSpace.cols != input.width) {
    ReportFinding(kTarget, "freeSpace is not the size of the map");
  }
  const atlas::MapFrame frame(converter.freeSpace.rows, input.scale);
  const atlas::ConvexDecomposition decomposition = atlas::DecomposeConvex(frame.FromImage(imageWalls));
  std::string problem = atlas::fuzz::DecompositionProblem(decomposition);
  if (!problem.empty()) ReportFinding(kTarget, problem);

  atlas::SubareaList network(atlas::MakeSubareas(decomposition, 2.0 * input.safetyRadius));
  const atlas::SubareaSequence generated = network.Subareas();
  const atlas::SubareaSequence kept = network.KeepReachable(atlas::FarthestFreePoint(converter.freeSpace, input.scale));
  problem = atlas::fuzz::NetworkProblem(generated, kept);
  if (!problem.empty()) ReportFinding(kTarget, problem);

  problem = RoomsProblem(atlas::FindRooms(decomposition, converter.freeSpace, input.scale, kept), kept);
  if (!problem.empty()) ReportFinding(kTarget, problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputBytes in(data, size);
  const MapInput input = ReadMapInput(in);
  const atlas::fuzz::ScratchFolder& folder = atlas::fuzz::ScratchFolder::Get();
  const std::string file = folder.Write("map.pgm", input.pgm);
  try {
    RunPipeline(input, file);
  } catch (const std::exception& e) {
    CheckOneLine(e);
  } catch (...) {
    ReportFinding(kTarget, "an exception that is no std::exception");
  }
  folder.Remove("map.pgm");
  return 0;
}
