// SDL's own words for its last failure, said by the backends and the window before the fatal
// line of a failed start.
#include <SDL/SDL.h>

#include <cstdio>

#include "system_sdl/platform/platform_internal.h"
#include <quarn/utils.h>

namespace quarn {

namespace system_sdl_internal {

// On a line of their own before the fatal one.
void _say_sdl_reason() {
  const char* reason = SDL_GetError();
  if (!reason || !*reason) return;
  std::fprintf(stderr, "WARNING: SDL: %s\n", reason);
  LOG_WARNING("SDL: %s", reason);
}

}  // namespace system_sdl_internal

}  // namespace quarn
