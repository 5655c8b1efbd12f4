// Vec2: a point or vector of the map plane, in metres.
//
// A plain value with exact equality (no tolerance); the decomposition applies its own
// tolerances where it needs them.
#pragma once

namespace atlas {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  Vec2() = default;
  Vec2(double xValue, double yValue) : x(xValue), y(yValue) {}

  double Length() const;
  // Divides by the length unless it is exactly 0: a zero vector stays (0, 0).
  void Normalise();
  double Dot(double ax, double ay) const { return x * ax + y * ay; }
  void Set(double newX, double newY) {
    x = newX;
    y = newY;
  }

  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(double f) {
    x *= f;
    y *= f;
    return *this;
  }
  Vec2& operator/=(double f) {
    x /= f;
    y /= f;
    return *this;
  }
};

inline Vec2 operator+(Vec2 a, const Vec2& b) { return a += b; }
inline Vec2 operator-(Vec2 a, const Vec2& b) { return a -= b; }
inline Vec2 operator*(Vec2 a, double f) { return a *= f; }
inline Vec2 operator/(Vec2 a, double f) { return a /= f; }
inline Vec2 operator-(const Vec2& a) { return Vec2(-a.x, -a.y); }
inline bool operator==(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vec2& a, const Vec2& b) { return !(a == b); }

}  // namespace atlas
