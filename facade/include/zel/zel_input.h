/// @defgroup zel_input zel_input
/// @ingroup zel
/// @brief The per-frame event pump and the keyboard and mouse queries, answered from the
/// snapshot that process() takes once per frame.
///
/// @code
/// zel::Input* input = zel::Input::init();
/// while (input->process()) {                     // false once the window system asks to quit
///   if (input->keyDown(zel::Input::KEY_LEFT)) { ... }
///   if (input->keyUp(zel::Input::KEY_QUIT)) break;
/// }
/// delete input;
/// @endcode
///
/// Ownership: the object is the caller's; deleting it changes nothing in the engine. Nothing
/// here fails.
/// @{
#pragma once

#include <cstdint>

#include <zel/zel_types.h>

namespace zel {

class Input {
 public:
  /// Bound to the arrow keys, z, x, p and Escape.
  enum Key : uint32_t {
    KEY_UP = 0,
    KEY_DOWN = 1,
    KEY_LEFT = 2,
    KEY_RIGHT = 3,
    KEY_A = 4,
    KEY_B = 5,
    KEY_PAUSE = 6,
    KEY_QUIT = 7,
  };
  /// The number of keys: every Key is below it, so it sizes a table indexed by Key.
  static constexpr uint32_t KEY_COUNT = 8;

  enum MouseButton : uint32_t {
    MBTN_LEFT = 0,
    MBTN_RIGHT = 1,
    MBTN_MIDDLE = 2,
    MBTN_OTHER = 3,
  };
  static constexpr uint32_t MBTN_COUNT = 4;

  static Input* init();
  Input() {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// Once per frame: pumps the window's events, snapshots keys and mouse, paces the frame and
  /// advances the frame clock. False when the window system asked the program to quit.
  bool process();

  /// Pressed: held now. Down / up: changed since the previous frame.
  bool keyPressed(Key key) const;
  bool keyDown(Key key) const;
  bool keyUp(Key key) const;
  bool mousePressed(MouseButton button) const;
  bool mouseDown(MouseButton button) const;
  bool mouseUp(MouseButton button) const;
  Vector2 mousePos() const;
  void mousePos(int& x, int& y) const;
};

}  // namespace zel
/// @}
