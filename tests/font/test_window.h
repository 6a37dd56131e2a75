// Opening the test window despite the virtual X server of the test machines, which now and
// then drops a new client connection at once (SDL then fails with "Unable to initialize SDL",
// XOpenDisplay returns null). Such attempts are simply repeated.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/system_sdl.h"
#include "support/support.h"

namespace testing_support {

// video_init_ex(width, height, width, height, caption, false), retried up to ten times. The log
// at `log_path` is (re)opened before each attempt, since a failed attempt closes it.
inline void open_test_window(uint32_t width, uint32_t height, const char* caption,
                             const std::string& log_path) {
  // Only X11: when the connection is refused SDL would otherwise go on to probe other video
  // drivers, whose libraries it loads and unloads again (their leftovers read as leaks).
  setenv("SDL_VIDEODRIVER", "x11", 0);
  for (int attempt = 1;; ++attempt) {
    log_init(log_path.c_str(), LOG_LEVEL_INFO);
    FatalThrows throws;
    try {
      video_init_ex(width, height, width, height, caption, false);
      return;
    } catch (const FatalExit&) {
      if (attempt == 10) throw;
    }
  }
}

}  // namespace testing_support
