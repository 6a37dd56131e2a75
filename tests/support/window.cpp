/*
 * Builds a test window in layers: an X connection held for the process, SDL's video, the log, then
 * the engine's window. Each opening function runs the layer below it first.
 */
#include "support/window.h"

// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose None macro breaks gtest's headers
// clang-format on

#include <GL/glx.h>
#include <SDL/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

using namespace quarn;

namespace testing_support {

bool keep_x_server_alive() {
  // Runs once, on the first call; a failure is kept too, so later calls return false without
  // retrying.
  static Display* held = [] {
    Display* display = nullptr;  // never closed: lives as long as the process
    // 100 failures at 20 ms each make about 2 seconds of sleeping before giving up.
    for (int attempt = 0; !display && attempt < 100; ++attempt) {
      display = XOpenDisplay(nullptr);
      if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    if (display) {
      XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
      if (visual) XFree(visual);
    }
    return display;
  }();
  return held != nullptr;
}

void prepare_window() {
  keep_x_server_alive();
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0) break;
  }
}

void open_test_window(uint32_t width, uint32_t height, const char* caption,
                      const std::string& log_path, uint32_t virtual_width,
                      uint32_t virtual_height) {
  prepare_window();
  // A failure is recorded without returning, so the window is still opened.
  EXPECT_TRUE(log_init(log_path.c_str(), LOG_LEVEL_INFO)) << log_path;
  // Each virtual size falls back separately: 320x240 with virtual 640x0 gives 640x240.
  video_init_ex(width, height, virtual_width ? virtual_width : width,
                virtual_height ? virtual_height : height, caption, false);
}

void close_test_window() {
  // The log stays open until the video has shut down.
  video_close();
  log_close();
}

}  // namespace testing_support
