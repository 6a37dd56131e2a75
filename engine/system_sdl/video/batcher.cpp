// Deferred drawing: draw calls append records to 16 layers; video_present sorts each layer's
// rectangles by texture, submits everything in immediate mode and empties the layers.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cmath>
#include <cstring>
#include <utility>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include "system_sdl/checks_internal.h"
#include "system_sdl/texture/texture_internal.h"
#include "system_sdl/video/video_internal.h"
#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

bool draw_gfx_debug = false;

using namespace system_sdl_internal;
using utils_internal::_misuse;

namespace {

constexpr uint32_t kRadixDigits = 256;
// No handle reaches this value, so the first rectangle of a frame always binds.
constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

// The draw calls queued per layer, the sort's scratch space, the statistics of the latest
// present and the draw hook.
struct BatcherState {
  TexturedRect rect_buckets[VIDEO_LAYERS][VIDEO_MAX_RECTS_PER_LAYER];
  uint32_t rect_buckets_sizes[VIDEO_LAYERS];
  ColoredLine line_buckets[VIDEO_LAYERS][VIDEO_MAX_LINES_PER_LAYER];
  uint32_t line_buckets_sizes[VIDEO_LAYERS];
  TexturedRect sort_scratch[VIDEO_MAX_RECTS_PER_LAYER];
  VideoStats v_stats;
  VideoDrawHook draw_hook;
  void* draw_hook_user;
};
BatcherState g_batcher;

// A layer of 16 or more would index past the buckets.
void _check_layer(uint32_t layer) {
  if (layer >= VIDEO_LAYERS) LOG_ERROR("Invalid layer %u", layer);
}

// Drawing needs the window: its GL context, and a present to take the queued records.
bool _window_ok(const char* call) {
  return _video_window_open() || _misuse(call, "no window is open (call video_init_ex first)");
}

void _radix_pass_rect(const TexturedRect* from, TexturedRect* to, uint32_t count, uint32_t byte) {
  uint32_t offset[kRadixDigits] = {};
  const uint32_t shift = 8 * byte;
  for (uint32_t i = 0; i < count; ++i) offset[(from[i].tex >> shift) & 0xFF] += 1;
  uint32_t start = 0;
  for (uint32_t d = 0; d < kRadixDigits; ++d) {
    const uint32_t n = offset[d];
    offset[d] = start;
    start += n;
  }
  for (uint32_t i = 0; i < count; ++i) to[offset[(from[i].tex >> shift) & 0xFF]++] = from[i];
}

// Stable sort on the texture handle, so runs of one texture share a bind and keep their
// submission order.
void _sort_rect_bucket(uint32_t layer) {
  _sort_rects_by_texture(g_batcher.rect_buckets[layer], g_batcher.sort_scratch,
                         g_batcher.rect_buckets_sizes[layer]);
}

void _color_to_4f(Color color, float* r, float* g, float* b, float* a) {
  *r = static_cast<float>(color & 0xFF) / 255.0f;
  *g = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  *b = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  *a = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
}

// Every vertex carries its own colour, texture coordinate and position. The picture is the
// same as with one colour per primitive, and GL emulations that build a vertex layout from the
// first vertex of a block (the browser's) need the same attributes on every vertex.
void _vertex(float r, float g, float b, float a, float u, float v, Vector2 p) {
  glColor4f(r, g, b, a);
  glTexCoord2f(u, v);
  glVertex2f(p.x, p.y);
}

void _vertex(Color color, float u, float v, Vector2 p) {
  float r, g, b, a;
  _color_to_4f(color, &r, &g, &b, &a);
  _vertex(r, g, b, a, u, v, p);
}

// The rectangle outlines of draw_gfx_debug: half-transparent grey.
void _outline_vertex(Vector2 p) { _vertex(0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, p); }

}  // namespace

