// AbsoluteMapServiceSVC_impl: serves the map named by the component's `MapData` as an
// occupancy grid over Zirn::AbsoluteMapService.
//
// The configuration request reloads the map through a MapStore (decoded again only when its
// files changed) and answers its size; map requests cut windows from the map that the last
// configuration request loaded. A map that cannot be read, `MapData` "" among them ("no map file
// given"), is answered as no image: width and height 0, as the windows then say too. The
// servant prints nothing; it hands the problem, one line naming the file and the reason, to the
// reporter the component gives.
//
// Scale: a map YAML's `resolution`, or for a plain image the current `InputMapScale`, in every
// reply. The origin of the configuration reply is always (0, 0, 0): windows are placed in the
// image's own frame (x right, y down from its top-left corner, in metres), which peers rely on,
// so a map YAML's `origin` is not reported. A window reply carries the whole image's
// configuration with the window's origin in it. Map replies carry the servant's construction time.
//
// Memory: window replies being built or sent at once hold at most the reply budget
// (ReplyBudget: 512 MiB and waits of at most 10 s unless the constructor is given other limits);
// a window over the whole budget raises CORBA::IMP_LIMIT at once, one that waited in vain
// CORBA::NO_RESOURCES (minor codes in reply_size.h).
//
// Concurrency: every operation runs on ORB threads. The settings reader and the reporter are
// called on them too, the reporter possibly from several threads at once.
//
//   AbsoluteMapServiceSVC_impl service([this] { return MapSettings{mapData, inputMapScale}; },
//                                      [](const std::string& problem) { std::cerr << problem << "\n"; });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Zirn.hh"
#include "services/map_store.h"
#include "services/reply_budget.h"

namespace atlas {

// The map file, its scale in metres per pixel and the most pixels its image may have, as
// configured now.
struct MapSettings {
  std::string file;
  double scale = 0.0;
  std::uint64_t maxPixels = MapLoadOptions{}.maxPixels;
};

// Answers the current settings; called on ORB threads, so it must be safe against the
// component's configuration changing at the same time.
using MapSettingsReader = std::function<MapSettings()>;

// Told why a configuration request found no map: one line naming the file and the reason.
using MapProblemReporter = std::function<void(const std::string& problem)>;

class AbsoluteMapServiceSVC_impl : public virtual POA_Zirn::AbsoluteMapService,
                                   public virtual PortableServer::RefCountServantBase {
 public:
  explicit AbsoluteMapServiceSVC_impl(MapSettingsReader settingsReader, MapProblemReporter problemReporter = {},
                                      ReplyBudgetLimits limits = {});

  RTC::OGMapConfig getAbsoluteOGMapConfig() override;
  Zirn::TimedAbsoluteOGMapData* getAbsoluteOGMap(CORBA::Double originX, CORBA::Double originY, CORBA::ULong columns,
                                                 CORBA::ULong rows) override;
  Zirn::TimedFloatAbsoluteOGMapData* getFloatAbsoluteOGMap(CORBA::Double originX, CORBA::Double originY,
                                                           CORBA::ULong columns, CORBA::ULong rows) override;

  // omniORB's entry for a request from a peer: it runs the operation, then marshals, sends and
  // frees the reply. Wrapped in a ReplySendScope so that a window's share of the reply budget
  // is given back only once its reply has left.
  CORBA::Boolean _dispatch(omniCallHandle& handle) override;

 private:
  struct WindowSource {
    std::shared_ptr<const ServedMap> map;  // null when none is held
    RTC::OGMapConfig config;
  };

  // The held map and the configuration that belongs to it, with the current scale.
  WindowSource BeginWindow();

  MapSettingsReader currentSettings;
  MapProblemReporter reportProblem;
  MapStore store;
  ReplyBudget budget;
  RTC::Time stamp;
};

}  // namespace atlas
