// network_json_fuzz: arbitrary text through ReadNetworkJson, the reader `atlas view` takes a
// saved network with (`atlas network --json`, `atlas areas --json`).
//
// Input: the document's bytes, as a file holds them.
//
// Findings: a crash, a sanitizer report, a leak, a hang; any exception; a problem that is not
// one line; a problem beside records; records that break what the reader promises (ids listed
// once, three or more finite vertexes, every link naming a listed subarea with finite border
// points); records that WriteNetworkJson writes and the reader then reads back differently.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "networkio/network_json.h"
#include "networkio/network_json_reader.h"

namespace {

using atlas::AreaRecord;
using atlas::fuzz::ReportFinding;

const char* const kTarget = "network_json_fuzz";

bool Finite(const atlas::Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void CheckRecords(const std::vector<AreaRecord>& areas) {
  std::set<int> ids;
  for (const AreaRecord& area : areas) {
    if (!ids.insert(area.id).second) ReportFinding(kTarget, "subarea " + std::to_string(area.id) + " read twice");
  }
  for (const AreaRecord& area : areas) {
    if (area.vertexes.size() < 3) ReportFinding(kTarget, "a subarea of fewer than three vertexes");
    for (const atlas::Vec2& v : area.vertexes) {
      if (!Finite(v)) ReportFinding(kTarget, "a vertex that is not finite");
    }
    for (const atlas::LinkRecord& link : area.links) {
      if (ids.count(link.id) == 0) ReportFinding(kTarget, "a link to no listed subarea");
      if (!Finite(link.p1) || !Finite(link.p2)) ReportFinding(kTarget, "a border point that is not finite");
    }
  }
}

bool SameRecords(const std::vector<AreaRecord>& a, const std::vector<AreaRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].population != b[i].population || a[i].vertexes != b[i].vertexes ||
        a[i].links.size() != b[i].links.size())
      return false;
    for (std::size_t k = 0; k < a[i].links.size(); ++k) {
      const atlas::LinkRecord& x = a[i].links[k];
      const atlas::LinkRecord& y = b[i].links[k];
      if (x.id != y.id || !(x.p1 == y.p1) || !(x.p2 == y.p2)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const atlas::NetworkJsonReading reading = atlas::ReadNetworkJson(text);
    if (!reading.problem.empty()) {
      if (atlas::fuzz::IsNotOneLine(reading.problem)) ReportFinding(kTarget, "a problem that is not one line");
      if (!reading.areas.empty()) ReportFinding(kTarget, "a problem beside records");
      return 0;
    }
    CheckRecords(reading.areas);
    std::ostringstream written;
    atlas::WriteNetworkJson(reading.areas, written);
    const atlas::NetworkJsonReading again = atlas::ReadNetworkJson(written.str());
    if (!again.problem.empty()) ReportFinding(kTarget, "the written records read back as: " + again.problem);
    if (!SameRecords(again.areas, reading.areas)) ReportFinding(kTarget, "the written records read back differently");
  } catch (const std::exception& e) {
    ReportFinding(kTarget, std::string("an exception: ") + e.what());
  }
  return 0;
}
