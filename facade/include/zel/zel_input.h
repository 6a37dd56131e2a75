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

/// The event pump and the keyboard and mouse queries. The object holds nothing: every query
/// answers from the snapshot of the latest process().
class Input {
 public:
  /// Bound to the arrow keys, z, x, p and Escape.
  enum Key : uint32_t {
    KEY_UP = 0,     ///< Up arrow
    KEY_DOWN = 1,   ///< Down arrow
    KEY_LEFT = 2,   ///< Left arrow
    KEY_RIGHT = 3,  ///< Right arrow
    KEY_A = 4,      ///< z
    KEY_B = 5,      ///< x
    KEY_PAUSE = 6,  ///< p
    KEY_QUIT = 7,   ///< Escape
  };
  /// The number of keys: every Key is below it, so it sizes a table indexed by Key.
  static constexpr uint32_t KEY_COUNT = 8;

  /// Mouse buttons; every button but the first three counts as MBTN_OTHER.
  enum MouseButton : uint32_t {
    MBTN_LEFT = 0,    ///< the left button
    MBTN_RIGHT = 1,   ///< the right button
    MBTN_MIDDLE = 2,  ///< the middle button
    MBTN_OTHER = 3,   ///< wheel steps and extra buttons
  };
  /// The number of buttons told apart: every MouseButton is below it.
  static constexpr uint32_t MBTN_COUNT = 4;

  /// A new Input object; deleting it changes nothing in the engine.
  static Input* init();
  /// The same as init() gives.
  Input() {}
  /// Not copied, like every object of the façade.
  Input(const Input&) = delete;
  /// Not assigned.
  Input& operator=(const Input&) = delete;

  /// Once per frame: pumps the window's events, snapshots keys and mouse, paces the frame and
  /// advances the frame clock. False when the window system asked the program to quit.
  bool process();

  /// The key is held now. A value of KEY_COUNT or more reads as not held, here and below.
  bool keyPressed(Key key) const;
  /// The key went down since the previous frame: true for one frame.
  bool keyDown(Key key) const;
  /// The key went up since the previous frame: true for one frame.
  bool keyUp(Key key) const;
  /// The button is held now. A value of MBTN_COUNT or more reads as not held, here and below.
  bool mousePressed(MouseButton button) const;
  /// The button went down since the previous frame. A press and release within one frame (a
  /// wheel step, usually) leaves no trace.
  bool mouseDown(MouseButton button) const;
  /// The button went up since the previous frame.
  bool mouseUp(MouseButton button) const;
  /// The pointer's position in virtual units, whole units as floats; (0, 0) before the first
  /// process().
  Vector2 mousePos() const;
  /// The same position as two integers.
  void mousePos(int& x, int& y) const;
};

}  // namespace zel
/// @}
