// Shapes built from the batcher's lines and rotated sprites, and point-set transforms.
#include <cmath>
#include <cstdint>

#include <quarn/gfx_utils.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

namespace quarn {

namespace {

// Single-precision constants, so every circle lands on the same float vertices (doubling a
// float is exact: 2 pi is 6.2831855f).
constexpr float kTwoPi = 2.0f * GEOM_PI;
constexpr uint32_t kCircleSegments = 13;
// Half the span of a point marker's diagonals.
constexpr float kPointHalfSize = 5.0f;

}  // namespace

void gfx_transform(Vector2* points, uint32_t count, const Vector2* translation, float angle,
                   float scale) {
  if (count == 0) return;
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
  RectF src;
  if (source) {
    src = *source;
  } else {
    uint32_t width = 0, height = 0;
    tex_size(tex, &width, &height);
    // Only a handle that names no texture has no pixels; tex_size has warned about it once.
    if (width == 0) return;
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

void gfx_draw_circle(uint32_t layer, const Vector2* center, float radius, Color color) {
  gfx_draw_circle_ex(layer, center, radius, color, kCircleSegments);
}

void gfx_draw_poly(uint32_t layer, const Vector2* points, uint32_t count, Color color) {
  // Without a point there is no closing line to draw.
  if (count == 0) return;
  for (uint32_t i = 1; i < count; ++i) video_draw_line(layer, &points[i - 1], &points[i], color);
  video_draw_line(layer, &points[count - 1], &points[0], color);
}

void gfx_draw_tri(uint32_t layer, const Triangle* triangle, Color color) {
  Vector2 corners[3] = {triangle->p1, triangle->p2, triangle->p3};
  gfx_draw_poly(layer, corners, 3, color);
}

void gfx_draw_rect(uint32_t layer, const RectF* rect, Color color) {
  Vector2 corners[4] = {vec2(rect->left, rect->top), vec2(rect->right, rect->top),
                        vec2(rect->right, rect->bottom), vec2(rect->left, rect->bottom)};
  gfx_draw_poly(layer, corners, 4, color);
}

void gfx_draw_point(uint32_t layer, const Vector2* point, Color color) {
  const float d = kPointHalfSize;
  Vector2 a = vec2(point->x - d, point->y - d);
  Vector2 b = vec2(point->x + d, point->y + d);
  Vector2 c = vec2(point->x + d, point->y - d);
  Vector2 e = vec2(point->x - d, point->y + d);
  video_draw_line(layer, &a, &b, color);
  video_draw_line(layer, &c, &e, color);
}

}  // namespace quarn
