// The platform layer of system_sdl: what every backend provides, and the helpers beside the
// backends that any of them may use. The backends are the folders desktop/ (SDL 1.2 on an X
// display) and web/ (Emscripten in a browser); engine/CMakeLists.txt compiles the one of the
// build, with its entry point (entry.cpp: main, which hands the command line to params_init and
// calls quarn_main). A new backend is a folder beside them that defines everything under "What a
// backend provides" below.
// The window, input and the batcher call this layer; it calls nothing of theirs.
// Not part of the public interface: only engine/system_sdl/ (and the tests) use it.
#pragma once

#include <cstdint>

#include <quarn/system_sdl.h>

namespace quarn {

namespace system_sdl_internal {

constexpr uint32_t kKeystateSize = 400;  // more than SDL 1.2's 323 key symbols
// The frame period the backends pace to: frames start at least this far apart.
constexpr uint32_t kFramePeriodMs = 16;

// ---- What a backend provides ----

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
// Waits as `wait` says until the next frame may start, at least kFramePeriodMs after
// last_time, and returns the tick that released it.
uint32_t _frame_wait(uint32_t last_time, FrameWait wait);

// ---- Beside the backends, for any of them ----

// SDL's own words for its last failure, on standard error and in the log, before a fatal line
// (sdl_reason.cpp).
void _say_sdl_reason();

// The frame limiter (frame_limiter.cpp): one decision for d = t - last_time (unsigned 32-bit)
// milliseconds.
constexpr uint32_t kLimiterSleepMs = 5;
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

// The sleeping wait (FRAME_WAIT_SLEEP): sleeps while more than kFrameWaitMarginMs of the period
// remain and polls the rest; the margin is what a wake-up may come late on a busy machine
// without making the frame late.
constexpr uint32_t kFrameWaitMarginMs = 2;
struct SleepingStep {
  uint32_t sleep_ms;  // sleep this long before reading again (0: read again at once)
  bool leave;         // the frame is released with this reading as its mark
};
SleepingStep _frame_sleeping_step(uint32_t elapsed);
uint32_t _frame_sleeping_wait(uint32_t last_time, TickSource ticks, Sleeper sleep);

}  // namespace system_sdl_internal

}  // namespace quarn
