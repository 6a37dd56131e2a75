/// @defgroup gfx_utils gfx_utils
/// @brief Software image operations (sampling, blending, blitting, halving, blurring RGBA
/// images in memory) and shapes built from the batcher's primitives (centred sprites, outlines
/// of circles, polygons, triangles, rectangles and point markers, point-set transforms).
///
/// @code
/// Color* half = gfx_downscale(pixels, 256, 128);  // 128 x 64, tracked: release with mem_free
/// gfx_blur(half, 128, 64);
/// Vector2 c = vec2(240, 132);
/// gfx_draw_circle(3, &c, 40, 0xFF00FF00);         // 13 green lines in layer 3
/// gfx_draw_textured_rect(sheet, 1, nullptr, &c, 0.5f, 2.0f, 0xFFFFFFFF);
/// @endcode
///
/// Ownership: images passed in belong to the caller; gfx_downscale hands out a new tracked image
/// that the caller releases with mem_free. Shape functions copy their arguments into the batcher.
/// Failure: an image too large for the tracked allocator makes gfx_downscale return null (saying
/// why in a Refusal) and gfx_blur leave the image as it is; a full layer is fatal in the
/// batcher. Image functions touch only the buffers given (and their own scratch), so they may
/// run on any thread; shape functions belong to the frame-loop thread.
/// @{
#pragma once

#include <cstdint>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

/// @}

namespace quarn {

/// @addtogroup gfx_utils
/// @{

// ---- Images -----------------------------------------------------------------------------------
/// @}
/// @addtogroup gfx_utils
/// ### Images
/// An image is width x height packed colours, row-major, top row first, rows without gaps; in
/// memory each pixel is the bytes red, green, blue, alpha.
/// @{

/// The pixel at (x, y), both clamped into the image (edges repeat). An image without pixels
/// (a size of 0 or less) samples as 0.
Color gfx_sample_img(const Color* img, int32_t width, int32_t height, int32_t x, int32_t y);
/// `src` over `dest` by the source's alpha; the result keeps the source's alpha.
Color gfx_blend(Color dest, Color src);
/// Blends all of `src` onto `dest` with its top-left pixel at (x, y), clipped to `dest`.
void gfx_blit(Color* dest, uint32_t dest_width, uint32_t dest_height, const Color* src,
              uint32_t src_width, uint32_t src_height, int32_t x, int32_t y);
/// A new (width / 2) x (height / 2) image, each pixel the average of a 2 x 2 block (odd last
/// rows and columns are dropped). Null if its size does not fit the tracked allocator, with the
/// reason in `why` (may be null).
Color* gfx_downscale(const Color* img, uint32_t width, uint32_t height, Refusal* why = nullptr);
/// Separable 7-tap Gaussian blur in place, integer arithmetic, edges repeated.
void gfx_blur(Color* img, int32_t width, int32_t height);

// ---- Shapes -----------------------------------------------------------------------------------
/// @}
/// @addtogroup gfx_utils
/// ### Shapes
/// Coordinates are virtual units; every shape is queued in `layer` like any batcher call.
/// @{

/// Three corners, in order.
struct Triangle {
  /// @var p1
  /// The first corner.
  /// @var p2
  /// The second corner.
  /// @var p3
  /// The third corner.
  Vector2 p1, p2, p3;
};

/// Scales `count` points by `scale`, rotates them by `angle` radians about the origin (positive
/// turns clockwise on screen) and moves them by `translation`, in place.
void gfx_transform(Vector2* points, uint32_t count, const Vector2* translation, float angle,
                   float scale);
/// A sprite centred on `center`: `source` in texture pixels (null: the whole texture) drawn at
/// its size times `scale`, turned by `rotation` radians about its centre. A handle that names
/// no loaded texture logs "gfx_draw_textured_rect: invalid texture handle %u" once and draws
/// nothing.
void gfx_draw_textured_rect(TexHandle tex, uint32_t layer, const RectF* source,
                            const Vector2* center, float rotation, float scale, Color tint);
/// Outline of `segments` lines starting at angle 0 (right of the centre); 0 segments draw nothing.
void gfx_draw_circle_ex(uint32_t layer, const Vector2* center, float radius, Color color,
                        uint32_t segments);
/// gfx_draw_circle_ex with 13 segments.
void gfx_draw_circle(uint32_t layer, const Vector2* center, float radius, Color color);
/// Closed outline through `count` points: count lines, the last one back to the first. A count
/// of 0 draws nothing; one point gives one zero-length line.
void gfx_draw_poly(uint32_t layer, const Vector2* points, uint32_t count, Color color);
/// Outline of the triangle: gfx_draw_poly over its three corners (p1 to p2, p2 to p3, p3 to p1).
void gfx_draw_tri(uint32_t layer, const Triangle* triangle, Color color);
/// Four lines: top, right, bottom, left edge, clockwise from the top-left corner.
void gfx_draw_rect(uint32_t layer, const RectF* rect, Color color);
/// A diagonal cross 10 units wide and high centred on the point.
void gfx_draw_point(uint32_t layer, const Vector2* point, Color color);

/// @}
}  // namespace quarn
