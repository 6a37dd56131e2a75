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

/// A point or a direction: two 32-bit floats, in virtual units when it places something on the
/// screen. Passed by value or by constant reference.
class Vector2 {
 public:
  /// @var x
  /// Horizontal coordinate, growing to the right.
  /// @var y
  /// Vertical coordinate, growing downwards on the screen.
  float x, y;

  /// (0, 0).
  Vector2() : x(0.0f), y(0.0f) {}
  /// (x_, y_).
  Vector2(float x_, float y_) : x(x_), y(y_) {}
  /// A copy of both fields.
  Vector2(const Vector2& o) = default;
  /// Copies both fields; returns this vector.
  Vector2& operator=(const Vector2& o) = default;

  /// (x + o.x, y + o.y).
  Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
  /// Adds o to this vector; returns it.
  Vector2& operator+=(const Vector2& o);
  /// (x - o.x, y - o.y).
  Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
  /// Subtracts o from this vector; returns it.
  Vector2& operator-=(const Vector2& o);
  /// (x * s, y * s).
  Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
  /// Multiplies both fields by s; returns this vector.
  Vector2& operator*=(float s);
  /// (x / s, y / s); a division by 0 gives what float division gives (infinities or NaN).
  Vector2 operator/(float s) const;
  /// Divides both fields by s; returns this vector.
  Vector2& operator/=(float s);
  /// (-x, -y).
  Vector2 operator-() const { return Vector2(-x, -y); }

  /// The dot product a.x * b.x + a.y * b.y.
  static float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  /// x * x + y * y: for comparing lengths without a square root.
  float lengthSquared() const { return x * x + y * y; }
  /// The length, the square root of x * x + y * y.
  float length() const;
  /// Scales to length 1; the zero vector has no direction and is left unchanged.
  void normalize();
  /// A copy scaled to length 1, as normalize() scales it.
  Vector2 normalized() const;

  /// The two floats as an array: x, then y.
  float* getPtr() { return &x; }
  /// The two floats as a read-only array: x, then y.
  const float* getConstPtr() const { return &x; }
};

/// A rectangle by its edges, four 32-bit floats: left/top is the corner with the smaller
/// coordinates. Nothing keeps right >= left or bottom >= top.
class RectF {
 public:
  /// @var left
  /// The smaller x: the left edge on the screen.
  /// @var top
  /// The smaller y: the top edge on the screen.
  /// @var right
  /// The larger x: the right edge.
  /// @var bottom
  /// The larger y: the bottom edge.
  float left, top, right, bottom;

  /// (0, 0, 0, 0).
  RectF() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
  /// The rectangle with these edges, taken as given.
  RectF(float left_, float top_, float right_, float bottom_)
      : left(left_), top(top_), right(right_), bottom(bottom_) {}
  /// A copy of the four fields.
  RectF(const RectF& o) = default;
  /// Copies the four fields; returns this rectangle.
  RectF& operator=(const RectF& o) = default;

  /// right - left; negative when the edges are swapped.
  float width() const { return right - left; }
  /// bottom - top; negative when the edges are swapped.
  float height() const { return bottom - top; }
  /// True when the circle reaches the outline (a circle wholly inside touches nothing).
  bool collideCircle(const Vector2& center, float radius) const;
  /// Edges inclusive.
  bool collidePoint(const Vector2& point) const;
};

/// Packed 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
class Color {
 public:
  uint32_t value;  ///< the packed colour, 0xAABBGGRR

  static const Color white;  ///< opaque white, 0xFFFFFFFF
  static const Color black;  ///< opaque black, 0xFF000000

  /// 0: transparent black.
  Color() : value(0) {}
  /// A copy of the packed value.
  Color(const Color& o) = default;
  /// Copies the packed value; returns this colour.
  Color& operator=(const Color& o) = default;
  /// Components are clamped to [0, 1] and truncated to bytes: only 1.0 gives 255.
  Color(float r, float g, float b, float a);
  /// A packed value.
  explicit Color(uint32_t packed) : value(packed) {}

  /// Each channel's byte divided by 255, in [0, 1].
  void toRgba(float& r, float& g, float& b, float& a) const;
  /// Hue in turns (0 red, 1/3 green, 2/3 blue), saturation, value (the brightest channel) and
  /// alpha, each in [0, 1]. Black and the greys have hue 0 and saturation 0.
  void toHsva(float& h, float& s, float& v, float& a) const;
  /// The colour of a hue in turns, a saturation, a value and an alpha, all expected in [0, 1];
  /// channels are truncated to bytes. Saturation 0 ignores the hue; a hue from 1 up to 7/6
  /// wraps to red, one just below 0 or from 7/6 on gives 0x00FFFFFF.
  static Color hsv(float h, float s, float v, float a);
  /// a at t <= 0, b at t >= 1, a per-channel blend between.
  static Color lerp(const Color& a, const Color& b, float t);
};

}  // namespace zel
/// @}