namespace system_sdl_internal {

// Least significant byte first, one counting pass per byte. A byte that is 0 in every handle
// would leave the order as it is, so its pass is skipped: with the small handles of a texture
// pool one pass does the whole sort.
void _sort_rects_by_texture(TexturedRect* rects, TexturedRect* scratch, uint32_t count) {
  uint32_t any_bits = 0;
  for (uint32_t i = 0; i < count; ++i) any_bits |= rects[i].tex;
  TexturedRect* from = rects;
  TexturedRect* to = scratch;
  for (uint32_t byte = 0; byte < 4; ++byte) {
    if (((any_bits >> (8 * byte)) & 0xFF) == 0) continue;
    _radix_pass_rect(from, to, count, byte);
    std::swap(from, to);
  }
  if (from != rects) memcpy(rects, from, count * sizeof(TexturedRect));
}

// Corners p0..p3 clockwise from the top-left of dest, turned about its centre. One sine and
// cosine serve all four corners; each corner is turned exactly as vec2_rotate turns it.
void _rect_corners(const TexturedRect& rect, bool always_rotate, Vector2 p[4]) {
  const RectF& d = rect.dest;
  p[0] = vec2(d.left, d.top);
  p[1] = vec2(d.right, d.top);
  p[2] = vec2(d.right, d.bottom);
  p[3] = vec2(d.left, d.bottom);
  if (rect.rotation == 0.0f && !always_rotate) return;
  const Vector2 c = vec2((d.left + d.right) * 0.5f, (d.top + d.bottom) * 0.5f);
  const float cs = std::cos(rect.rotation);
  const float sn = std::sin(rect.rotation);
  for (int i = 0; i < 4; ++i) {
    const Vector2 v = vec2_sub(p[i], c);
    p[i] = vec2_add(c, Vector2{v.x * cs - v.y * sn, v.x * sn + v.y * cs});
  }
}

void _stats_prepare() {
  memset(&g_batcher.v_stats, 0, sizeof g_batcher.v_stats);
  g_batcher.v_stats.layer_count = VIDEO_LAYERS;
  g_batcher.v_stats.layer_rects =
      static_cast<uint32_t*>(mem_alloc(VIDEO_LAYERS * sizeof(uint32_t), __FILE__, __LINE__));
  g_batcher.v_stats.layer_lines =
      static_cast<uint32_t*>(mem_alloc(VIDEO_LAYERS * sizeof(uint32_t), __FILE__, __LINE__));
}

void _stats_release() {
  mem_free(g_batcher.v_stats.layer_rects);
  mem_free(g_batcher.v_stats.layer_lines);
  g_batcher.v_stats.layer_rects = nullptr;
  g_batcher.v_stats.layer_lines = nullptr;
}

void _batcher_clear() {
  memset(g_batcher.rect_buckets_sizes, 0, sizeof g_batcher.rect_buckets_sizes);
  memset(g_batcher.line_buckets_sizes, 0, sizeof g_batcher.line_buckets_sizes);
}

}  // namespace system_sdl_internal

namespace {

// Both rectangle calls come here with their own name, which their warnings carry.
void _queue_rect(const char* call, TexHandle tex, uint32_t layer, const RectF* source,
                 const RectF* dest, float rotation, Color tint) {
  if (!dest) {
    _misuse(call, "null dest");
    return;
  }
  if (g_batcher.draw_hook) {
    VideoDrawCall record{};
    record.kind = VIDEO_DRAW_RECT;
    record.layer = layer;
    record.tex = tex;
    record.has_source = source != nullptr;
    if (source) record.source = *source;
    record.dest = *dest;
    record.rotation = rotation;
    record.color = tint;
    g_batcher.draw_hook(&record, g_batcher.draw_hook_user);
  }
  if (!_window_ok(call)) return;
  _check_layer(layer);
  // A handle that names no texture is warned about and queues nothing: its size would divide
  // the source by 0, and video_present would look it up past the pool.
  uint32_t width = 0, height = 0;
  if (!_tex_lookup(tex, call, &width, &height)) return;
  uint32_t& size = g_batcher.rect_buckets_sizes[layer];
  if (size >= VIDEO_MAX_RECTS_PER_LAYER) LOG_ERROR("Rect bucket %u overflow", layer);

  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);

  const RectF src = source ? *source : RectF{0.0f, 0.0f, w, h};
  RectF dst = *dest;
  if (dst.right == 0.0f && dst.bottom == 0.0f) {
    dst.right = dst.left + (src.right - src.left);
    dst.bottom = dst.top + (src.bottom - src.top);
  }

  TexturedRect& rect = g_batcher.rect_buckets[layer][size++];
  rect.tex = tex;
  rect.source = RectF{src.left / w, src.top / h, src.right / w, src.bottom / h};
  rect.dest = dst;
  rect.tint = tint;
  rect.rotation = rotation;
  _tex_note_queued(tex);
}

}  // namespace

void video_draw_rect(TexHandle tex, uint32_t layer, const RectF* source, const RectF* dest,
                     Color tint) {
  _queue_rect("video_draw_rect", tex, layer, source, dest, 0.0f, tint);
}

void video_set_draw_hook(VideoDrawHook hook, void* user) {
  g_batcher.draw_hook = hook;
  g_batcher.draw_hook_user = user;
}

void video_draw_rect_rotated(TexHandle tex, uint32_t layer, const RectF* source, const RectF* dest,
                             float rotation, Color tint) {
  _queue_rect("video_draw_rect_rotated", tex, layer, source, dest, rotation, tint);
}

// The white pixel stretched over dest and tinted: a fill sorts and batches with the layer's other
// rectangles, under the one texture all fills share.
void video_fill_rect(uint32_t layer, const RectF* dest, Color color) {
  _queue_rect("video_fill_rect", TEX_WHITE, layer, nullptr, dest, 0.0f, color);
}

