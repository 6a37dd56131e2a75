// The window with its OpenGL context, the event pump with the raw input snapshot, the frame
// limiter and the frame clock.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/system_sdl.h"
#include "engine/system_sdl/video_internal.h"
#include "engine/utils.h"

namespace system_sdl_internal {

WindowState window = {};
ClockState frame_clock = {};

LimiterStep _frame_limiter_step(uint32_t elapsed) {
  LimiterStep step;
  // No time at all since the mark (or a late frame): give the CPU away once. Between 1 and 15
  // ms the clock is polled without sleeping, since a 5 ms sleep would overshoot the period.
  step.sleep = elapsed == 0 || elapsed >= FRAME_PERIOD_MS + 1;
  step.leave = elapsed >= FRAME_PERIOD_MS;
  return step;
}

uint32_t _frame_limiter_wait(uint32_t last_time, TickSource ticks, Sleeper sleep) {
  for (;;) {
    const uint32_t t = ticks();
    const LimiterStep step = _frame_limiter_step(t - last_time);
    if (step.sleep) sleep(LIMITER_SLEEP_MS);
    if (step.leave) return t;
  }
}

void _time_update(uint32_t t) {
  frame_clock.t_ms = static_cast<float>(t);
  if (t > frame_clock.last_fps_update + 1000) {
    frame_clock.fps = frame_clock.fps_count;
    frame_clock.last_fps_update = t;
    frame_clock.fps_count = 1;
  } else {
    frame_clock.fps_count += 1;
  }
}

uint32_t _sdl_to_quarn_mbtn(uint8_t button) {
  static const uint32_t kMap[3] = {MBTN_LEFT, MBTN_MIDDLE, MBTN_RIGHT};
  if (button >= 1 && button <= 3) return kMap[button - 1];
  return MBTN_OTHER;
}

}  // namespace system_sdl_internal

using namespace system_sdl_internal;

namespace {

uint32_t _sdl_ticks() { return SDL_GetTicks(); }
void _sdl_delay(uint32_t ms) { SDL_Delay(ms); }

// A fresh X server without -noreset resets when SDL's probe connection closes, and refuses the
// real connection that follows at once: the start is tried a few times over about a second.
constexpr int kStartAttempts = 5;
constexpr uint32_t kStartRetryMs = 250;

// What the process must undo if it ends while the window is open.
struct Platform {
  bool sdl_up;          // SDL_Init succeeded and SDL_Quit has not run
  pid_t owner;          // the process that started SDL (a forked child must not shut it)
  bool display_lost;    // the X connection is gone: nothing may talk to it any more
  bool exit_hook;       // _shut_down_at_exit is registered
  bool hangup_handled;  // SIGHUP is ours, the previous action is in old_hangup
  struct sigaction old_hangup;
};
Platform g_platform = {};
volatile sig_atomic_t g_hangup = 0;

// SDL's own words for the last failure, on a line of their own before the fatal one.
void _say_sdl_reason() {
  const char* reason = SDL_GetError();
  if (!reason || !*reason) return;
  std::fprintf(stderr, "WARNING: SDL: %s\n", reason);
  LOG_WARNING("SDL: %s", reason);
}

// A fatal error ends the process with the window open: SDL is shut down so that the screen,
// the terminal and the X server are left as they were found.
void _shut_down_at_exit() {
  if (!g_platform.sdl_up || g_platform.owner != getpid() || g_platform.display_lost) return;
  g_platform.sdl_up = false;
  SDL_Quit();
}

// SIGHUP (the terminal went away) asks to quit like SIGTERM and SIGINT, which SDL itself turns
// into a quit request.
void _on_hangup(int) { g_hangup = 1; }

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

// Xlib calls this when the connection to the display breaks (server gone, window killed from
// outside) and ends the process if it returns. The loss is a fatal error like any other.
int _on_display_lost(Display*) {
  g_platform.display_lost = true;
  LOG_ERROR("Lost the connection to the display");
}

// SDL's own protocol error handler: it passes over the errors of optional extensions and ends
// the process on any other, through Xlib's default handler, without a word in the log.
XErrorHandler g_sdl_error_handler = nullptr;
// The game's X windows (SDL's drawing window and the managed window around it), once open.
XID g_windows[2];

// SDL draws through a second connection: when the window is killed from outside, that one
// learns of it as requests on a window that no longer exists (core errors, or GLX's own
// errors on the drawable when buffers are swapped).
int _on_x_error(Display* display, XErrorEvent* error) {
  const bool ours = error->resourceid != 0 &&
                    (error->resourceid == g_windows[0] || error->resourceid == g_windows[1]);
  if (ours || error->error_code == BadWindow || error->error_code == BadDrawable) {
    g_platform.display_lost = true;
    LOG_ERROR("The window was destroyed from outside");
  }
  // SDL's handler ends the process on most errors: the exit must not talk to X meanwhile.
  g_platform.display_lost = true;
  const int result = g_sdl_error_handler ? g_sdl_error_handler(display, error) : 0;
  g_platform.display_lost = false;
  return result;
}

void _note_windows() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  g_windows[0] = g_windows[1] = 0;
  if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11) {
    g_windows[0] = info.info.x11.window;
    g_windows[1] = info.info.x11.wmwindow;
  }
}

