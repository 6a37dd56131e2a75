// The window with its OpenGL context and projection, the frame counter, the frame read back from
// the screen, and the frame clock.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <cstddef>

#include <quarn/system_sdl.h>
#include "system_sdl/checks_internal.h"
#include "system_sdl/platform/platform_internal.h"
#include "system_sdl/video/video_internal.h"
#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

namespace {

// The window's projection and the frame clock.
struct WindowState {
  bool open;            // from a successful _window_open to _window_close
  float x_size_factor;  // virtual width / window width
  float y_size_factor;
  uint32_t frame;      // frames presented since video_init_ex
  uint32_t last_time;  // tick at which the limiter released the previous frame
  float t_ms;          // tick of the current frame
  system_sdl_internal::FpsWindow fps_window;
  FrameWait frame_wait;  // how system_update waits; a process setting, kept across windows
};
WindowState g_window;

}  // namespace

namespace system_sdl_internal {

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

// Computed in floating point and truncated toward zero.
void _video_pixels_to_units(uint32_t px, uint32_t py, uint32_t* x, uint32_t* y) {
  *x = static_cast<uint32_t>(static_cast<float>(px) * g_window.x_size_factor);
  *y = static_cast<uint32_t>(static_cast<float>(py) * g_window.y_size_factor);
}

void _video_count_frame() { g_window.frame += 1; }

void _window_open(uint32_t width, uint32_t height, uint32_t virtual_width,
                  uint32_t virtual_height, const char* caption, bool fullscreen) {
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
  g_window.open = true;
  g_window.x_size_factor = static_cast<float>(virtual_width) / static_cast<float>(width);
  g_window.y_size_factor = static_cast<float>(virtual_height) / static_cast<float>(height);
}

void _window_close() {
  g_window.open = false;
  _platform_close();
}

bool _video_window_open() { return g_window.open; }

void _clock_tick() {
  const uint32_t t = _frame_wait(g_window.last_time, g_window.frame_wait);
  g_window.last_time = t;
  g_window.t_ms = static_cast<float>(t);
  g_window.fps_window = _fps_advance(g_window.fps_window, t);
}

}  // namespace system_sdl_internal

using namespace system_sdl_internal;

float time_ms() { return g_window.t_ms; }

float time_delta() { return static_cast<float>(kFramePeriodMs); }

uint32_t time_fps() { return g_window.fps_window.fps; }

void time_set_frame_wait(FrameWait wait) {
  if (wait != FRAME_WAIT_POLL && wait != FRAME_WAIT_SLEEP) {
    utils_internal::_misuse("time_set_frame_wait", "unknown frame wait %u",
                            static_cast<unsigned>(wait));
    return;
  }
  g_window.frame_wait = wait;
}

FrameWait time_get_frame_wait() { return g_window.frame_wait; }

uint32_t video_get_frame() { return g_window.frame; }

void video_frame_size(uint32_t* width, uint32_t* height) {
  if (!width || !height) {
    utils_internal::_misuse("video_frame_size", "null %s", width ? "height" : "width");
    return;
  }
  const SDL_Surface* screen = SDL_GetVideoSurface();
  *width = screen ? static_cast<uint32_t>(screen->w) : 0;
  *height = screen ? static_cast<uint32_t>(screen->h) : 0;
}

void video_read_frame(uint8_t* rgba) {
  if (!rgba) {
    utils_internal::_misuse("video_read_frame", "null rgba");
    return;
  }
  uint32_t width = 0, height = 0;
  video_frame_size(&width, &height);
  if (width == 0 || height == 0) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  _platform_read_shown_frame(width, height, rgba);
  // OpenGL gives the bottom row first.
  const size_t row = 4 * static_cast<size_t>(width);
  uint8_t* top = rgba;
  uint8_t* bottom = rgba + row * (height - 1);
  for (; top < bottom; top += row, bottom -= row) {
    for (size_t i = 0; i < row; ++i) {
      const uint8_t t = top[i];
      top[i] = bottom[i];
      bottom[i] = t;
    }
  }
}

}  // namespace quarn
