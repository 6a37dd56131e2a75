// The desktop side of the platform layer: SDL 1.2's own key table and a frame limiter that
// polls the clock until the period is over.
#include <SDL/SDL.h>

#include <cstring>

#include "engine/system_sdl/video_internal.h"

namespace system_sdl_internal {

// SDL 1.2 key symbols index its key table directly.
const uint32_t key_bindings[KEY_COUNT] = {
    SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z, SDLK_x, SDLK_p, SDLK_ESCAPE,
};

void _keys_snapshot(uint8_t* keystate) {
  int numkeys = 0;
  const Uint8* keys = SDL_GetKeyState(&numkeys);
  uint32_t count = numkeys > 0 ? static_cast<uint32_t>(numkeys) : 0;
  if (count > KEYSTATE_SIZE) count = KEYSTATE_SIZE;
  memcpy(keystate, keys, count);
}

namespace {

uint32_t _sdl_ticks() { return SDL_GetTicks(); }
void _sdl_delay(uint32_t ms) { SDL_Delay(ms); }

}  // namespace

uint32_t _frame_wait(uint32_t last_time) {
  return _frame_limiter_wait(last_time, _sdl_ticks, _sdl_delay);
}

}  // namespace system_sdl_internal
