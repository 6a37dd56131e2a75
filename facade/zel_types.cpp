// The façade's value types: vector arithmetic written here, collisions and colour conversions
// handed to the engine.
#include <zel/zel_types.h>

#include <quarn/utils.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "internal/engine_records.h"

using namespace quarn;

// The value classes hand their fields to the engine's records one by one; they keep the same
// layouts so that nothing is reordered or widened on the way.
static_assert(zel::pi == GEOM_PI, "the facade's pi is the engine's");
static_assert(std::is_standard_layout<zel::Vector2>::value, "zel::Vector2 is a plain record");
static_assert(sizeof(zel::Vector2) == sizeof(quarn::Vector2), "zel::Vector2 has the engine's size");
static_assert(offsetof(zel::Vector2, x) == offsetof(quarn::Vector2, x), "zel::Vector2::x");
static_assert(offsetof(zel::Vector2, y) == offsetof(quarn::Vector2, y), "zel::Vector2::y");
static_assert(std::is_standard_layout<zel::RectF>::value, "zel::RectF is a plain record");
static_assert(sizeof(zel::RectF) == sizeof(quarn::RectF), "zel::RectF has the engine's size");
static_assert(offsetof(zel::RectF, left) == offsetof(quarn::RectF, left), "zel::RectF::left");
static_assert(offsetof(zel::RectF, top) == offsetof(quarn::RectF, top), "zel::RectF::top");
static_assert(offsetof(zel::RectF, right) == offsetof(quarn::RectF, right), "zel::RectF::right");
static_assert(offsetof(zel::RectF, bottom) == offsetof(quarn::RectF, bottom), "zel::RectF::bottom");
static_assert(std::is_standard_layout<zel::Color>::value, "zel::Color is a plain record");
static_assert(sizeof(zel::Color) == sizeof(quarn::Color), "zel::Color is one packed value");
static_assert(std::is_same<decltype(zel::Color::value), quarn::Color>::value,
              "zel::Color holds the engine's packed colour");
// The façade cannot name the engine's constant in its header; it writes the same float.
static_assert(zel::pi == GEOM_PI, "zel::pi is the engine's pi");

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
  quarn::RectF r = engine_records::rect(*this);
  quarn::Vector2 c = engine_records::vec(center);
  return rectf_circle_collision(&r, &c, radius);
}

bool RectF::collidePoint(const Vector2& point) const {
  quarn::RectF r = engine_records::rect(*this);
  quarn::Vector2 p = engine_records::vec(point);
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
