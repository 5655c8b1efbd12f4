// AbsoluteMapServiceSVC_impl: serves the map named by the component's `MapData` as an
// occupancy grid over Zirn::AbsoluteMapService.
//
// The configuration request reloads the map with LoadMap and keeps its `windowGrey`; map requests cut windows from the image that the
// last configuration request loaded. Map replies carry the servant's construction time.
//
// Concurrency: `stateLock` guards `mapImage` and `config`; a map request takes a reference to the
// held image under it and fills its reply from that reference without the lock, so a reload never
// frees pixels that a reply is still reading. The component's `MapData` and `InputMapScale` are
// read under `configurationLock`, the lock the component holds while the runtime writes them.
#pragma once

#include <mutex>
#include <string>

#include <opencv2/core.hpp>

#include "Zirn.hh"

namespace atlas {

class AbsoluteMapServiceSVC_impl : public virtual POA_Zirn::AbsoluteMapService,
                                   public virtual PortableServer::RefCountServantBase {
 public:
  AbsoluteMapServiceSVC_impl(const std::string* mapFile, const double* mapScale, std::mutex* configurationLock);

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

  struct MapSettings {
    std::string file;
    double scale;
  };

  // The component's `MapData` and `InputMapScale`, read together under the configuration lock.
  MapSettings CurrentSettings() const;
  double CurrentScale() const;
  // The held image and the configuration that belongs to it, refreshed with the current scale.
  WindowSource BeginWindow();

  const std::string* mapFile;
  cv::Mat mapImage;
  const double* mapScale;
  RTC::OGMapConfig config;
  RTC::Time stamp;
  std::mutex* configurationLock;
  std::mutex stateLock;
};

}  // namespace atlas
