// Keyboard and mouse queries, answered from the snapshot that system_update takes each frame.
#include <quarn/system_sdl.h>
#include "system_sdl/video_internal.h"

using namespace system_sdl_internal;

namespace {

// Key codes past the table (a Key of 8 or more) read as not held.
uint32_t _key_code(Key key) { return key < KEY_COUNT ? kKeyBindings[key] : kKeystateSize; }

bool _held(const uint8_t* state, uint32_t size, uint32_t index) {
  return index < size && state[index] != 0;
}

bool _key_now(uint32_t code) { return _held(g_video.keystate, kKeystateSize, code); }
bool _key_before(uint32_t code) { return _held(g_video.old_keystate, kKeystateSize, code); }
bool _button_now(uint32_t b) { return _held(g_video.mousestate, MBTN_COUNT, b); }
bool _button_before(uint32_t b) { return _held(g_video.old_mousestate, MBTN_COUNT, b); }

// Characters index the key table directly; all 256 byte values lie inside it.
uint32_t _char_code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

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
  *x = static_cast<uint32_t>(static_cast<float>(g_video.mouse_x) * g_video.x_size_factor);
  *y = static_cast<uint32_t>(static_cast<float>(g_video.mouse_y) * g_video.y_size_factor);
}
