// AbsoluteMapServiceSVC_impl: serves the map named by the component's `MapData` as an
// occupancy grid over Zirn::AbsoluteMapService.
//
// The configuration request reloads the map with LoadMap and keeps its `windowGrey`; map requests cut windows from the image that the
// last configuration request loaded. Map replies carry the servant's construction time.
//
// Concurrency: `stateLock` guards `mapImage` and `config`; a map request takes a reference to the
// held image under it and fills its reply from that reference without the lock, so a reload never
// frees pixels that a reply is still reading. The map file and scale come from a settings reader
// the component gives, which answers the component's current `MapData` and `InputMapScale`.
//
//   AbsoluteMapServiceSVC_impl service([this] { return MapSettings{mapData, inputMapScale}; });
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>

#include "Zirn.hh"

namespace atlas {

// The map file and its scale in metres per pixel, as configured now.
struct MapSettings {
  std::string file;
  double scale = 0.0;
};

// Answers the current settings; called on ORB threads, so it must be safe against the
// component's configuration changing at the same time.
using MapSettingsReader = std::function<MapSettings()>;

class AbsoluteMapServiceSVC_impl : public virtual POA_Zirn::AbsoluteMapService,
                                   public virtual PortableServer::RefCountServantBase {
 public:
  explicit AbsoluteMapServiceSVC_impl(MapSettingsReader settingsReader);

  RTC::OGMapConfig getAbsoluteOGMapConfig() override;
  Zirn::TimedAbsoluteOGMapData* getAbsoluteOGMap(CORBA::Double originX, CORBA::Double originY,
                                                 CORBA::ULong columns, CORBA::ULong rows) override;
  Zirn::TimedFloatAbsoluteOGMapData* getFloatAbsoluteOGMap(CORBA::Double originX, CORBA::Double originY,
                                                           CORBA::ULong columns, CORBA::ULong rows) override;

 private:
  struct WindowSource {
    cv::Mat image;
    RTC::OGMapConfig config;
  };

  // The held image and the configuration that belongs to it, refreshed with the current scale.
  WindowSource BeginWindow();

  MapSettingsReader currentSettings;
  cv::Mat mapImage;
  RTC::OGMapConfig config;
  RTC::Time stamp;
  std::mutex stateLock;
};

}  // namespace atlas
