/*
 * Builds a LiveNetwork by calling the ports of one running component over CORBA. FetchLiveNetwork
 * finds the component, reads the map first and the areas next, then adds the map name, the robot
 * radius and the rooms. A missing map or area service ends the fetch with a ClientError, while an
 * unreadable configuration only leaves the name and radius at their fallbacks. The map itself
 * arrives in pieces: RequestMap asks for its configuration, CheckMapConfig tests that before the
 * image is allocated, and FetchBand fills the image band by band.
 */
#include "tools/live_network.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Pax.hh"
#include "Zirn.hh"
#include "rtm/NVUtil.h"
#include "tools/area_records.h"
#include "tools/map_cells.h"
#include "tools/room_client.h"
#include "tools/number_arguments.h"

namespace atlas {

namespace {

std::vector<AreaRecord> RequestAreas(CORBA::ORB_ptr orb, RTC::RTObject_ptr component) {
  ProvidedService port(orb, component, "AreaInfoService", "Pax::AreaInfoService", "AreaInfoService");
  // The narrowed reference is nil when the object does not support the interface, so it is tested
  // before the first call through it.
  Pax::AreaInfoService_var service = Pax::AreaInfoService::_narrow(port.Object());
  if (CORBA::is_nil(service))
    throw ClientError{kRemoteFailure, "the AreaInfoService port serves no Pax::AreaInfoService"};
  Pax::TimedAreaInfo_var reply = service->getAreaInfo();
  return AreaRecords(reply.in());
}

void CheckMapConfig(const RTC::OGMapConfig& config, std::uint64_t maxPixels) {
  if (config.width == 0 || config.height == 0)
    throw ClientError{kRemoteFailure, "the component's map service holds no map image (its MapData cannot be read)"};
  // One factor is widened first because a 32-bit product can wrap: 65536 x 65536 would come out as
  // 0 and pass the limit.
  if (std::uint64_t{config.width} * config.height > maxPixels)
    throw ClientError{kRemoteFailure, "the component's map of " + std::to_string(config.width) + " x " +
                                          std::to_string(config.height) + " cells is over the limit of " +
                                          std::to_string(maxPixels) + " pixels"};
  // FetchBand multiplies row numbers by this scale, so at 0 every band would ask for the same top
  // edge. NaN needs the isfinite test, as it compares false with 0.
  if (!std::isfinite(config.xScale) || config.xScale <= 0.0)
    throw ClientError{kRemoteFailure, "the component's map scale is not a number of metres above 0"};
}

// One band of rows from `firstRow` down, placed into `image`.
void FetchBand(Zirn::AbsoluteMapService_ptr service, const RTC::OGMapConfig& config, int firstRow, int rows,
               cv::Mat& image) {
  // The middle of the band's first cell, so that the service's rounding toward zero finds that row.
  const double top = (firstRow + 0.5) * config.xScale;
  Zirn::TimedAbsoluteOGMapData_var reply;
  try {
    reply = service->getAbsoluteOGMap(0.0, top, config.width, static_cast<CORBA::ULong>(rows));
  } catch (const CORBA::IMP_LIMIT&) {
    throw ClientError{kRemoteFailure, "the component refused a band of " + std::to_string(config.width) + " x " +
                                          std::to_string(rows) + " cells of its map"};
  }
  // Each band repeats the map's configuration. Another size means the component now serves a
  // different image, whose rows must not be mixed with those already placed.
  if (reply->mapconfig.width != config.width || reply->mapconfig.height != config.height)
    throw ClientError{kRemoteFailure, "the component's map changed while it was read"};
  // PlaceBand gets a bare pointer without a length and reads rows x image.cols octets from it, so
  // the count has to match before that call.
  if (reply->cells.length() != std::uint64_t{config.width} * static_cast<std::uint64_t>(rows))
    throw ClientError{kRemoteFailure, "a map band holds " + std::to_string(reply->cells.length()) + " cells, not " +
                                          std::to_string(std::uint64_t{config.width} * rows)};
  PlaceBand(reply->cells.get_buffer(), rows, firstRow, image);
}

// The configuration call comes before the bands because it makes the component reload the image
// they are cut from. Only `map` and `metresPerPixel` are filled here; FetchLiveNetwork sets the
// other fields.
LiveNetwork RequestMap(CORBA::ORB_ptr orb, RTC::RTObject_ptr component, std::uint64_t maxPixels) {
  ProvidedService port(orb, component, "AbsoluteMapService", "Zirn::AbsoluteMapService", "AbsoluteMapService");
  Zirn::AbsoluteMapService_var service = Zirn::AbsoluteMapService::_narrow(port.Object());
  if (CORBA::is_nil(service))
    throw ClientError{kRemoteFailure, "the AbsoluteMapService port serves no Zirn::AbsoluteMapService"};
  const RTC::OGMapConfig config = service->getAbsoluteOGMapConfig();
  CheckMapConfig(config, maxPixels);
  LiveNetwork live;
  live.metresPerPixel = config.xScale;
  live.map = cv::Mat(static_cast<int>(config.height), static_cast<int>(config.width), CV_8UC1);
  // For a map 1000 columns wide and 2500 rows high, 1048576 / 1000 gives bands of 1048 rows. They
  // start at rows 0, 1048 and 2096, and std::min cuts the last one to 404 rows.
  const int band = static_cast<int>(BandRows(config.width));
  const int height = live.map.rows;
  for (int firstRow = 0; firstRow < height; firstRow += band)
    FetchBand(service, config, firstRow, std::min(band, height - firstRow), live.map);
  return live;
}

// The text of parameter `key` in the component's active configuration set; none when there is
// no such set or parameter, or the configuration cannot be read.
std::optional<std::string> ActiveParameter(RTC::RTObject_ptr component, const char* key) {
  try {
    SDOPackage::Configuration_var configuration = component->get_configuration();
    SDOPackage::ConfigurationSet_var set = configuration->get_active_configuration_set();
    for (CORBA::ULong i = 0; i < set->configuration_data.length(); ++i) {
      std::string text;
      // A parameter whose value has no text form is passed over like one of another name, so the
      // result is then none.
      if (std::string(set->configuration_data[i].name.in()) == key &&
          NVUtil::anyToString(set->configuration_data[i].value, text))
        return text;
    }
  } catch (const CORBA::Exception&) {
    // The network and the map are what matter; the legend does without these.
  }
  return std::nullopt;
}

std::optional<double> NumberOf(const std::optional<std::string>& text) {
  double value = 0.0;
  if (!text || !ParseFinite(*text, value)) return std::nullopt;
  return value;
}

}  // namespace

namespace {

// Whether the component's profile lists a port "<instance>.<name>" (or "<name>").
bool HasPort(RTC::RTObject_ptr component, const std::string& name) {
  RTC::ComponentProfile_var profile = component->get_component_profile();
  for (CORBA::ULong i = 0; i < profile->port_profiles.length(); ++i) {
    // In "Loader0.RoomService" the name takes the last 11 of 19 characters, so the comparison
    // starts at 19 - 11 - 1 = 7, the dot. Including the dot keeps "MyRoomService" from matching.
    const std::string port = profile->port_profiles[i].name.in();
    if (port == name || (port.size() > name.size() && port.compare(port.size() - name.size() - 1, std::string::npos,
                                                                    "." + name) == 0)) {
      return true;
    }
  }
  return false;
}

}  // namespace

LiveNetwork FetchLiveNetwork(CORBA::ORB_ptr orb, const ServiceClientOptions& options, std::uint64_t maxMapPixels) {
  RTC::RTObject_var component = FindComponent(orb, options);
  LiveNetwork live = RequestMap(orb, component, maxMapPixels);
  live.areas = RequestAreas(orb, component);
  const std::optional<std::string> mapData = ActiveParameter(component, "MapData");
  // Only the last path component is kept, "/maps/floor1.png" giving "floor1.png". A path ending in
  // a slash has none and falls back to the component's name below.
  live.mapName = mapData ? std::filesystem::path(*mapData).filename().string() : std::string();
  if (live.mapName.empty()) live.mapName = options.component;
  live.robotRadius = NumberOf(ActiveParameter(component, "RobotSafetyRadius"));
  // Without the port `rooms` keeps its empty default. Once the port is listed, a failure while
  // reading it is not caught here and ends the whole fetch.
  if (HasPort(component, "RoomService")) live.rooms = RequestRoomsOf(orb, component);
  return live;
}

}  // namespace atlas
