// The window with its OpenGL context, the event pump with the raw input snapshot, the frame
// limiter and the frame clock.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <cstdio>

#include <quarn/system_sdl.h>
#include "system_sdl/video/video_internal.h"
#include <quarn/utils.h>

namespace {

// The window's projection and the frame clock.
struct WindowState {
  float x_size_factor;  // virtual width / window width
  float y_size_factor;
  uint32_t frame;      // frames presented since video_init_ex
  uint32_t last_time;  // tick at which the limiter released the previous frame
  float t_ms;          // tick of the current frame
  system_sdl_internal::FpsWindow fps_window;
};
WindowState g_window;

}  // namespace

namespace system_sdl_internal {

LimiterStep _frame_limiter_step(uint32_t elapsed) {
  LimiterStep step;
  // No time at all since the mark (or a late frame): give the CPU away once. Between 1 and 15
  // ms the clock is polled without sleeping, since a 5 ms sleep would overshoot the period.
  step.sleep = elapsed == 0 || elapsed >= kFramePeriodMs + 1;
  step.leave = elapsed >= kFramePeriodMs;
  return step;
}

uint32_t _frame_limiter_wait(uint32_t last_time, TickSource ticks, Sleeper sleep) {
  for (;;) {
    const uint32_t t = ticks();
    const LimiterStep step = _frame_limiter_step(t - last_time);
    if (step.sleep) sleep(kLimiterSleepMs);
    if (step.leave) return t;
  }
}

FpsWindow _fps_advance(FpsWindow window, uint32_t t) {
  if (t > window.last_fps_update + 1000) {
    window.fps = window.fps_count;
    window.last_fps_update = t;
    window.fps_count = 1;
  } else {
    window.fps_count += 1;
  }
  return window;
}

// SDL's own words for the last failure, on a line of their own before the fatal one.
void _say_sdl_reason() {
  const char* reason = SDL_GetError();
  if (!reason || !*reason) return;
  std::fprintf(stderr, "WARNING: SDL: %s\n", reason);
  LOG_WARNING("SDL: %s", reason);
}

uint32_t _sdl_to_quarn_mbtn(uint8_t button) {
  constexpr uint32_t kMap[3] = {MBTN_LEFT, MBTN_MIDDLE, MBTN_RIGHT};
  if (button >= 1 && button <= 3) return kMap[button - 1];
  return MBTN_OTHER;
}

// Computed in floating point and truncated toward zero.
void _video_pixels_to_units(uint32_t px, uint32_t py, uint32_t* x, uint32_t* y) {
  *x = static_cast<uint32_t>(static_cast<float>(px) * g_window.x_size_factor);
  *y = static_cast<uint32_t>(static_cast<float>(py) * g_window.y_size_factor);
}

void _video_count_frame() { g_window.frame += 1; }

}  // namespace system_sdl_internal

using namespace system_sdl_internal;

void video_init(uint32_t width, uint32_t height, const char* caption) {
  video_init_ex(width, height, width, height, caption, false);
}

void video_init_ex(uint32_t width, uint32_t height, uint32_t virtual_width, uint32_t virtual_height,
                   const char* caption, bool fullscreen) {
  _platform_start();

  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_OPENGL | SDL_DOUBLEBUF;
  if (fullscreen) flags |= SDL_FULLSCREEN;
  if (SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 32, flags) == nullptr) {
    _say_sdl_reason();
    LOG_ERROR("Unable to set video mode");
  }
  // Named only now: for OpenGL, SDL replaces the top-level window it made at start with one of
  // the GL visual, and a caption set earlier would also name the first one, which a tool that
  // finds the game's window by its name (to kill or to read it) could get in its place.
  SDL_WM_SetCaption(caption, nullptr);
  _platform_window_opened();

  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // y grows downwards: the virtual height maps to the bottom edge of the window.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, virtual_width, virtual_height, 0);

  g_window.frame = 0;
  _tex_pool_reset();

  g_window.x_size_factor = static_cast<float>(virtual_width) / static_cast<float>(width);
  g_window.y_size_factor = static_cast<float>(virtual_height) / static_cast<float>(height);

  _stats_prepare();
  LOG_INFO("Video initialized");
}

void video_close() {
  _platform_close();
  _stats_release();
  LOG_INFO("Video closed");
}

bool system_update() {
  _input_frame_start();

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_MOUSEMOTION:
        _input_mouse_moved(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
        _input_mouse_button(_sdl_to_quarn_mbtn(event.button.button), true);
        break;
      case SDL_MOUSEBUTTONUP:
        _input_mouse_button(_sdl_to_quarn_mbtn(event.button.button), false);
        break;
      case SDL_QUIT:
        // The rest of the queue, the key snapshot and the clock wait for the next call.
        return false;
      default: break;
    }
  }
  if (_platform_quit_requested()) return false;

  _input_keys_sample();

  const uint32_t t = _frame_wait(g_window.last_time);
  g_window.last_time = t;
  g_window.t_ms = static_cast<float>(t);
  g_window.fps_window = _fps_advance(g_window.fps_window, t);
  return true;
}

float time_ms() { return g_window.t_ms; }

float time_delta() { return static_cast<float>(kFramePeriodMs); }

uint32_t time_fps() { return g_window.fps_window.fps; }

uint32_t video_get_frame() { return g_window.frame; }
