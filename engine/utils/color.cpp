// Packed colours (0xAABBGGRR) and their conversions to and from hue/saturation/value.
#include <cmath>

#include <quarn/utils.h>

namespace quarn {

namespace {
// Truncates towards zero and keeps the low 8 bits; values no integer can hold give 0 rather
// than an undefined conversion.
uint32_t _low_byte(float x) {
  if (!(std::fabs(x) < 9.0e18f)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(x)) & 0xFFu;
}

// Float channel to byte (inputs are not clamped: 0.5 gives 127, only 1.0 gives 255).
uint32_t _to_byte(float f) { return _low_byte(f * 255.0f); }

uint32_t _channel(Color c, int shift) { return (c >> shift) & 0xFFu; }

Color _pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}
}  // namespace

Hsva rgb_to_hsv(Color c) {
  float r = _channel(c, 0) / 255.0f;
  float g = _channel(c, 8) / 255.0f;
  float b = _channel(c, 16) / 255.0f;
  float a = _channel(c, 24) / 255.0f;
  float max = std::fmax(r, std::fmax(g, b));
  float min = std::fmin(r, std::fmin(g, b));
  if (max == 0.0f) return Hsva{0.0f, 0.0f, 0.0f, a};

  float d = max - min;
  // A grey has no hue; 0 keeps the round trip exact because saturation 0 ignores it.
  float sixths = 0.0f;
  if (d > 0.0f) {
    if (max == r) {
      sixths = (g - b) / d;
    } else if (max == g) {
      sixths = (b - r) / d + 2.0f;
    } else {
      sixths = (r - g) / d + 4.0f;
    }
  }
  float h = sixths / 6.0f;
  if (h < 0.0f) h += 1.0f;
  return Hsva{h, d / max, max, a};
}

Color hsv_to_rgb(float h, float s, float v, float a) {
  uint32_t big_v = _to_byte(v);
  uint32_t big_a = _to_byte(a);
  if (s == 0.0f) return _pack(big_v, big_v, big_v, big_a);

  float sector = std::floor(h * 6.0f);
  // The sector index is a byte: a hue just below 0 becomes 255 and lands in the fallback row.
  uint32_t i = _low_byte(sector);
  float f = h * 6.0f - static_cast<float>(i);
  uint32_t p = _to_byte(v * (1.0f - s));
  uint32_t q = _to_byte(v * (1.0f - s * f));
  uint32_t t = _to_byte(v * (1.0f - s * (1.0f - f)));
  switch (i) {
    case 0: return _pack(big_v, t, p, big_a);
    case 1: return _pack(q, big_v, p, big_a);
    case 2: return _pack(p, big_v, t, big_a);
    case 3: return _pack(p, q, big_v, big_a);
    case 4: return _pack(t, p, big_v, big_a);
    case 5: return _pack(big_v, p, q, big_a);
    case 6: return _pack(big_v, t, p, big_a);  // hue 1 up to 7/6 wraps to red
    default: return 0x00FFFFFFu;
  }
}

Color color_lerp(Color c1, Color c2, float t) {
  // NaN counts as "not started": it must not reach the float-to-integer conversion below.
  if (!(t > 0.0f)) return c1;
  if (t >= 1.0f) return c2;
  int32_t w = static_cast<int32_t>(t * 255.0f);
  Color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int32_t x1 = static_cast<int32_t>(_channel(c1, shift));
    int32_t x2 = static_cast<int32_t>(_channel(c2, shift));
    // Floor division by 256 keeps the result between x1 and x2 for either direction.
    int32_t step = (x2 - x1) * w;
    int32_t floor_div = step >= 0 ? step / 256 : -((-step + 255) / 256);
    out |= static_cast<uint32_t>(x1 + floor_div) << shift;
  }
  return out;
}

}  // namespace quarn
