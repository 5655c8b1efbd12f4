#include "view/geo_placement.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace atlas {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Metres of one degree of latitude and of longitude at latitude `phi` on the WGS84 ellipsoid.
double MetresPerDegreeLatitude(double phi) {
  return 111132.954 - 559.822 * std::cos(2.0 * phi) + 1.175 * std::cos(4.0 * phi);
}
double MetresPerDegreeLongitude(double phi) {
  return 111412.84 * std::cos(phi) - 93.5 * std::cos(3.0 * phi) + 0.118 * std::cos(5.0 * phi);
}

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

}  // namespace

Vec2 Placed(const GeoPlacement& placement, const Vec2& point) {
  const double c = std::cos(placement.yaw);
  const double s = std::sin(placement.yaw);
  const Vec2 frame(placement.originX + c * point.x - s * point.y, placement.originY + s * point.x + c * point.y);
  if (!placement.geographic) return frame;
  const GeoOrigin& origin = *placement.geographic;
  const double bearing = Radians(origin.heading);
  // The x axis points along the bearing, the y axis a quarter turn counter-clockwise of it.
  const double east = frame.x * std::sin(bearing) - frame.y * std::cos(bearing);
  const double north = frame.x * std::cos(bearing) + frame.y * std::sin(bearing);
  const double phi = Radians(origin.latitude);
  return Vec2(origin.longitude + east / MetresPerDegreeLongitude(phi),
              origin.latitude + north / MetresPerDegreeLatitude(phi));
}

bool ParseGeoOrigin(const std::string& text, GeoOrigin& origin) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    parts.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return false;
  GeoOrigin read;
  if (!ParseNumber(parts[0], read.latitude) || !ParseNumber(parts[1], read.longitude)) return false;
  if (parts.size() == 3 && !ParseNumber(parts[2], read.heading)) return false;
  // Nearer the poles a degree of longitude shrinks towards nothing, and the plane fails.
  if (std::fabs(read.latitude) > 89.9 || std::fabs(read.longitude) > 180.0 || std::fabs(read.heading) > 360.0)
    return false;
  origin = read;
  return true;
}

}  // namespace atlas
