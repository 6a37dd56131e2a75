// The desktop side of the platform layer: SDL on an X display (start-up that survives a
// resetting server, the process's exit and hang-up, a lost display), SDL 1.2's own key table
// and the frame limiters: by default one that polls the clock until the period is over, or one
// that sleeps through most of it.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "system_sdl/platform/platform_internal.h"
#include <quarn/utils.h>

namespace quarn {

using namespace system_sdl_internal;

namespace {

// A fresh X server without -noreset resets when SDL's probe connection closes, and refuses the
// real connection that follows until the reset is done, which on a busy machine can take more
// than a second: the start is tried every quarter second for up to four seconds.
constexpr uint32_t kStartRetryMs = 250;
constexpr int kStartAttempts = 4000 / kStartRetryMs;

// What the process must undo if it ends while the window is open, and what the X and signal
// handlers need.
struct PlatformState {
  bool sdl_up;          // SDL_Init succeeded and SDL_Quit has not run
  bool display_lost;    // the X connection is gone: nothing may talk to it any more
  bool hangup_handled;  // SIGHUP is ours, the previous action is in old_hangup
  struct sigaction old_hangup;
  volatile sig_atomic_t hangup;  // set by the SIGHUP handler, taken by the next update
  // Our X handlers are installed; the ones they replaced (Xlib's defaults, normally) are kept
  // to be put back when the window closes.
  bool x_handlers_set;
  XErrorHandler previous_error_handler;
  XIOErrorHandler previous_io_handler;
  // The game's X windows (SDL's drawing window and the managed window around it), once open.
  XID windows[2];
};
PlatformState g_platform = {};

// A fatal error ends the process with the window open: SDL is shut down so that the screen,
// the terminal and the X server are left as they were found. A lost display is left alone.
void _quit_sdl_step(void*) {
  if (!g_platform.sdl_up || g_platform.display_lost) return;
  g_platform.sdl_up = false;
  SDL_Quit();
}

// SIGHUP (the terminal went away) asks to quit like SIGTERM and SIGINT, which SDL itself turns
// into a quit request.
void _on_hangup(int) { g_platform.hangup = 1; }

void _take_hangup() {
  struct sigaction action = {};
  action.sa_handler = _on_hangup;
  sigemptyset(&action.sa_mask);
  struct sigaction old = {};
  if (sigaction(SIGHUP, nullptr, &old) != 0) return;
  if (old.sa_handler != SIG_DFL) return;  // ignored (nohup) or someone else's: left alone
  if (sigaction(SIGHUP, &action, &g_platform.old_hangup) != 0) return;
  g_platform.hangup_handled = true;
}

void _release_hangup() {
  if (!g_platform.hangup_handled) return;
  sigaction(SIGHUP, &g_platform.old_hangup, nullptr);
  g_platform.hangup_handled = false;
}

// Xlib calls this when a connection to the display breaks (server gone, window killed from
// outside) and ends the process if it returns. The loss is a fatal error like any other.
int _on_display_lost(Display*) {
  g_platform.display_lost = true;
  LOG_ERROR("Lost the connection to the display");
}

// SDL draws through a second connection: when the window is killed from outside, that one
// learns of it as requests on a window that no longer exists (core errors, or GLX's own
// errors on the drawable when buffers are swapped). Other errors end the process as Xlib's
// own handler ends it.
int _on_x_error(Display* display, XErrorEvent* error) {
  const bool ours = error->resourceid != 0 && (error->resourceid == g_platform.windows[0] ||
                                               error->resourceid == g_platform.windows[1]);
  if (ours || error->error_code == BadWindow || error->error_code == BadDrawable) {
    g_platform.display_lost = true;
    LOG_ERROR("The window was destroyed from outside");
  }
  return g_platform.previous_error_handler ? g_platform.previous_error_handler(display, error)
                                           : 0;
}

// Installed before SDL starts. SDL then sets its own handlers over them and passes on to them
// every error it does not pass over itself, so a window killed while SDL is still opening it
// ends the game like one killed later (SDL's own successors would be Xlib's defaults, which end
// the process with no word in the log).
void _take_x_errors() {
  const XErrorHandler previous = XSetErrorHandler(_on_x_error);
  const XIOErrorHandler previous_io = XSetIOErrorHandler(_on_display_lost);
  if (g_platform.x_handlers_set) return;  // a retried start: the first ones are kept
  g_platform.previous_error_handler = previous;
  g_platform.previous_io_handler = previous_io;
  g_platform.x_handlers_set = true;
}

// After SDL_Quit, which puts back the handlers it found (ours).
void _release_x_errors() {
  if (!g_platform.x_handlers_set) return;
  XSetErrorHandler(g_platform.previous_error_handler);
  XSetIOErrorHandler(g_platform.previous_io_handler);
  g_platform.x_handlers_set = false;
}

void _note_windows() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  g_platform.windows[0] = g_platform.windows[1] = 0;
  if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11) {
    g_platform.windows[0] = info.info.x11.window;
    g_platform.windows[1] = info.info.x11.wmwindow;
  }
}

