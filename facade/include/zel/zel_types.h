/// @defgroup zel_types zel_types
/// @ingroup zel
/// @brief The façade's small value classes: Vector2 (a point or direction), RectF (a
/// rectangle by its edges) and Color (a packed RGBA colour), plus the constant pi.
///
/// @code
/// zel::Vector2 v = zel::Vector2(3, 4) * 2.0f;           // (6, 8), length 10
/// zel::RectF cell(24, 0, 48, 24);                       // width and height 24
/// zel::Color half = zel::Color::lerp(zel::Color(), zel::Color::white, 0.5f);
/// @endcode
///
/// The three have the memory layouts of the engine's own records, so the façade hands them to the
/// engine field by field. They own nothing; nothing here fails.
/// @{
#pragma once

#include <cstdint>

namespace zel {

/// π as a 32-bit float.
constexpr float pi = 3.1415927f;

class Vector2 {
 public:
  float x, y;

  Vector2() : x(0.0f), y(0.0f) {}
  Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2(const Vector2& o) = default;
  Vector2& operator=(const Vector2& o) = default;

  Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
  Vector2& operator+=(const Vector2& o);
  Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
  Vector2& operator-=(const Vector2& o);
  Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
  Vector2& operator*=(float s);
  Vector2 operator/(float s) const;
  Vector2& operator/=(float s);
  Vector2 operator-() const { return Vector2(-x, -y); }

  static float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  float lengthSquared() const { return x * x + y * y; }
  float length() const;
  /// Scales to length 1; the zero vector has no direction and is left unchanged.
  void normalize();
  Vector2 normalized() const;

  float* getPtr() { return &x; }
  const float* getConstPtr() const { return &x; }
};

class RectF {
 public:
  float left, top, right, bottom;

  RectF() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
  RectF(float left_, float top_, float right_, float bottom_)
      : left(left_), top(top_), right(right_), bottom(bottom_) {}
  RectF(const RectF& o) = default;
  RectF& operator=(const RectF& o) = default;

  float width() const { return right - left; }
  float height() const { return bottom - top; }
  /// True when the circle reaches the outline (a circle wholly inside touches nothing).
  bool collideCircle(const Vector2& center, float radius) const;
  /// Edges inclusive.
  bool collidePoint(const Vector2& point) const;
};

/// Packed 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
class Color {
 public:
  uint32_t value;

  static const Color white;  ///< opaque white, 0xFFFFFFFF
  static const Color black;  ///< opaque black, 0xFF000000

  Color() : value(0) {}
  Color(const Color& o) = default;
  Color& operator=(const Color& o) = default;
  /// Components are clamped to [0, 1] and truncated to bytes: only 1.0 gives 255.
  Color(float r, float g, float b, float a);
  /// A packed value.
  explicit Color(uint32_t packed) : value(packed) {}

  void toRgba(float& r, float& g, float& b, float& a) const;
  void toHsva(float& h, float& s, float& v, float& a) const;
  static Color hsv(float h, float s, float v, float a);
  /// a at t <= 0, b at t >= 1, a per-channel blend between.
  static Color lerp(const Color& a, const Color& b, float t);
};

}  // namespace zel
/// @}
