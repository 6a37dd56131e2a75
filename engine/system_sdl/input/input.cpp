// Keyboard and mouse: the raw snapshot that system_update takes each frame, and the queries
// answered from it.
#include <cstring>

#include <quarn/system_sdl.h>
#include "system_sdl/input/input_internal.h"
#include "system_sdl/platform/platform_internal.h"
#include "system_sdl/video/video_internal.h"
#include "utils/log_internal.h"

namespace quarn {

using namespace system_sdl_internal;

namespace {

// The state after this frame's pump and after the previous one; written only through the
// functions system_update calls.
struct InputState {
  uint8_t keystate[kKeystateSize];  // indexed by key code, non-zero while held
  uint8_t old_keystate[kKeystateSize];
  uint8_t mousestate[MBTN_COUNT];  // indexed by MouseButton, 1 while held
  uint8_t old_mousestate[MBTN_COUNT];
  uint32_t mouse_x;  // window pixels
  uint32_t mouse_y;
};
InputState g_input;

// Key codes past the table (a Key of 8 or more) read as not held.
uint32_t _key_code(Key key) { return key < KEY_COUNT ? kKeyBindings[key] : kKeystateSize; }

bool _held(const uint8_t* state, uint32_t size, uint32_t index) {
  return index < size && state[index] != 0;
}

bool _key_now(uint32_t code) { return _held(g_input.keystate, kKeystateSize, code); }
bool _key_before(uint32_t code) { return _held(g_input.old_keystate, kKeystateSize, code); }
bool _button_now(uint32_t b) { return _held(g_input.mousestate, MBTN_COUNT, b); }
bool _button_before(uint32_t b) { return _held(g_input.old_mousestate, MBTN_COUNT, b); }

// Characters index the key table directly; all 256 byte values lie inside it.
uint32_t _char_code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

namespace system_sdl_internal {

uint32_t _sdl_to_quarn_mbtn(uint8_t button) {
  constexpr uint32_t kMap[3] = {MBTN_LEFT, MBTN_MIDDLE, MBTN_RIGHT};
  if (button >= 1 && button <= 3) return kMap[button - 1];
  return MBTN_OTHER;
}

void _input_frame_start() {
  memcpy(g_input.old_mousestate, g_input.mousestate, sizeof g_input.mousestate);
  memcpy(g_input.old_keystate, g_input.keystate, sizeof g_input.keystate);
}

void _input_mouse_moved(uint32_t x, uint32_t y) {
  g_input.mouse_x = x;
  g_input.mouse_y = y;
}

void _input_mouse_button(uint32_t button, bool held) {
  if (button < MBTN_COUNT) g_input.mousestate[button] = held ? 1 : 0;
}

void _input_keys_sample() { _keys_snapshot(g_input.keystate); }

}  // namespace system_sdl_internal

bool key_pressed(Key key) { return _key_now(_key_code(key)); }
bool key_down(Key key) { return _key_now(_key_code(key)) && !_key_before(_key_code(key)); }
bool key_up(Key key) { return !_key_now(_key_code(key)) && _key_before(_key_code(key)); }

bool char_pressed(char c) { return _key_now(_char_code(c)); }
bool char_down(char c) { return _key_now(_char_code(c)) && !_key_before(_char_code(c)); }
bool char_up(char c) { return !_key_now(_char_code(c)) && _key_before(_char_code(c)); }

bool mouse_pressed(MouseButton button) { return _button_now(button); }
bool mouse_down(MouseButton button) { return _button_now(button) && !_button_before(button); }
bool mouse_up(MouseButton button) { return !_button_now(button) && _button_before(button); }

void mouse_pos(uint32_t* x, uint32_t* y) {
  if (!x || !y) {
    utils_internal::_misuse("mouse_pos", "null %s", x ? "y" : "x");
    return;
  }
  _video_pixels_to_units(g_input.mouse_x, g_input.mouse_y, x, y);
}

}  // namespace quarn
