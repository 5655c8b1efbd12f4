/*
 * Streams area records as JSON text through nested writers: the network writes areas, an area its
 * vertexes and links, and both of those end in points. Each writer emits its own brackets and the
 * separators between its items, so a caller adds only what stands around the whole value.
 * Coordinates pass through ShortestNumber, while ids and populations go to the stream directly.
 */
#include "networkio/network_json.h"

#include <cmath>

#include "pipeline/parameter_defaults.h"

namespace atlas {

namespace {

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

std::string ShortestNumber(double value) { return std::isfinite(value) ? ParameterText(value) : "null"; }

void WriteNetworkJson(const std::vector<AreaRecord>& areas, std::ostream& out) {
  // Keeps an empty network on one line; the general form below would break the line between its
  // brackets.
  if (areas.empty()) {
    out << "{\"subareas\": []}\n";
    return;
  }
  out << "{\"subareas\": [\n";
  for (size_t i = 0; i < areas.size(); ++i) {
    WriteArea(areas[i], out);
    // JSON allows no comma after the last item, so the last area gets the line break alone.
    out << (i + 1 < areas.size() ? ",\n" : "\n");
  }
  out << "]}\n";
}

}  // namespace atlas
