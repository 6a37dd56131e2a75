// The façade's value types: vector arithmetic written here, collisions and colour conversions
// handed to the engine.
#include <cmath>

#include "facade/zel.h"

namespace zel {

const Color Color::white(1.0f, 1.0f, 1.0f, 1.0f);
const Color Color::black(0.0f, 0.0f, 0.0f, 1.0f);

Vector2& Vector2::operator+=(const Vector2& o) {
  x += o.x;
  y += o.y;
  return *this;
}

Vector2& Vector2::operator-=(const Vector2& o) {
  x -= o.x;
  y -= o.y;
  return *this;
}

Vector2& Vector2::operator*=(float s) {
  x *= s;
  y *= s;
  return *this;
}

Vector2 Vector2::operator/(float s) const {
  Vector2 v(*this);
  v /= s;
  return v;
}

Vector2& Vector2::operator/=(float s) {
  x /= s;
  y /= s;
  return *this;
}

float Vector2::length() const { return std::sqrt(x * x + y * y); }

void Vector2::normalize() {
  // 1 / 0 would turn the zero vector into NaNs; it has no direction to keep, so it stays put.
  float len = length();
  if (len == 0.0f) return;
  float inv = 1.0f / len;
  x *= inv;
  y *= inv;
}

Vector2 Vector2::normalized() const {
  Vector2 v(*this);
  v.normalize();
  return v;
}

bool RectF::collideCircle(const Vector2& center, float radius) const {
  ::RectF r = rectf(left, top, right, bottom);
  ::Vector2 c = vec2(center.x, center.y);
  return rectf_circle_collision(&r, &c, radius);
}

bool RectF::collidePoint(const Vector2& point) const {
  ::RectF r = rectf(left, top, right, bottom);
  ::Vector2 p = vec2(point.x, point.y);
  return rectf_contains_point(&r, &p);
}

namespace {
uint32_t _to_byte(float component) {
  return static_cast<uint32_t>(clamp(0.0f, 1.0f, component) * 255.0f);
}
}  // namespace

Color::Color(float r, float g, float b, float a)
    : value(_to_byte(r) | _to_byte(g) << 8 | _to_byte(b) << 16 | _to_byte(a) << 24) {}

void Color::toRgba(float& r, float& g, float& b, float& a) const {
  r = static_cast<float>(value & 0xFFu) / 255.0f;
  g = static_cast<float>((value >> 8) & 0xFFu) / 255.0f;
  b = static_cast<float>((value >> 16) & 0xFFu) / 255.0f;
  a = static_cast<float>((value >> 24) & 0xFFu) / 255.0f;
}

void Color::toHsva(float& h, float& s, float& v, float& a) const {
  Hsva hsva = rgb_to_hsv(value);
  h = hsva.h;
  s = hsva.s;
  v = hsva.v;
  a = hsva.a;
}

Color Color::hsv(float h, float s, float v, float a) { return Color(hsv_to_rgb(h, s, v, a)); }

Color Color::lerp(const Color& a, const Color& b, float t) {
  return Color(color_lerp(a.value, b.value, t));
}

}  // namespace zel
