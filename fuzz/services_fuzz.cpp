// services_fuzz: the servants' request handling with arbitrary arguments, called directly
// (no request crosses the ORB): AbsoluteMapServiceSVC_impl's three operations and MakeAreaInfo,
// the area servant's reply, from arbitrary records.
//
// Input: up to 12 requests, each one byte choosing it and the bytes it reads (a missing byte
// reads 0); every input starts with a new map servant whose settings reader answers the
// fuzzed file and scale.
//   0 scale: the next AnyDouble              1 file: map.pgm, map.yaml or missing.png
//   2 getAbsoluteOGMapConfig                 3 getAbsoluteOGMap(x, y, columns, rows)
//   4 getFloatAbsoluteOGMap(x, y, columns, rows)
//   5 MakeAreaInfo: a null flag, up to 7 records (id, population, up to 11 vertexes, up to 5
//     links with id and border), the milliseconds
// Origins are AnyDouble (NaN, infinities, huge, negative, raw bits); a side is small, 16-bit
// or any 32-bit count. The ORB is initialised once with the component's message size limit;
// a window that limit allows but that holds more than 2^18 cells is skipped, to keep runs fast;
// larger ones must be refused by the servant itself.
//
// Findings: a crash, a sanitizer report, a leak, a hang; any exception but a CORBA system
// exception; a reply whose cell count or cell values are wrong, or whose records differ from
// the ones given.
#include <omniORB4/CORBA.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/input_bytes.h"
#include "fuzz/scratch_folder.h"
#include "geometry/same_bits.h"
#include "network/area_records.h"
#include "rtm/MessageSize.h"
#include "services/absolute_map_service.h"
#include "services/area_info_service.h"

