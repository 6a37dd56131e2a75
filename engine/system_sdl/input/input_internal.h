// The input room of system_sdl: the raw keyboard and mouse snapshot behind the key, char and
// mouse queries, written only by system_update. It reads the keys through the platform layer and
// turns pointer positions into virtual units through the window.
// Not part of the public interface: only engine/system_sdl/ (and the tests) use it.
#pragma once

#include <cstdint>

namespace quarn {

namespace system_sdl_internal {

// The start of a frame (the current state becomes the previous one), the pointer moved to window
// pixels (x, y), a MouseButton went down or up, and the key table sampled after the events.
void _input_frame_start();
void _input_mouse_moved(uint32_t x, uint32_t y);
void _input_mouse_button(uint32_t button, bool held);
void _input_keys_sample();

// SDL button number to MouseButton: 1 left, 2 middle, 3 right, anything else MBTN_OTHER.
uint32_t _sdl_to_quarn_mbtn(uint8_t button);

}  // namespace system_sdl_internal

}  // namespace quarn
