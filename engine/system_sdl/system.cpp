// What spans the rooms of system_sdl: opening and closing the window together with what lives in
// its GL context (the texture pool, the batcher's statistics), and the update that runs once a
// frame (the events to input, then the frame clock). Only this file calls into several rooms and
// none of them calls it; between themselves the rooms call one way: input and the batcher use the
// window and its clock, the batcher the texture pool, and all of them the platform layer below.
#include <SDL/SDL.h>

#include <quarn/system_sdl.h>
#include "system_sdl/checks_internal.h"
#include "system_sdl/input/input_internal.h"
#include "system_sdl/platform/platform_internal.h"
#include "system_sdl/texture/texture_internal.h"
#include "system_sdl/video/video_internal.h"
#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

using namespace system_sdl_internal;
using utils_internal::_misuse;

namespace {

bool _side_ok(uint32_t side) { return side >= 1 && side <= VIDEO_MAX_SIDE; }

// The one window of the process must be open for the calls that draw or pump its events.
bool _window_ok(const char* call) {
  return _video_window_open() || _misuse(call, "no window is open (call video_init_ex first)");
}

}  // namespace

void video_init(uint32_t width, uint32_t height, const char* caption) {
  video_init_ex(width, height, width, height, caption, false);
}

void video_init_ex(uint32_t width, uint32_t height, uint32_t virtual_width, uint32_t virtual_height,
                   const char* caption, bool fullscreen) {
  // A second window would reset the texture pool under the textures of the first.
  if (_video_window_open()) {
    _misuse("video_init_ex", "a window is already open (call video_close first)");
    return;
  }
  if (!caption) {
    _misuse("video_init_ex", "null caption");
    return;
  }
  if (!_side_ok(width) || !_side_ok(height)) {
    _misuse("video_init_ex", "invalid window size %u x %u (1 to %u a side)", width, height,
            VIDEO_MAX_SIDE);
    return;
  }
  if (!_side_ok(virtual_width) || !_side_ok(virtual_height)) {
    _misuse("video_init_ex", "invalid virtual size %u x %u (1 to %u a side)", virtual_width,
            virtual_height, VIDEO_MAX_SIDE);
    return;
  }
  _window_open(width, height, virtual_width, virtual_height, caption, fullscreen);
  // The pool reads the new context's largest texture size.
  _tex_pool_reset();
  _stats_prepare();
  LOG_INFO("Video initialized");
}

void video_close() {
  if (!_window_ok("video_close")) return;
  // Their GL names die with the context: what the program did not free goes now, and a font or
  // a later tex_free finds the handle free instead of a dead texture.
  const uint32_t left = _tex_loaded_count();
  if (left > 0) {
    _misuse("video_close", "%u texture%s still loaded, released with the window", left,
            left == 1 ? " was" : "s were");
  }
  _tex_pool_release_all();
  _batcher_clear();
  // The white texture goes while its GL context is still there.
  _tex_pool_close();
  _window_close();
  _stats_release();
  LOG_INFO("Video closed");
}

bool system_update() {
  // No window, no events and no frame to pace: false, as if the window had been closed.
  if (!_window_ok("system_update")) return false;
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
  _clock_tick();
  return true;
}

}  // namespace quarn
