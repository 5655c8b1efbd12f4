// GeoPlacement: where the GeoJSON's coordinates are written. The scene is in the map frame
// (metres, y up from the map image's bottom-left corner); a placement may move it into a world
// frame (a map YAML's origin) and, given the geographic position of that frame's origin, on
// into WGS84 longitude and latitude, as RFC 7946 wants them and map tools read them.
//
// The geographic step is a local tangent plane: metres east and north become degrees by the
// lengths of one degree of latitude and longitude on the WGS84 ellipsoid at the origin, which
// over a building (a few hundred metres) errs by far less than a map pixel.
//
//   GeoPlacement placement;
//   ParseGeoOrigin("48.137,11.575,90", *(placement.geographic = GeoOrigin{}));
//   const Vec2 lonLat = Placed(placement, Vec2(10.0, 5.0));
#pragma once

#include <optional>
#include <string>

#include "geometry/vec2.h"

namespace atlas {

struct GeoOrigin {
  double latitude = 0.0;   // degrees, -90 to 90
  double longitude = 0.0;  // degrees, -180 to 180
  double heading = 90.0;   // compass bearing of the frame's x axis, degrees clockwise from north (90: x east)
};

struct GeoPlacement {
  // The map frame's pose in the written frame: a point p lies at origin + R(yaw) p.
  double originX = 0.0;
  double originY = 0.0;
  double yaw = 0.0;                     // radians, counter-clockwise
  bool worldFrame = false;              // the written frame is a map YAML's world frame, not the map frame
  std::optional<GeoOrigin> geographic;  // the written frame's origin on the earth; none: metres
};

// A scene point where the placement writes it: [x, y] in metres, or [longitude, latitude].
[[nodiscard]] Vec2 Placed(const GeoPlacement& placement, const Vec2& point);

// Reads "LAT,LON" or "LAT,LON,HEADING" (finite numbers, latitude -89.9 to 89.9, longitude -180
// to 180, heading -360 to 360); false for anything else.
[[nodiscard]] bool ParseGeoOrigin(const std::string& text, GeoOrigin& origin);

}  // namespace atlas
