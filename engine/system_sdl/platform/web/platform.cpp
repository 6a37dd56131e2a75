// The browser side of the platform layer: the page owns the canvas, Emscripten's SDL keeps its
// key table in the newer style (characters at their own codes, keys without a character at 1024 +
// scancode), and a frame may only end by giving control back to the browser, which then shows it.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstring>

#include "system_sdl/platform/platform_internal.h"
#include <quarn/utils.h>

namespace quarn {

namespace system_sdl_internal {

namespace {

// Where the browser's table keeps the keys that have no character.
constexpr uint32_t kBrowserNamedKeys = 1024;
// Characters keep their codes below this; named keys are folded in above it.
constexpr uint32_t kNamedKeysBase = 256;

}  // namespace

const uint32_t kKeyBindings[KEY_COUNT] = {
    kNamedKeysBase + SDL_SCANCODE_UP,
    kNamedKeysBase + SDL_SCANCODE_DOWN,
    kNamedKeysBase + SDL_SCANCODE_LEFT,
    kNamedKeysBase + SDL_SCANCODE_RIGHT,
    'z',
    'x',
    'p',
    SDLK_ESCAPE,
};

void _platform_start() {
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
    _say_sdl_reason();
    LOG_ERROR("Unable to initialize SDL");
  }
}

// The page owns the canvas; nothing outside it can take the window away or hang up.
void _platform_window_opened() {}
void _platform_close() { SDL_Quit(); }
bool _platform_quit_requested() { return false; }

// WebGL has one drawing buffer, read as it stands: the page's context keeps it between frames
// only when created with preserveDrawingBuffer.
void _platform_read_shown_frame(uint32_t width, uint32_t height, uint8_t* rgba) {
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
               GL_UNSIGNED_BYTE, rgba);
}

// Characters land at their own codes, as on the desktop; named keys at 256 + scancode, which
// keeps the arrows, function keys and keypad inside the snapshot.
void _keys_snapshot(uint8_t* keystate) {
  int numkeys = 0;
  const Uint8* keys = SDL_GetKeyboardState(&numkeys);
  const uint32_t count = numkeys > 0 ? static_cast<uint32_t>(numkeys) : 0;
  const uint32_t characters = count < kNamedKeysBase ? count : kNamedKeysBase;
  memcpy(keystate, keys, characters);
  for (uint32_t i = kNamedKeysBase; i < kKeystateSize; ++i) {
    const uint32_t browser_index = kBrowserNamedKeys + (i - kNamedKeysBase);
    keystate[i] = browser_index < count ? keys[browser_index] : 0;
  }
}

}  // namespace system_sdl_internal

// Suspends the program (Asyncify) until the browser's next animation frame: the browser
// composites what the last present drew and delivers the input that came meanwhile.
EM_ASYNC_JS(void, _web_next_animation_frame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

namespace system_sdl_internal {

// The browser's frame callback paces the frames; one that comes less than a period after the
// mark is skipped, so frames stay at least 16 ms apart as on the desktop. Waiting for it already
// leaves the core to the browser, so both choices of wait are this one.
uint32_t _frame_wait(uint32_t last_time, FrameWait) {
  for (;;) {
    _web_next_animation_frame();
    const uint32_t t = SDL_GetTicks();
    if (t - last_time >= kFramePeriodMs) return t;
  }
}

}  // namespace system_sdl_internal

}  // namespace quarn
