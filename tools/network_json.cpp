/*
 * Turns a network's subareas into plain records and prints those as JSON text straight to a
 * stream, without a JSON library. The overload taking a network converts first and then calls the
 * one taking records, so both give the same text. Small writers nest from the area down to the
 * point, and each puts separators before every item but the first. Coordinates go through
 * ShortestNumber.
 */
#include "tools/network_json.h"

#include <charconv>
#include <cmath>

namespace atlas {

namespace {

AreaRecord RecordOf(const Subarea& subarea) {
  AreaRecord area;
  area.id = subarea.Id();
  area.population = subarea.population;
  area.vertexes = subarea.Vertices();
  for (const SubareaLink& link : subarea.Links()) {
    // The border is looked up by the neighbour's id and stored as two end points, so the record no
    // longer depends on the network.
    const WallSegment border = subarea.Border(link.id);
    area.links.push_back(LinkRecord{link.id, border.start, border.End()});
  }
  return area;
}

void WritePoint(const Vec2& p, std::ostream& out) {
  out << '[' << ShortestNumber(p.x) << ", " << ShortestNumber(p.y) << ']';
}

void WriteVertexes(const std::vector<Vec2>& vertexes, std::ostream& out) {
  out << '[';
  for (size_t i = 0; i < vertexes.size(); ++i) {
    if (i > 0) out << ", ";
    WritePoint(vertexes[i], out);
  }
  out << ']';
}

void WriteLinks(const std::vector<LinkRecord>& links, std::ostream& out) {
  out << '[';
  for (size_t k = 0; k < links.size(); ++k) {
    if (k > 0) out << ", ";
    out << "{\"id\": " << links[k].id << ", \"border\": [";
    WritePoint(links[k].p1, out);
    out << ", ";
    WritePoint(links[k].p2, out);
    out << "]}";
  }
  out << ']';
}

void WriteArea(const AreaRecord& area, std::ostream& out) {
  out << "{\"id\": " << area.id << ", \"population\": " << area.population << ", \"vertexes\": ";
  WriteVertexes(area.vertexes, out);
  out << ", \"links\": ";
  WriteLinks(area.links, out);
  out << '}';
}

}  // namespace

std::vector<AreaRecord> NetworkRecords(const SubareaList& network) {
  std::vector<AreaRecord> areas;
  for (const Subarea& subarea : network.Subareas()) areas.push_back(RecordOf(subarea));
  return areas;
}

std::string ShortestNumber(double value) {
  // JSON has no spelling for infinity or NaN, so null takes their place.
  if (!std::isfinite(value)) return "null";
  char text[32];
  // Gives the fewest digits that read back as the same double, so 0.1 prints as 0.1. The longest
  // such text has 24 characters and fits the buffer. No terminating zero is written, hence the
  // string built from result.ptr.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void WriteNetworkJson(const std::vector<AreaRecord>& areas, std::ostream& out) {
  if (areas.empty()) {
    out << "{\"subareas\": []}\n";
    return;
  }
  out << "{\"subareas\": [\n";
  for (size_t i = 0; i < areas.size(); ++i) {
    WriteArea(areas[i], out);
    out << (i + 1 < areas.size() ? ",\n" : "\n");
  }
  out << "]}\n";
}

void WriteNetworkJson(const SubareaList& network, std::ostream& out) { WriteNetworkJson(NetworkRecords(network), out); }

}  // namespace atlas