void _start_sdl() {
  // Without a display SDL 1.2 would fall back to a text-console driver that takes over the
  // terminal; the X11 driver is used unless the user chose one.
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!chosen) setenv("SDL_VIDEODRIVER", "x11", 1);
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0) break;
    if (attempt == kStartAttempts) {
      if (!chosen) unsetenv("SDL_VIDEODRIVER");
      _say_sdl_reason();
      LOG_ERROR("Unable to initialize SDL");
    }
    SDL_Quit();
    SDL_Delay(kStartRetryMs);
  }
  if (!chosen) unsetenv("SDL_VIDEODRIVER");
  g_platform.sdl_up = true;
  g_platform.owner = getpid();
  g_platform.display_lost = false;
  if (!g_platform.exit_hook) {
    std::atexit(_shut_down_at_exit);
    g_platform.exit_hook = true;
  }
}

}  // namespace

void video_init(uint32_t width, uint32_t height, const char* caption) {
  video_init_ex(width, height, width, height, caption, false);
}

void video_init_ex(uint32_t width, uint32_t height, uint32_t virtual_width, uint32_t virtual_height,
                   const char* caption, bool fullscreen) {
  _start_sdl();
  SDL_WM_SetCaption(caption, nullptr);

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
  // Installed after SDL's own (set while it opened the display), which would end the process
  // without a word.
  XSetIOErrorHandler(_on_display_lost);
  _note_windows();
  g_sdl_error_handler = XSetErrorHandler(_on_x_error);
  _take_hangup();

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

  window.frame = 0;
  _tex_pool_reset();

  window.x_size_factor = static_cast<float>(virtual_width) / static_cast<float>(width);
  window.y_size_factor = static_cast<float>(virtual_height) / static_cast<float>(height);

  _stats_prepare();
  LOG_INFO("Video initialized");
}

void video_close() {
  _release_hangup();
  XSetIOErrorHandler(nullptr);
  XSetErrorHandler(g_sdl_error_handler);
  g_platform.sdl_up = false;
  SDL_Quit();
  _stats_release();
  LOG_INFO("Video closed");
}

bool system_update() {
  memcpy(window.old_mousestate, window.mousestate, sizeof window.mousestate);
  memcpy(window.old_keystate, window.keystate, sizeof window.keystate);

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_MOUSEMOTION:
        window.mouse_x = event.motion.x;
        window.mouse_y = event.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
        window.mousestate[_sdl_to_quarn_mbtn(event.button.button)] = 1;
        break;
      case SDL_MOUSEBUTTONUP: window.mousestate[_sdl_to_quarn_mbtn(event.button.button)] = 0; break;
      case SDL_QUIT:
        // The rest of the queue, the key snapshot and the clock wait for the next call.
        return false;
      default: break;
    }
  }
  if (g_hangup) {
    g_hangup = 0;
    return false;
  }

  int numkeys = 0;
  const Uint8* keys = SDL_GetKeyState(&numkeys);
  uint32_t count = numkeys > 0 ? static_cast<uint32_t>(numkeys) : 0;
  if (count > KEYSTATE_SIZE) count = KEYSTATE_SIZE;
  memcpy(window.keystate, keys, count);

  const uint32_t t = _frame_limiter_wait(frame_clock.last_time, _sdl_ticks, _sdl_delay);
  frame_clock.last_time = t;
  _time_update(t);
  return true;
}

float time_ms() { return frame_clock.t_ms; }

float time_delta() { return 16.0f; }

uint32_t time_fps() { return frame_clock.fps; }

uint32_t video_get_frame() { return window.frame; }
