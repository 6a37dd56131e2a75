// Windows in tests: the X server held for the whole test binary, and the engine's window
// opened despite the virtual X server of the test machines, which now and then drops a new
// client connection at once (SDL then fails with "Unable to initialize SDL").
//
//   open_test_window(320, 240, "font test", "font_test.log");   // window pixels = units
//   ... draw, video_present, read_frame ...
//   close_test_window();
//
// Windows opened another way (the façade, the game) call prepare_window() first.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// Opens one connection to $DISPLAY for the rest of the process (retried while the server
// refuses it), so the server never sees its last client leave between two windows, and asks
// it for a GL visual, which loads Mesa's driver for good: otherwise the driver is unloaded
// with each window, and leak reports from inside it lose its name and escape the
// system-library suppressions. False when $DISPLAY cannot be opened. Cheap after the first call.
bool keep_x_server_alive();

// keep_x_server_alive, then SDL's video started on X11 only, retried up to ten times: once it
// is up, the engine's own SDL_Init finds it running and cannot fail on a dropped connection.
// (SDL would otherwise go on to probe other video drivers, whose libraries it loads and
// unloads again; their leftovers read as leaks.)
void prepare_window();

// prepare_window, the log at `log_path` opened (info level), then
// video_init_ex(width, height, virtual_width, virtual_height, caption, false); virtual sizes
// of 0 mean the window's own.
void open_test_window(uint32_t width, uint32_t height, const char* caption,
                      const std::string& log_path, uint32_t virtual_width = 0,
                      uint32_t virtual_height = 0);

// video_close, then log_close.
void close_test_window();

}  // namespace testing_support
