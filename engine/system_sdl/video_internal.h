// State and helpers that the window, batcher, texture and input sources of system_sdl share.
// Not part of the public interface: only engine/system_sdl/*.cpp use it; tests may call its
// pure helpers (they take values and touch no state).
// Helpers keep a leading underscore; they live in a named namespace because several source
// files of the unit call them.
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/system_sdl.h>

namespace system_sdl_internal {

constexpr uint32_t kKeystateSize = 400;  // more than SDL 1.2's 323 key symbols
constexpr uint32_t kFramePeriodMs = 16;
constexpr uint32_t kLimiterSleepMs = 5;

// The texture pool's entries.
struct TextureSlot {
  char* file;  // the path exactly as passed to tex_load
  uint32_t refs;
  uint32_t width;
  uint32_t height;
  uint32_t gl_id;
  bool used;
};

// The frames-per-second window of the frame clock.
struct FpsWindow {
  uint32_t fps;              // frames counted in the last completed window
  uint32_t fps_count;        // frames counted so far in the current one
  uint32_t last_fps_update;  // tick at which the current window started
};

// All that the video half of the unit keeps: the window, the raw input snapshot, the frame
// clock, the batcher's layers and the texture pool. One record, g_video (defined in video.cpp);
// the platform layer keeps its own in its source.
struct VideoState {
  // Window and projection.
  float x_size_factor;  // virtual width / window width
  float y_size_factor;
  uint32_t frame;  // frames presented since video_init_ex

  // Raw input, written by system_update, read by the input queries.
  uint8_t keystate[kKeystateSize];
  uint8_t old_keystate[kKeystateSize];
  uint8_t mousestate[MBTN_COUNT];
  uint8_t old_mousestate[MBTN_COUNT];
  uint32_t mouse_x;  // window pixels
  uint32_t mouse_y;

  // Frame clock.
  uint32_t last_time;  // tick at which the limiter released the previous frame
  float t_ms;
  FpsWindow fps_window;

  // Batcher: the draw calls queued per layer, the sort's scratch space, the statistics of the
  // latest present and the draw hook.
  TexturedRect rect_buckets[VIDEO_LAYERS][VIDEO_MAX_RECTS_PER_LAYER];
  uint32_t rect_buckets_sizes[VIDEO_LAYERS];
  ColoredLine line_buckets[VIDEO_LAYERS][VIDEO_MAX_LINES_PER_LAYER];
  uint32_t line_buckets_sizes[VIDEO_LAYERS];
  TexturedRect sort_scratch[VIDEO_MAX_RECTS_PER_LAYER];
  VideoStats v_stats;
  VideoDrawHook draw_hook;
  void* draw_hook_user;

  // Texture pool.
  TextureSlot textures[TEX_POOL_SIZE];
  uint32_t texture_count;  // fresh loads since the reset; never lowered by tex_free
  uint32_t max_texture_side = TEX_MAX_SIDE;  // the longest side tex_decode accepts
};
extern VideoState g_video;

// One decision of the frame limiter for d = t - last_time (unsigned 32-bit) milliseconds.
struct LimiterStep {
  bool sleep;  // sleep kLimiterSleepMs before going on
  bool leave;  // the frame is released with this reading as its mark
};
LimiterStep _frame_limiter_step(uint32_t elapsed);

// Runs the limiter against a clock: reads ticks until the frame may go, sleeping as the
// decisions say, and returns the releasing tick (read before any final sleep).
using TickSource = uint32_t (*)();
using Sleeper = void (*)(uint32_t ms);
uint32_t _frame_limiter_wait(uint32_t last_time, TickSource ticks, Sleeper sleep);

// SDL's own words for its last failure, on standard error and in the log, before a fatal line.
void _say_sdl_reason();

// ---- Platform layer: desktop/ or web/, chosen at build time ----

// Starts SDL's timer and video; a failure is fatal.
void _platform_start();
// The window is open: the platform takes over what must be watched while it is.
void _platform_window_opened();
// video_close is about to shut SDL down.
void _platform_closing();
// True, once, when the platform asks the game to quit besides SDL's own quit event.
bool _platform_quit_requested();
// glReadPixels of the frame on screen (bottom row first) into width * height RGBA pixels.
void _platform_read_shown_frame(uint32_t width, uint32_t height, uint8_t* rgba);

// Key code bound to each Key, in Key order: the index of its entry in the key snapshot.
extern const uint32_t kKeyBindings[KEY_COUNT];
// Copies which keys are held into keystate (kKeystateSize entries), indexed by key code;
// characters are their own codes.
void _keys_snapshot(uint8_t* keystate);
// Waits until the next frame may start, at least kFramePeriodMs after last_time, and returns
// the tick that released it.
uint32_t _frame_wait(uint32_t last_time);

// The frames-per-second window after a frame at tick t: a frame more than 1000 ms after the
// window's start closes it with the frames counted so far.
FpsWindow _fps_advance(FpsWindow window, uint32_t t);

// SDL button number to MouseButton: 1 left, 2 middle, 3 right, anything else MBTN_OTHER.
uint32_t _sdl_to_quarn_mbtn(uint8_t button);

// Batcher: the stable sort on the texture handle that video_present applies to each layer
// (rects and scratch hold `count` records; the result is back in rects), and the four corners
// p0..p3 of a rectangle as submitted, turned about its centre unless its rotation is 0 and
// `always_rotate` is false.
void _sort_rects_by_texture(TexturedRect* rects, TexturedRect* scratch, uint32_t count);
void _rect_corners(const TexturedRect& rect, bool always_rotate, Vector2 p[4]);

// Drawing statistics, prepared by video_init_ex and released by video_close.
void _stats_prepare();
void _stats_release();

// Texture pool.
void _tex_pool_reset();
uint32_t _get_gl_id(TexHandle handle);
bool _is_pow2(uint32_t x);
// The markers of a JPEG checked before stb_image decodes it (jpeg_tables.cpp): false, with the
// reason, for a Huffman table of more than 256 symbols, a scan that uses a Huffman or
// quantization table not yet defined, or a frame component that no scan codes
// (REFUSAL_MALFORMED), and for arithmetic coding (REFUSAL_UNSUPPORTED). Anything that is not a
// JPEG passes.
bool _tex_jpeg_check(const uint8_t* bytes, size_t size, Refusal* why);
// The header of a binary PNM (P5, P6) checked before stb_image reads it (pnm_header.cpp):
// false, with the reason, for a number too large for an int or samples the file is too short to
// hold (REFUSAL_MALFORMED), and for 16-bit samples (REFUSAL_UNSUPPORTED). Anything else passes.
bool _tex_pnm_check(const uint8_t* bytes, size_t size, Refusal* why);
// A PNG's chunks mended before stb_image decodes it (png_chunks.cpp): a palette image's PLTE
// lengthened to 256 entries, the added ones opaque black, and empty IDAT chunks left out. True
// with *mended null when the file goes to the decoder as it stands (anything that is not a PNG
// does), true with a tracked copy of *mended_size bytes (release with mem_free) when it was
// mended, false with the reason when it is refused: a transparency chunk longer than its palette
// ("bad tRNS len"), or a palette image with more than one PLTE chunk.
bool _tex_png_mend(const uint8_t* bytes, size_t size, uint8_t** mended, size_t* mended_size,
                   Refusal* why);

}  // namespace system_sdl_internal
