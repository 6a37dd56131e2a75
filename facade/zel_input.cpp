// The façade's keyboard and mouse queries, answered from the snapshot of Input::process.
#include "facade/zel.h"

namespace zel {

bool Input::keyPressed(Key key) const { return key_pressed(static_cast<::Key>(key)); }
bool Input::keyDown(Key key) const { return key_down(static_cast<::Key>(key)); }
bool Input::keyUp(Key key) const { return key_up(static_cast<::Key>(key)); }

bool Input::mousePressed(MouseButton button) const {
  return mouse_pressed(static_cast<::MouseButton>(button));
}
bool Input::mouseDown(MouseButton button) const {
  return mouse_down(static_cast<::MouseButton>(button));
}
bool Input::mouseUp(MouseButton button) const {
  return mouse_up(static_cast<::MouseButton>(button));
}

Vector2 Input::mousePos() const {
  uint32_t x = 0, y = 0;
  mouse_pos(&x, &y);
  return Vector2(static_cast<float>(x), static_cast<float>(y));
}

void Input::mousePos(int& x, int& y) const {
  uint32_t ux = 0, uy = 0;
  mouse_pos(&ux, &uy);
  x = static_cast<int>(ux);
  y = static_cast<int>(uy);
}

}  // namespace zel
