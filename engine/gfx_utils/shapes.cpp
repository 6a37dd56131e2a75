// Shapes built from the batcher's lines and rotated sprites, and point-set transforms.
#include <cmath>
#include <cstdint>

#include <quarn/gfx_utils.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "system_sdl/checks_internal.h"
#include "utils/log_internal.h"

namespace quarn {

namespace {

using utils_internal::_misuse;

// Single-precision constants, so every circle lands on the same float vertices (doubling a
// float is exact: 2 pi is 6.2831855f).
constexpr float kTwoPi = 2.0f * GEOM_PI;
constexpr uint32_t kCircleSegments = 13;
// Half the span of a point marker's diagonals.
constexpr float kPointHalfSize = 5.0f;

// A shape is checked once, by the call the program made, before any of its lines is queued: its
// points, then the window its lines need.
bool _shape_ok(const void* points, const char* what, const char* call) {
  if (!points) return _misuse(call, "null %s", what);
  return system_sdl_internal::_video_window_open() ||
         _misuse(call, "no window is open (call video_init_ex first)");
}

void _circle(uint32_t layer, const Vector2* center, float radius, Color color, uint32_t segments,
             const char* call) {
  if (!_shape_ok(center, "center", call)) return;
  if (segments == 0) return;
  float step = kTwoPi / static_cast<float>(segments);
  for (uint32_t i = 0; i < segments; ++i) {
    float a = (static_cast<float>(i) / static_cast<float>(segments)) * GEOM_PI * 2.0f;
    float b = a + step;
    Vector2 start = vec2(center->x + radius * std::cos(a), center->y + radius * std::sin(a));
    Vector2 end = vec2(center->x + radius * std::cos(b), center->y + radius * std::sin(b));
    video_draw_line(layer, &start, &end, color);
  }
}

// Points already checked.
void _poly(uint32_t layer, const Vector2* points, uint32_t count, Color color) {
  // Without a point there is no closing line to draw.
  if (count == 0) return;
  for (uint32_t i = 1; i < count; ++i) video_draw_line(layer, &points[i - 1], &points[i], color);
  video_draw_line(layer, &points[count - 1], &points[0], color);
}

}  // namespace

void gfx_transform(Vector2* points, uint32_t count, const Vector2* translation, float angle,
                   float scale) {
  if (count == 0) return;
  if (!points || !translation) {
    _misuse("gfx_transform", "null %s", points ? "translation" : "points");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) points[i] = vec2_scale(points[i], scale);
  // Sine and cosine in double precision, rounded to float once for the whole set.
  float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  for (uint32_t i = 0; i < count; ++i) {
    Vector2 p = points[i];
    points[i] = vec2(p.x * c - p.y * s, p.x * s + p.y * c);
  }
  for (uint32_t i = 0; i < count; ++i) points[i] = vec2_add(points[i], *translation);
}

void gfx_draw_textured_rect(TexHandle tex, uint32_t layer, const RectF* source,
                            const Vector2* center, float rotation, float scale, Color tint) {
  const char* call = "gfx_draw_textured_rect";
  if (!_shape_ok(center, "center", call)) return;
  // Checked here, so that the warning names this call and comes once, whether the size is read
  // for a null source or the rectangle goes on to the batcher.
  if (system_sdl_internal::_tex_serial(tex) == 0) {
    _misuse(call, "invalid texture handle %u", tex);
    return;
  }
  RectF src;
  if (source) {
    src = *source;
  } else {
    uint32_t width = 0, height = 0;
    tex_size(tex, &width, &height);
    src = rectf(0, 0, static_cast<float>(width), static_cast<float>(height));
  }
  float w = (src.right - src.left) * scale;
  float h = (src.bottom - src.top) * scale;
  RectF dest =
      rectf(center->x - 0.5f * w, center->y - 0.5f * h, center->x + 0.5f * w, center->y + 0.5f * h);
  video_draw_rect_rotated(tex, layer, &src, &dest, rotation, tint);
}

void gfx_draw_circle_ex(uint32_t layer, const Vector2* center, float radius, Color color,
                        uint32_t segments) {
  _circle(layer, center, radius, color, segments, "gfx_draw_circle_ex");
}

void gfx_draw_circle(uint32_t layer, const Vector2* center, float radius, Color color) {
  _circle(layer, center, radius, color, kCircleSegments, "gfx_draw_circle");
}

void gfx_draw_poly(uint32_t layer, const Vector2* points, uint32_t count, Color color) {
  if (count > 0 && !_shape_ok(points, "points", "gfx_draw_poly")) return;
  _poly(layer, points, count, color);
}

void gfx_draw_tri(uint32_t layer, const Triangle* triangle, Color color) {
  if (!_shape_ok(triangle, "triangle", "gfx_draw_tri")) return;
  Vector2 corners[3] = {triangle->p1, triangle->p2, triangle->p3};
  _poly(layer, corners, 3, color);
}

void gfx_draw_rect(uint32_t layer, const RectF* rect, Color color) {
  if (!_shape_ok(rect, "rect", "gfx_draw_rect")) return;
  Vector2 corners[4] = {vec2(rect->left, rect->top), vec2(rect->right, rect->top),
                        vec2(rect->right, rect->bottom), vec2(rect->left, rect->bottom)};
  _poly(layer, corners, 4, color);
}

void gfx_draw_point(uint32_t layer, const Vector2* point, Color color) {
  if (!_shape_ok(point, "point", "gfx_draw_point")) return;
  const float d = kPointHalfSize;
  Vector2 a = vec2(point->x - d, point->y - d);
  Vector2 b = vec2(point->x + d, point->y + d);
  Vector2 c = vec2(point->x + d, point->y - d);
  Vector2 e = vec2(point->x - d, point->y + d);
  video_draw_line(layer, &a, &b, color);
  video_draw_line(layer, &c, &e, color);
}

}  // namespace quarn
