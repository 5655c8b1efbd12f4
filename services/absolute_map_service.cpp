/*
 * Answers two kinds of request over one held map. A configuration request reads the current
 * settings, has the store reload the file and describes the result; a window request reads no
 * file, so a changed map shows only after the next configuration request. Window requests pin the
 * held map through BeginWindow, then MakeWindowReply reserves budget, builds the reply and ties
 * the reservation to its sending.
 */
#include "services/absolute_map_service.h"

#include <memory>
#include <new>
#include <utility>

#include "services/map_window.h"
#include "services/reply_send_scope.h"
#include "services/reply_size.h"
#include "services/reply_stamp.h"

namespace atlas {

namespace {

// The configuration of `map` (none: size 0); a map YAML's resolution, else `inputScale`. The
// origin is the image frame's own, whatever the map file says.
RTC::OGMapConfig ConfigOf(const ServedMap* map, double inputScale) {
  RTC::OGMapConfig config;
  // A plain image has resolution 0 and so falls through to the input scale: with an input scale of
  // 0.1, a YAML map at 0.05 answers 0.05 and a plain image 0.1.
  const double scale = map != nullptr && map->resolution > 0.0 ? map->resolution : inputScale;
  config.xScale = scale;
  config.yScale = scale;
  config.width = map != nullptr ? static_cast<CORBA::ULong>(map->windowGrey.cols) : 0;
  config.height = map != nullptr ? static_cast<CORBA::ULong>(map->windowGrey.rows) : 0;
  config.origin.position.x = 0.0;
  config.origin.position.y = 0.0;
  config.origin.heading = 0.0;
  return config;
}

template <typename Reply, typename Cell>
Reply* MakeWindowReply(const ServedMap* map, const RTC::OGMapConfig& config, const RTC::Time& stamp,
                       const MapWindow& window, ReplyBudget& budget, Cell outsideValue, const CellTable<Cell>& table) {
  const CORBA::ULong count = CheckedCellCount(window.columns, window.rows, sizeof(Cell));
  // Reserved before the reply is allocated, so a request that waits or is refused holds no cells
  // meanwhile. The count is widened first: 2^30 float cells are 2^32 bytes, which would wrap to 0
  // in 32 bits.
  ReplyBudget::Share share = budget.Reserve(std::uint64_t{count} * sizeof(Cell));
  try {
    std::unique_ptr<Reply> reply(new Reply);
    reply->tm = stamp;
    reply->mapconfig = config;
    reply->mapconfig.origin.position.x = window.originX;
    reply->mapconfig.origin.position.y = window.originY;
    reply->cells.length(count);
    if (count > 0) {
      const cv::Mat none;
      FillWindowCells(map != nullptr ? map->windowGrey : none, window, config.xScale, table, outsideValue,
                      reply->cells.get_buffer());
    }
    // Done while `reply` still owns its memory, so a failed allocation here frees the reply too.
    ReplySendScope::HoldUntilSent(std::make_shared<const ReplyBudget::Share>(std::move(share)));
    return reply.release();
  } catch (const std::bad_alloc&) {
    throw CORBA::NO_MEMORY(kMinorNoMemoryForReply, CORBA::COMPLETED_NO);
  }
}

}  // namespace

// The stamp is written only here, so ORB threads read it without a lock.
AbsoluteMapServiceSVC_impl::AbsoluteMapServiceSVC_impl(MapSettingsReader settingsReader,
                                                       MapProblemReporter problemReporter, ReplyBudgetLimits limits)
    : currentSettings(std::move(settingsReader)), reportProblem(std::move(problemReporter)), budget(limits) {
  const ReplyStamp now = StampNow();
  stamp.sec = now.sec;
  stamp.nsec = now.nsec;
}

CORBA::Boolean AbsoluteMapServiceSVC_impl::_dispatch(omniCallHandle& handle) {
  // The qualified name runs the generated dispatcher; a plain virtual call would re-enter this
  // override without end.
  return DispatchUntilSent(handle, [&] { return POA_Zirn::AbsoluteMapService::_dispatch(handle); });
}

RTC::OGMapConfig AbsoluteMapServiceSVC_impl::getAbsoluteOGMapConfig() {
  const MapSettings settings = currentSettings();
  MapLoadOptions limits;
  limits.maxPixels = settings.maxPixels;
  const MapStore::Outcome outcome = store.Reload(settings.file, limits);
  // A failed load leaves nothing held, so each further request tries the file again and reports
  // again. The reporter may be empty, and calling an empty std::function throws.
  if (outcome.map == nullptr && reportProblem) reportProblem(outcome.problem);
  return ConfigOf(outcome.map.get(), settings.scale);
}

AbsoluteMapServiceSVC_impl::WindowSource AbsoluteMapServiceSVC_impl::BeginWindow() {
  const double scale = currentSettings().scale;
  std::shared_ptr<const ServedMap> map = store.Current();
  const RTC::OGMapConfig config = ConfigOf(map.get(), scale);
  return WindowSource{std::move(map), config};
}

Zirn::TimedAbsoluteOGMapData* AbsoluteMapServiceSVC_impl::getAbsoluteOGMap(CORBA::Double originX, CORBA::Double originY,
                                                                           CORBA::ULong columns, CORBA::ULong rows) {
  // `source` keeps the pixels alive while the reply is filled through a raw pointer, even if a
  // reload swaps the store's map meanwhile.
  const WindowSource source = BeginWindow();
  return MakeWindowReply<Zirn::TimedAbsoluteOGMapData, CORBA::Octet>(source.map.get(), source.config, stamp,
                                                                     MapWindow{originX, originY, columns, rows}, budget,
                                                                     kOutsideOctet, kOctetCells);
}

Zirn::TimedFloatAbsoluteOGMapData* AbsoluteMapServiceSVC_impl::getFloatAbsoluteOGMap(CORBA::Double originX,
                                                                                     CORBA::Double originY,
                                                                                     CORBA::ULong columns,
                                                                                     CORBA::ULong rows) {
  const WindowSource source = BeginWindow();
  return MakeWindowReply<Zirn::TimedFloatAbsoluteOGMapData, CORBA::Float>(source.map.get(), source.config, stamp,
                                                                          MapWindow{originX, originY, columns, rows},
                                                                          budget, kOutsideFloat, kFloatCells);
}

}  // namespace atlas
