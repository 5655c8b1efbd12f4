#include "tools/route_json.h"

#include <cstddef>

#include <nlohmann/json.hpp>

#include "networkio/network_json.h"

namespace atlas {

namespace {

void WritePoint(const Vec2& p, std::ostream& out) {
  out << '[' << ShortestNumber(p.x) << ", " << ShortestNumber(p.y) << ']';
}

}  // namespace

void WriteRouteJson(const RouteAnswer& answer, std::ostream& out) {
  const bool found = answer.reason.empty();
  const bool routed = found || answer.routed;
  out << "{\"search\": " << nlohmann::json(answer.search).dump() << ", \"from\": ";
  WritePoint(answer.from, out);
  out << ", \"to\": ";
  WritePoint(answer.to, out);
  out << ", \"subareas\": [";
  for (std::size_t k = 0; k < answer.subareas.size(); ++k) out << (k > 0 ? ", " : "") << answer.subareas[k];
  out << "], \"cost\": " << (routed ? ShortestNumber(answer.cost) : "null") << ", \"path\": [";
  for (std::size_t k = 0; k < answer.path.size(); ++k) {
    if (k > 0) out << ", ";
    WritePoint(answer.path[k], out);
  }
  out << "], \"length\": " << (found ? ShortestNumber(answer.length) : "null")
      << ", \"time\": " << (found ? ShortestNumber(answer.time) : "null");
  if (!found) out << ", \"reason\": " << nlohmann::json(answer.reason).dump();
  out << "}\n";
}

}  // namespace atlas
