// Opening the test window despite the virtual X server of the test machines, which now and
// then drops a new client connection at once (SDL then fails with "Unable to initialize SDL",
// XOpenDisplay returns null). Such attempts are simply repeated.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/system_sdl.h"
#include "support/support.h"

namespace testing_support {

// video_init_ex(width, height, width, height, caption, false) with the log at `log_path` opened
// first. SDL's video subsystem is started here, up to ten attempts, before the engine asks for
// it: once it is up, the engine's own SDL_Init finds it running and cannot fail on a dropped
// connection.
inline void open_test_window(uint32_t width, uint32_t height, const char* caption,
                             const std::string& log_path) {
  // Only X11: when the connection is refused SDL would otherwise go on to probe other video
  // drivers, whose libraries it loads and unloads again (their leftovers read as leaks).
  setenv("SDL_VIDEODRIVER", "x11", 0);
  for (int attempt = 1; attempt < 10; ++attempt) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0) break;
  }
  log_init(log_path.c_str(), LOG_LEVEL_INFO);
  video_init_ex(width, height, width, height, caption, false);
}

}  // namespace testing_support
