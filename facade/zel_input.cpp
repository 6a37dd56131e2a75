// The façade's input: the per-frame event pump, and keyboard and mouse queries answered from its
// snapshot.
#include <zel/zel_input.h>

#include <quarn/system_sdl.h>

using namespace quarn;

// The façade's keys and buttons are the engine's own values, passed through unchanged.
namespace {
// Both sides are converted to uint32_t, so values of two unrelated enum types are compared as
// plain numbers. It is constexpr because the assertions below need the answer at compile time.
constexpr bool _same(uint32_t facade_value, uint32_t engine_value) {
  return facade_value == engine_value;
}
}  // namespace
// The key queries below cast straight to the engine's enum without a lookup table. These checks
// make that cast valid, so a key added to the façade needs its own pair here.
static_assert(_same(zel::Input::KEY_UP, quarn::KEY_UP) && _same(zel::Input::KEY_DOWN, quarn::KEY_DOWN) &&
                  _same(zel::Input::KEY_LEFT, quarn::KEY_LEFT) &&
                  _same(zel::Input::KEY_RIGHT, quarn::KEY_RIGHT) && _same(zel::Input::KEY_A, quarn::KEY_A) &&
                  _same(zel::Input::KEY_B, quarn::KEY_B) && _same(zel::Input::KEY_PAUSE, quarn::KEY_PAUSE) &&
                  _same(zel::Input::KEY_QUIT, quarn::KEY_QUIT),
              "zel::Input::Key has the engine's key values");
// The pairs above cover just the keys they name; comparing the counts also catches a key added on
// one side alone.
static_assert(zel::Input::KEY_COUNT == quarn::KEY_COUNT, "zel::Input has the engine's key count");
static_assert(_same(zel::Input::MBTN_LEFT, quarn::MBTN_LEFT) &&
                  _same(zel::Input::MBTN_RIGHT, quarn::MBTN_RIGHT) &&
                  _same(zel::Input::MBTN_MIDDLE, quarn::MBTN_MIDDLE) &&
                  _same(zel::Input::MBTN_OTHER, quarn::MBTN_OTHER),
              "zel::Input::MouseButton has the engine's button values");
static_assert(zel::Input::MBTN_COUNT == quarn::MBTN_COUNT, "zel::Input has the engine's button count");

namespace zel {

Input* Input::init() { return new Input(); }

// Call this once per frame, before the queries: they read the snapshot it refreshes, so without it
// they keep answering from the earlier frame.
bool Input::process() { return system_update(); }

bool Input::keyPressed(Key key) const { return key_pressed(static_cast<quarn::Key>(key)); }
bool Input::keyDown(Key key) const { return key_down(static_cast<quarn::Key>(key)); }
bool Input::keyUp(Key key) const { return key_up(static_cast<quarn::Key>(key)); }

bool Input::mousePressed(MouseButton button) const {
  return mouse_pressed(static_cast<quarn::MouseButton>(button));
}
bool Input::mouseDown(MouseButton button) const {
  return mouse_down(static_cast<quarn::MouseButton>(button));
}
bool Input::mouseUp(MouseButton button) const {
  return mouse_up(static_cast<quarn::MouseButton>(button));
}

Vector2 Input::mousePos() const {
  // The engine writes unsigned coordinates through pointers, so they land in locals first and are
  // then converted to the float fields.
  uint32_t x = 0, y = 0;
  mouse_pos(&x, &y);
  return Vector2(static_cast<float>(x), static_cast<float>(y));
}

void Input::mousePos(int& x, int& y) const {
  // An int cannot be passed where the engine expects a uint32_t pointer, hence the two
  // temporaries; the caller's x and y are assigned only after the engine call.
  uint32_t ux = 0, uy = 0;
  mouse_pos(&ux, &uy);
  x = static_cast<int>(ux);
  y = static_cast<int>(uy);
}

}  // namespace zel
