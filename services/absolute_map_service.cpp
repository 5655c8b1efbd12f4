#include "services/absolute_map_service.h"

#include <memory>
#include <utility>

#include "services/map_window.h"
#include "services/reply_size.h"
#include "services/reply_stamp.h"
#include "vectorize/map_loader.h"

namespace atlas {

namespace {

template <typename Reply, typename Cell>
Reply* MakeWindowReply(const cv::Mat& image, const RTC::OGMapConfig& config, const RTC::Time& stamp,
                       const MapWindow& window, double scale, Cell outsideValue, const CellTable<Cell>& table) {
  const CORBA::ULong count = CheckedCellCount(window.columns, window.rows, sizeof(Cell));
  std::unique_ptr<Reply> reply(new Reply);
  reply->tm = stamp;
  reply->mapconfig = config;
  reply->mapconfig.origin.position.x = window.originX;
  reply->mapconfig.origin.position.y = window.originY;
  reply->cells.length(count);
  if (count > 0) FillWindowCells(image, window, scale, table, outsideValue, reply->cells.get_buffer());
  return reply.release();
}

// The grey levels the windows are cut from; empty when the map cannot be read, as the reply then
// says with its size 0. Nothing may escape a CORBA operation.
cv::Mat LoadedWindowGrey(const std::string& file) {
  try {
    return LoadMap(file).windowGrey;
  } catch (const std::exception&) {
    return cv::Mat();
  }
}

}  // namespace

AbsoluteMapServiceSVC_impl::AbsoluteMapServiceSVC_impl(MapSettingsReader currentSettings)
    : currentSettings(std::move(currentSettings)) {
  config.xScale = 0.0;
  config.yScale = 0.0;
  config.width = 0;
  config.height = 0;
  config.origin.position.x = 0.0;
  config.origin.position.y = 0.0;
  config.origin.heading = 0.0;
  const ReplyStamp now = StampNow();
  stamp.sec = now.sec;
  stamp.nsec = now.nsec;
}

RTC::OGMapConfig AbsoluteMapServiceSVC_impl::getAbsoluteOGMapConfig() {
  const MapSettings settings = currentSettings();
  // Decoding happens outside the lock so that map requests are not held up by a slow file.
  const cv::Mat loaded = LoadedWindowGrey(settings.file);
  std::lock_guard<std::mutex> guard(stateLock);
  config.xScale = settings.scale;
  config.yScale = settings.scale;
  mapImage = loaded;
  if (!mapImage.empty()) {
    config.width = static_cast<CORBA::ULong>(mapImage.cols);
    config.height = static_cast<CORBA::ULong>(mapImage.rows);
    config.origin.position.x = 0.0;
    config.origin.position.y = 0.0;
    config.origin.heading = 0.0;
  }
  return config;
}

AbsoluteMapServiceSVC_impl::WindowSource AbsoluteMapServiceSVC_impl::BeginWindow() {
  const double scale = currentSettings().scale;
  std::lock_guard<std::mutex> guard(stateLock);
  config.width = static_cast<CORBA::ULong>(mapImage.cols);
  config.height = static_cast<CORBA::ULong>(mapImage.rows);
  config.xScale = scale;
  config.yScale = scale;
  return WindowSource{mapImage, config};
}

Zirn::TimedAbsoluteOGMapData* AbsoluteMapServiceSVC_impl::getAbsoluteOGMap(CORBA::Double originX, CORBA::Double originY,
                                                                           CORBA::ULong columns, CORBA::ULong rows) {
  const WindowSource source = BeginWindow();
  return MakeWindowReply<Zirn::TimedAbsoluteOGMapData, CORBA::Octet>(source.image, source.config, stamp,
                                                                     MapWindow{originX, originY, columns, rows},
                                                                     source.config.xScale, kOutsideOctet, kOctetCells);
}

Zirn::TimedFloatAbsoluteOGMapData* AbsoluteMapServiceSVC_impl::getFloatAbsoluteOGMap(CORBA::Double originX,
                                                                                     CORBA::Double originY,
                                                                                     CORBA::ULong columns,
                                                                                     CORBA::ULong rows) {
  const WindowSource source = BeginWindow();
  return MakeWindowReply<Zirn::TimedFloatAbsoluteOGMapData, CORBA::Float>(
      source.image, source.config, stamp, MapWindow{originX, originY, columns, rows}, source.config.xScale,
      kOutsideFloat, kFloatCells);
}

}  // namespace atlas