void _start_sdl() {
  // Without a display SDL 1.2 would fall back to a text-console driver that takes over the
  // terminal; the X11 driver is used unless the user chose one.
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!chosen) setenv("SDL_VIDEODRIVER", "x11", 1);
  // Without a display name there is no server to wait for.
  const char* display = std::getenv("DISPLAY");
  const int attempts = chosen || (display && *display) ? kStartAttempts : 1;
  for (int attempt = 1;; ++attempt) {
    _take_x_errors();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0) break;
    if (attempt >= attempts) {
      if (!chosen) unsetenv("SDL_VIDEODRIVER");
      _say_sdl_reason();
      LOG_ERROR("Unable to initialize SDL");
    }
    SDL_Quit();
    SDL_Delay(kStartRetryMs);
  }
  if (!chosen) unsetenv("SDL_VIDEODRIVER");
  g_platform.sdl_up = true;
  g_platform.display_lost = false;
  log_add_shutdown_step(_quit_sdl_step, nullptr);
}

}  // namespace

namespace system_sdl_internal {

void _platform_start() { _start_sdl(); }

void _platform_window_opened() {
  _note_windows();
  _take_hangup();
}

void _platform_close() {
  _release_hangup();
  log_remove_shutdown_step(_quit_sdl_step, nullptr);
  g_platform.sdl_up = false;
  // A display lost while SDL shuts down is still the fatal error: our handlers stay until then.
  SDL_Quit();
  _release_x_errors();
  g_platform.windows[0] = g_platform.windows[1] = 0;
}

bool _platform_quit_requested() {
  if (!g_platform.hangup) return false;
  g_platform.hangup = 0;
  return true;
}

// Software OpenGL under X swaps by copying the back buffer into the window, so the back buffer
// still holds the shown frame until the next frame draws into it. (The front buffer reads back
// empty under Xvfb.)
void _platform_read_shown_frame(uint32_t width, uint32_t height, uint8_t* rgba) {
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
               GL_UNSIGNED_BYTE, rgba);
}

// SDL 1.2 key symbols index its key table directly.
const uint32_t kKeyBindings[KEY_COUNT] = {
    SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z, SDLK_x, SDLK_p, SDLK_ESCAPE,
};

void _keys_snapshot(uint8_t* keystate) {
  int numkeys = 0;
  const Uint8* keys = SDL_GetKeyState(&numkeys);
  uint32_t count = numkeys > 0 ? static_cast<uint32_t>(numkeys) : 0;
  if (count > kKeystateSize) count = kKeystateSize;
  memcpy(keystate, keys, count);
}

namespace {

uint32_t _sdl_ticks() { return SDL_GetTicks(); }
void _sdl_delay(uint32_t ms) { SDL_Delay(ms); }

}  // namespace

uint32_t _frame_wait(uint32_t last_time, FrameWait wait) {
  if (wait == FRAME_WAIT_SLEEP) return _frame_sleeping_wait(last_time, _sdl_ticks, _sdl_delay);
  return _frame_limiter_wait(last_time, _sdl_ticks, _sdl_delay);
}

}  // namespace system_sdl_internal

}  // namespace quarn
