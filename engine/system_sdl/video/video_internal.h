// The video room of system_sdl: the window with its frame counter and frame clock (window.cpp),
// and the batcher (batcher.cpp), which uses the window's frame counter, never the reverse. Each
// source keeps its own state private (one record per file); what another file needs of it goes
// through a function here, never through a shared field.
// Not part of the public interface: only engine/system_sdl/ uses it; tests may call its pure
// helpers (they take values and touch no state).
// Helpers keep a leading underscore; they live in a named namespace because several source
// files of the unit call them.
#pragma once

#include <cstdint>

#include <quarn/system_sdl.h>

namespace quarn {

namespace system_sdl_internal {

// ---- Window and frame clock (window.cpp) ----

// Starts the platform and opens the window with its GL state, projection and size factors, the
// frame counter at 0; a failure is fatal. _window_close lets the platform shut SDL down.
void _window_open(uint32_t width, uint32_t height, uint32_t virtual_width,
                  uint32_t virtual_height, const char* caption, bool fullscreen);
void _window_close();

// A point in window pixels in virtual units, as the size factors of video_init_ex scale it
// (truncated), and the frame counter's step after each present.
void _video_pixels_to_units(uint32_t px, uint32_t py, uint32_t* x, uint32_t* y);
void _video_count_frame();

// The frames-per-second window of the frame clock.
struct FpsWindow {
  uint32_t fps;              // frames counted in the last completed window
  uint32_t fps_count;        // frames counted so far in the current one
  uint32_t last_fps_update;  // tick at which the current window started
};
// The frames-per-second window after a frame at tick t: a frame more than 1000 ms after the
// window's start closes it with the frames counted so far.
FpsWindow _fps_advance(FpsWindow window, uint32_t t);

// The frame clock's step in system_update: waits for the platform to release the next frame and
// takes its tick as the frame's time.
void _clock_tick();

// ---- Batcher (batcher.cpp) ----

// The stable sort on the texture handle that video_present applies to each layer (rects and
// scratch hold `count` records; the result is back in rects), and the four corners p0..p3 of a
// rectangle as submitted, turned about its centre unless its rotation is 0 and `always_rotate` is
// false.
void _sort_rects_by_texture(TexturedRect* rects, TexturedRect* scratch, uint32_t count);
void _rect_corners(const TexturedRect& rect, bool always_rotate, Vector2 p[4]);

// Drawing statistics, prepared by video_init_ex and released by video_close.
void _stats_prepare();
void _stats_release();
// Empties every layer without drawing: what is queued when the window closes goes with it.
void _batcher_clear();

}  // namespace system_sdl_internal

}  // namespace quarn
