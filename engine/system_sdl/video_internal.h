// The functions that the window, batcher, texture, input and platform sources of system_sdl
// call in each other. Each source keeps its own state private (one record per file); what
// another file needs of it goes through a function here, never through a shared field.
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

// The frames-per-second window of the frame clock.
struct FpsWindow {
  uint32_t fps;              // frames counted in the last completed window
  uint32_t fps_count;        // frames counted so far in the current one
  uint32_t last_fps_update;  // tick at which the current window started
};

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
// Shuts SDL down for video_close and lets go of what the platform watched while the window was
// open.
void _platform_close();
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

// Window (video.cpp): a point in window pixels in virtual units, as the size factors of
// video_init_ex scale it (truncated), and the frame counter's step after each present.
void _video_pixels_to_units(uint32_t px, uint32_t py, uint32_t* x, uint32_t* y);
void _video_count_frame();

// Raw input (input.cpp), written by system_update only: the start of a frame (the current
// state becomes the previous one), the pointer moved to window pixels (x, y), a MouseButton
// went down or up, and the key table sampled after the events.
void _input_frame_start();
void _input_mouse_moved(uint32_t x, uint32_t y);
void _input_mouse_button(uint32_t button, bool held);
void _input_keys_sample();

// Batcher: the stable sort on the texture handle that video_present applies to each layer
// (rects and scratch hold `count` records; the result is back in rects), and the four corners
// p0..p3 of a rectangle as submitted, turned about its centre unless its rotation is 0 and
// `always_rotate` is false.
void _sort_rects_by_texture(TexturedRect* rects, TexturedRect* scratch, uint32_t count);
void _rect_corners(const TexturedRect& rect, bool always_rotate, Vector2 p[4]);

// Drawing statistics, prepared by video_init_ex and released by video_close.
void _stats_prepare();
void _stats_release();

// Texture pool (texture.cpp): the reset of video_init_ex, the fresh loads since it (never
// lowered by tex_free), and the lookups of the batcher.
void _tex_pool_reset();
uint32_t _tex_load_count();
// The texture's pixel size, through the pool's one handle check: false (0 x 0, with the
// warning "Invalid texture handle %u") when the handle names no loaded texture.
bool _tex_lookup(TexHandle handle, uint32_t* width, uint32_t* height);
// The texture's OpenGL name; 0 (and the warning) when the handle names no loaded texture.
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
// The scanlines of a Radiance HDR image checked before stb_image decodes it (hdr_scanlines.cpp):
// false, with the reason, for a run-length count of zero or data cut short (REFUSAL_MALFORMED).
// Anything else passes, images that are no HDR and those the decoder refuses itself included.
bool _tex_hdr_check(const uint8_t* bytes, size_t size, Refusal* why);
// A PNG's chunks mended before stb_image decodes it (png_chunks.cpp): a palette image's PLTE
// lengthened to 256 entries, the added ones opaque black, and empty IDAT chunks left out. True
// with *mended null when the file goes to the decoder as it stands (anything that is not a PNG
// does), true with a tracked copy of *mended_size bytes (release with mem_free) when it was
// mended, false with the reason when it is refused: a transparency chunk longer than its palette
// ("bad tRNS len"), or a palette image with more than one PLTE chunk.
bool _tex_png_mend(const uint8_t* bytes, size_t size, uint8_t** mended, size_t* mended_size,
                   Refusal* why);

}  // namespace system_sdl_internal
