// Small 2D and 3D vector types for the model generator; doubles throughout so every run
// computes the same bits.
#pragma once

#include <cmath>

namespace modelgen {

constexpr double kPi = 3.14159265358979323846;

struct V2 {
  double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator-(V2 a) { return {-a.x, -a.y}; }
inline V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
inline V2 operator*(double s, V2 a) { return {a.x * s, a.y * s}; }
inline V2 operator/(V2 a, double s) { return {a.x / s, a.y / s}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
// The z part of the 3D cross product: positive when b lies counter-clockwise of a, as cross({1,
// 0}, {0, 1}) = 1, and zero when they are parallel.
inline double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline double length(V2 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back as zero instead of being divided by its length, so callers get no NaN
// from coincident points.
inline V2 normalize(V2 a) {
  double l = length(a);
  return l > 0 ? a / l : V2{0, 0};
}
// A quarter turn counter-clockwise: {1, 0} becomes {0, 1}, the left-hand side of the direction a.
inline V2 perp(V2 a) { return {-a.y, a.x}; }
inline V2 rotate(V2 a, double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c * a.x - s * a.y, s * a.x + c * a.y};
}
// t is not clamped, so values outside 0 to 1 extrapolate beyond the ends.
inline V2 lerp(V2 a, V2 b, double t) { return a + (b - a) * t; }
inline V2 polar(double radius, double radians) { return {radius * std::cos(radians), radius * std::sin(radians)}; }

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
// Keeps the same zero rule as the 2D version; opposite face normals that cancel out therefore sum
// to a zero normal.
inline V3 normalize(V3 a) {
  double l = length(a);
  return l > 0 ? a * (1.0 / l) : V3{0, 0, 0};
}

// Needs lo <= hi. A NaN fails both comparisons and passes through.
inline double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace modelgen
