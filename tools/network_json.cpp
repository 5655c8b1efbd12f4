#include "tools/network_json.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace atlas {

namespace {

void WritePoint(const Vec2& p, std::ostream& out) {
  out << '[' << ShortestNumber(p.x) << ", " << ShortestNumber(p.y) << ']';
}

void WriteVertexes(const Subarea& subarea, std::ostream& out) {
  const std::vector<Vec2> vertices = subarea.Vertices();
  out << '[';
  for (size_t i = 0; i < vertices.size(); ++i) {
    if (i > 0) out << ", ";
    WritePoint(vertices[i], out);
  }
  out << ']';
}

void WriteLinks(const Subarea& subarea, std::ostream& out) {
  const std::vector<SubareaLink> links = subarea.Links();
  out << '[';
  for (size_t k = 0; k < links.size(); ++k) {
    if (k > 0) out << ", ";
    const WallSegment border = subarea.Border(links[k].id);
    out << "{\"id\": " << links[k].id << ", \"border\": [";
    WritePoint(border.start, out);
    out << ", ";
    WritePoint(border.End(), out);
    out << "]}";
  }
  out << ']';
}

void WriteSubarea(const Subarea& subarea, std::ostream& out) {
  out << "{\"id\": " << subarea.Id() << ", \"population\": " << subarea.population << ", \"vertexes\": ";
  WriteVertexes(subarea, out);
  out << ", \"links\": ";
  WriteLinks(subarea, out);
  out << '}';
}

}  // namespace

std::string ShortestNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void WriteNetworkJson(const SubareaList& network, std::ostream& out) {
  const SubareaSequence& subareas = network.Subareas();
  if (subareas.empty()) {
    out << "{\"subareas\": []}\n";
    return;
  }
  out << "{\"subareas\": [\n";
  for (size_t i = 0; i < subareas.size(); ++i) {
    WriteSubarea(subareas[i], out);
    out << (i + 1 < subareas.size() ? ",\n" : "\n");
  }
  out << "]}\n";
}

}  // namespace atlas