namespace {

using atlas::fuzz::InputBytes;
using atlas::fuzz::ReportFinding;
using atlas::fuzz::ScratchFolder;
using atlas::SameBits;

const char* const kTarget = "services_fuzz";
constexpr int kMaxRequests = 12;
constexpr std::uint64_t kMaxCells = 1 << 18;
const char* const kFiles[] = {"map.pgm", "map.yaml", "missing.png"};

// Every grey from free to blocked, 4 x 3.
const char kMapPgm[] = "P5\n4 3\n255\n\x00\x01\x14\x15\x7f\x80\xfe\xff\x40\x00\xff\x10";
const char kMapYaml[] = "image: map.pgm\nresolution: 0.05\nmode: scale\n";

void InitialiseOnce() {
  static const bool done = [] {
    int argc = 5;
    const char* argv[] = {"services_fuzz", "-ORBgiopMaxMsgSize", RTC::kMaxMessageSize, "-ORBendPoint", "giop:tcp:127.0.0.1:"};
    CORBA::ORB_init(argc, const_cast<char**>(argv));
    const ScratchFolder& folder = ScratchFolder::Get();
    folder.Write("map.pgm", std::string(kMapPgm, sizeof kMapPgm - 1));
    folder.Write("map.yaml", kMapYaml);
    return true;
  }();
  (void)done;
}

std::uint32_t WindowSide(InputBytes& in) {
  const int choice = in.Byte();
  if (choice < 128) return in.Byte();
  if (choice < 192) return in.U32() & 0xFFFF;
  return in.U32();
}

// Windows the servant must serve but that would only slow the fuzzer down.
bool IsLargeButLegal(std::uint64_t cells, std::size_t bytesPerCell) {
  return cells > kMaxCells && cells * bytesPerCell <= omniORB::giopMaxMsgSize();
}

bool IsOctetCell(CORBA::Octet c) { return c <= 100 || c == 255; }
bool IsFloatCell(CORBA::Float c) { return (c >= 0.0f && c <= 1.0f) || c == -1.0f; }

template <typename Reply, typename IsCell>
void CheckWindowReply(const Reply& reply, std::uint64_t cells, IsCell isCell) {
  if (reply.cells.length() != cells) ReportFinding(kTarget, "a window reply holds the wrong number of cells");
  for (CORBA::ULong i = 0; i < reply.cells.length(); ++i) {
    if (!isCell(reply.cells[i])) ReportFinding(kTarget, "a window reply holds a cell value no grey encodes to");
  }
}

void RequestWindow(atlas::AbsoluteMapServiceSVC_impl& service, InputBytes& in, bool asFloat) {
  const double x = in.AnyDouble();
  const double y = in.AnyDouble();
  const std::uint32_t columns = WindowSide(in);
  const std::uint32_t rows = WindowSide(in);
  const std::uint64_t cells = static_cast<std::uint64_t>(columns) * rows;
  if (asFloat) {
    if (IsLargeButLegal(cells, sizeof(CORBA::Float))) return;
    const Zirn::TimedFloatAbsoluteOGMapData_var reply = service.getFloatAbsoluteOGMap(x, y, columns, rows);
    CheckWindowReply(reply.in(), cells, IsFloatCell);
  } else {
    if (IsLargeButLegal(cells, sizeof(CORBA::Octet))) return;
    const Zirn::TimedAbsoluteOGMapData_var reply = service.getAbsoluteOGMap(x, y, columns, rows);
    CheckWindowReply(reply.in(), cells, IsOctetCell);
  }
}

atlas::Vec2 AnyPoint(InputBytes& in) {
  const double x = in.AnyDouble();
  return atlas::Vec2(x, in.AnyDouble());
}

std::vector<atlas::AreaRecord> ReadRecords(InputBytes& in) {
  std::vector<atlas::AreaRecord> records(in.Below(8));
  for (atlas::AreaRecord& r : records) {
    r.id = in.I32();
    r.population = in.I32();
    r.vertexes.resize(in.Below(12));
    for (atlas::Vec2& v : r.vertexes) v = AnyPoint(in);
    r.links.resize(in.Below(6));
    for (atlas::LinkRecord& link : r.links) {
      link.id = in.I32();
      link.p1 = AnyPoint(in);
      link.p2 = AnyPoint(in);
    }
  }
  return records;
}

bool SamePoint(const RTC::Point2D& p, const atlas::Vec2& v) { return SameBits(p.x, v.x) && SameBits(p.y, v.y); }

bool SameArea(const Pax::AreaInfo& area, const atlas::AreaRecord& record) {
  if (area.id != record.id || area.population != record.population) return false;
  if (area.vertexes.length() != record.vertexes.size() || area.links.length() != record.links.size()) return false;
  for (CORBA::ULong i = 0; i < area.vertexes.length(); ++i) {
    if (!SamePoint(area.vertexes[i], record.vertexes[i])) return false;
  }
  for (CORBA::ULong k = 0; k < area.links.length(); ++k) {
    const atlas::LinkRecord& link = record.links[k];
    if (area.links[k].id != link.id || !SamePoint(area.links[k].boder.p1, link.p1) ||
        !SamePoint(area.links[k].boder.p2, link.p2)) {
      return false;
    }
  }
  return true;
}

void RequestAreaInfo(InputBytes& in) {
  const bool none = in.Below(8) == 0;
  const std::vector<atlas::AreaRecord> records = ReadRecords(in);
  const std::uint64_t milliseconds = in.U64();
  const Pax::TimedAreaInfo_var reply = atlas::MakeAreaInfo(none ? nullptr : &records, milliseconds);
  if (reply->tm.nsec >= 1000000000u)
    ReportFinding(kTarget, "an area reply's stamp has a nanosecond count of a second or more");
  const std::size_t expected = none ? 0 : records.size();
  if (reply->data.length() != expected) ReportFinding(kTarget, "an area reply holds the wrong number of areas");
  for (CORBA::ULong i = 0; i < reply->data.length(); ++i) {
    if (!SameArea(reply->data[i], records[i])) ReportFinding(kTarget, "an area reply differs from its record");
  }
}

void RunRequest(int kind, atlas::AbsoluteMapServiceSVC_impl& service, atlas::MapSettings& settings, InputBytes& in) {
  switch (kind) {
    case 0:
      settings.scale = in.AnyDouble();
      break;
    case 1:
      settings.file = ScratchFolder::Get().PathOf(kFiles[in.Below(3)]);
      break;
    case 2:
      service.getAbsoluteOGMapConfig();
      break;
    case 3:
      RequestWindow(service, in, false);
      break;
    case 4:
      RequestWindow(service, in, true);
      break;
    default:
      RequestAreaInfo(in);
      break;
  }
}

void RunRequests(InputBytes& in) {
  atlas::MapSettings settings{ScratchFolder::Get().PathOf(kFiles[0]), 0.05};
  atlas::AbsoluteMapServiceSVC_impl service([&settings] { return settings; });
  for (int request = 0; request < kMaxRequests && !in.Empty(); ++request) {
    try {
      RunRequest(in.Below(6), service, settings, in);
    } catch (const CORBA::SystemException&) {
      // The one kind of failure a peer may see; the next request goes on.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitialiseOnce();
  InputBytes in(data, size);
  try {
    RunRequests(in);
  } catch (const std::exception& e) {
    ReportFinding(kTarget, std::string("a std::exception escaped: ") + e.what());
  } catch (...) {
    ReportFinding(kTarget, "an exception that is no CORBA system exception escaped");
  }
  return 0;
}