void video_draw_line(uint32_t layer, const Vector2* start, const Vector2* end, Color color) {
  if (!start || !end) {
    _misuse("video_draw_line", "null %s", start ? "end" : "start");
    return;
  }
  if (g_batcher.draw_hook) {
    VideoDrawCall call{};
    call.kind = VIDEO_DRAW_LINE;
    call.layer = layer;
    call.start = *start;
    call.end = *end;
    call.color = color;
    g_batcher.draw_hook(&call, g_batcher.draw_hook_user);
  }
  if (!_window_ok("video_draw_line")) return;
  _check_layer(layer);
  uint32_t& size = g_batcher.line_buckets_sizes[layer];
  if (size >= VIDEO_MAX_LINES_PER_LAYER) LOG_ERROR("Line bucket %u overflow", layer);
  g_batcher.line_buckets[layer][size++] = ColoredLine{*start, *end, color};
}

void video_present() {
  if (!_window_ok("video_present")) return;
  VideoStats& stats = g_batcher.v_stats;
  stats.frame = video_get_frame() + 1;
  stats.texture_loads = _tex_load_count();
  stats.sorted_layers = 0;
  stats.batches = 0;
  stats.rects = 0;
  stats.lines = 0;
  stats.texture_switches = 0;
  memcpy(stats.layer_rects, g_batcher.rect_buckets_sizes, sizeof g_batcher.rect_buckets_sizes);
  memcpy(stats.layer_lines, g_batcher.line_buckets_sizes, sizeof g_batcher.line_buckets_sizes);

  for (uint32_t layer = 0; layer < VIDEO_LAYERS; ++layer) {
    if (g_batcher.rect_buckets_sizes[layer] > 1) {
      _sort_rect_bucket(layer);
      stats.sorted_layers += 1;
    }
  }

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  uint32_t current_tex = kNoTexture;
  uint32_t dropped = 0;
  for (uint32_t layer = 0; layer < VIDEO_LAYERS; ++layer) {
    const uint32_t rect_count = g_batcher.rect_buckets_sizes[layer];
    const uint32_t line_count = g_batcher.line_buckets_sizes[layer];
    const TexturedRect* rects = g_batcher.rect_buckets[layer];

    uint32_t drawn = 0;
    if (rect_count > 0) {
      bool block_open = false;
      for (uint32_t i = 0; i < rect_count; ++i) {
        const TexturedRect& rect = rects[i];
        // A texture freed after its rectangles were queued has no GL name left to draw with;
        // its slot waits for this present before a load may take it.
        const uint32_t gl_name = _tex_gl_name(rect.tex);
        if (gl_name == 0) {
          dropped += 1;
          continue;
        }
        drawn += 1;
        if (rect.tex != current_tex) {
          if (block_open) {
            glEnd();
            stats.batches += 1;
          }
          glBindTexture(GL_TEXTURE_2D, gl_name);
          stats.texture_switches += 1;
          glBegin(GL_QUADS);
          block_open = true;
          current_tex = rect.tex;
        } else if (!block_open) {
          // Same texture as the end of the previous layer: no bind, but a block of its own.
          glBegin(GL_QUADS);
          block_open = true;
        }
        Vector2 p[4];
        _rect_corners(rect, false, p);
        const RectF& s = rect.source;
        _vertex(rect.tint, s.left, s.top, p[0]);
        _vertex(rect.tint, s.right, s.top, p[1]);
        _vertex(rect.tint, s.right, s.bottom, p[2]);
        _vertex(rect.tint, s.left, s.bottom, p[3]);
      }
      if (block_open) {
        glEnd();
        stats.batches += 1;
      }
    }

    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    if (draw_gfx_debug) {
      for (uint32_t i = 0; i < rect_count; ++i) {
        if (_tex_gl_name(rects[i].tex) == 0) continue;
        Vector2 p[4];
        _rect_corners(rects[i], true, p);
        for (int k = 0; k < 4; ++k) {
          _outline_vertex(p[k]);
          _outline_vertex(p[(k + 1) % 4]);
        }
      }
    }
    const ColoredLine* lines = g_batcher.line_buckets[layer];
    for (uint32_t i = 0; i < line_count; ++i) {
      _vertex(lines[i].color, 0.0f, 0.0f, lines[i].start);
      _vertex(lines[i].color, 0.0f, 0.0f, lines[i].end);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    stats.batches += 1;
    stats.rects += drawn;
    stats.lines += line_count;
  }

  SDL_GL_SwapBuffers();
  _video_count_frame();
  _batcher_clear();
  _tex_frame_presented();
  // Said once for the frame, however many textures and calls freed them.
  if (dropped > 0) {
    _misuse("video_present", "%u rectangle%s not drawn: %s texture was freed after %s queued",
            dropped, dropped == 1 ? "" : "s", dropped == 1 ? "its" : "their",
            dropped == 1 ? "it was" : "they were");
  }
}

const VideoStats* video_stats() { return &g_batcher.v_stats; }

}  // namespace quarn
