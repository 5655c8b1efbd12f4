/*
 * Turns network JSON into area records, checking the structure on the way down from the document
 * to areas, links and points. Each helper is handed the place it reads, such as
 * "subareas[2].links[0]", and throws a JsonProblem naming that place at the first mismatch.
 * ReadNetworkJson catches it and hands it back as text in the reading, and the file variant puts
 * the file's name in front of whatever problem came up.
 */
#include "networkio/network_json_reader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "mapio/map_file.h"

namespace atlas {

namespace {

using Json = nlohmann::json;

// No network JSON of a building comes near this; a larger file is refused before it is read.
constexpr std::uint64_t kMostJsonBytes = std::uint64_t{1} << 30;

// A problem at one place of the document.
struct JsonProblem {
  // Joined to the reason with a colon in the final text, as in "subareas[2].vertexes: fewer than
  // three vertexes".
  std::string where;
  std::string reason;
};

// Returns a reference into `object`, so the parsed document must outlive its use. The type is
// tested first so that a non-object is reported as such and not as a missing member.
const Json& Member(const Json& object, const std::string& key, const std::string& where) {
  if (!object.is_object()) throw JsonProblem{where, "not an object"};
  const auto found = object.find(key);
  if (found == object.end()) throw JsonProblem{where, "no member \"" + key + "\""};
  return *found;
}

const Json& ArrayMember(const Json& object, const std::string& key, const std::string& where) {
  const Json& value = Member(object, key, where);
  if (!value.is_array()) throw JsonProblem{where + "." + key, "not an array"};
  return value;
}

// The unsigned case comes first because the library counts unsigned values as integers too:
// 18446744073709551615 read as long long would wrap to -1 and pass the range test. A number
// written as 7.0 is stored as floating point and is refused.
bool FitsInt(const Json& value) {
  if (value.is_number_unsigned()) return value.get<unsigned long long>() <= INT_MAX;
  if (value.is_number_integer()) return value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX;
  return false;
}

int WholeNumber(const Json& value, const std::string& where) {
  if (!FitsInt(value)) throw JsonProblem{where, "not a whole number that fits an int"};
  return static_cast<int>(value.get<long long>());
}

Vec2 Point(const Json& value, const std::string& where) {
  // The size is tested before the elements are looked at, since indexing a constant array past its
  // end is undefined.
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
    throw JsonProblem{where, "not a point [x, y] of two numbers"};
  const Vec2 p(value[0].get<double>(), value[1].get<double>());
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw JsonProblem{where, "not a point of finite numbers"};
  return p;
}

LinkRecord LinkOf(const Json& value, const std::string& where) {
  LinkRecord link;
  link.id = WholeNumber(Member(value, "id", where), where + ".id");
  const Json& border = Member(value, "border", where);
  if (!border.is_array() || border.size() != 2) throw JsonProblem{where + ".border", "not two points [x, y]"};
  link.p1 = Point(border[0], where + ".border[0]");
  link.p2 = Point(border[1], where + ".border[1]");
  return link;
}

AreaRecord AreaOf(const Json& value, const std::string& where) {
  AreaRecord area;
  area.id = WholeNumber(Member(value, "id", where), where + ".id");
  area.population = WholeNumber(Member(value, "population", where), where + ".population");
  const Json& vertexes = ArrayMember(value, "vertexes", where);
  if (vertexes.size() < 3) throw JsonProblem{where + ".vertexes", "fewer than three vertexes"};
  for (std::size_t v = 0; v < vertexes.size(); ++v)
    area.vertexes.push_back(Point(vertexes[v], where + ".vertexes[" + std::to_string(v) + "]"));
  const Json& links = ArrayMember(value, "links", where);
  for (std::size_t k = 0; k < links.size(); ++k)
    area.links.push_back(LinkOf(links[k], where + ".links[" + std::to_string(k) + "]"));
  return area;
}

std::vector<AreaRecord> AreasOf(const Json& document) {
  const Json& subareas = ArrayMember(document, "subareas", "the document");
  std::vector<AreaRecord> areas;
  std::set<int> ids;
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    const std::string where = "subareas[" + std::to_string(i) + "]";
    areas.push_back(AreaOf(subareas[i], where));
    // The record is already in the list here, so its last entry is the one whose id has just been
    // refused as a duplicate.
    if (!ids.insert(areas.back().id).second)
      throw JsonProblem{where + ".id", "subarea " + std::to_string(areas.back().id) + " is listed twice"};
  }
  // Links are checked once every id is known: a link may name a subarea listed further on.
  for (std::size_t i = 0; i < areas.size(); ++i) {
    for (std::size_t k = 0; k < areas[i].links.size(); ++k) {
      if (ids.count(areas[i].links[k].id) == 0)
        throw JsonProblem{"subareas[" + std::to_string(i) + "].links[" + std::to_string(k) + "].id",
                          "no subarea " + std::to_string(areas[i].links[k].id) + " in the network"};
    }
  }
  return areas;
}

}  // namespace

NetworkJsonReading ReadNetworkJson(const std::string& text) {
  NetworkJsonReading reading;
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // 101 is the library's id for an unexpected token; other parse errors, such as malformed
    // Unicode, get the general wording.
    reading.problem = "not JSON (" + std::string(e.id == 101 ? "syntax error" : "unreadable text") + " at byte " +
                      std::to_string(e.byte) + ")";
    return reading;
  } catch (const Json::out_of_range&) {
    // The parser's only range failure: a number such as 1e999 that no double holds.
    reading.problem = "not JSON (a number beyond the range of a double)";
    return reading;
  }
  try {
    // Assigned only once every check has passed, so a reading with a problem holds no areas rather
    // than the first few.
    reading.areas = AreasOf(document);
  } catch (const JsonProblem& p) {
    reading.problem = p.where + ": " + p.reason;
  }
  return reading;
}

NetworkJsonReading ReadNetworkJsonFile(const std::string& file) {
  const FileBytes read = ReadMapFileBytes(file, kMostJsonBytes);
  NetworkJsonReading reading;
  // A failed read skips the parser, so the read's own failure is reported and not a syntax error
  // about missing text.
  if (read.failure.empty()) reading = ReadNetworkJson(std::string(read.bytes.begin(), read.bytes.end()));
  const std::string& reason = read.failure.empty() ? reading.problem : read.failure;
  // `reason` may refer to the very string assigned here; the new text is built in full before it
  // replaces the old one.
  if (!reason.empty()) reading.problem = "cannot read network JSON \"" + file + "\": " + reason;
  return reading;
}

}  // namespace atlas
