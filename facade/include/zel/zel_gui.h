/// @defgroup zel_gui zel_gui
/// @ingroup zel
/// @brief The immediate-mode GUI: labels, buttons, switches and sliders, drawn by the calls
/// that ask for them, every frame between Input::process and Video::present.
///
/// @code
/// zel::GUI* gui = zel::GUI::init(QUARN_GUI_STYLE_DIR);  // the default style's folder
/// while (input->process()) {
///   if (gui->button(zel::Vector2(20, 20), "Start")) { ... }
///   video->present();
/// }
/// delete gui;
/// @endcode
///
/// QUARN_GUI_STYLE_DIR names the folder of the default style, with its trailing slash: the CMake
/// target quarn::zel defines it, and `pkg-config --variable=guistyledir zel` gives the same
/// folder. Another folder with the same two files gives another look.
///
/// A widget is known by its kind and position, so the state functions take the widget's own
/// position. Several GUIs may live at once, of one folder or of several: each draws with its
/// own style, and their widgets share the engine's one table (two GUIs' buttons at the same
/// place are one button). Ownership: the caller's heap object, never copied. The GUIs made from
/// one folder share its texture and font, loaded by the first of them and released with the
/// last, so a program may create and delete GUIs as often and in any order it likes. Delete
/// them before the Video object. Failure: missing style files end the process inside the engine.
/// @{
#pragma once

#include <string>

#include <zel/zel_font.h>
#include <zel/zel_types.h>
#include <zel/zel_video.h>

namespace zel {

/// A GUI with its own style, which every widget it draws uses.
class GUI {
 public:
  /// Starts a GUI with the default style from `path` + "gui.png" and `path` + "nova.bft",
  /// loaded unless a live GUI already uses the same path. The first GUI (none other alive)
  /// starts with no widgets; one made beside live GUIs leaves their widgets as they are.
  static GUI* init(const std::string& path);
  /// A GUI that owns no style: it draws with the style the engine used last (init makes the
  /// GUIs to use).
  GUI() : style(nullptr) {}
  /// Ends the GUI; the last GUI of a folder releases that style's texture and font.
  ~GUI();
  GUI(const GUI&) = delete;
  GUI& operator=(const GUI&) = delete;

  /// Draws text with its line's top-left at pos.
  void label(const Vector2& pos, const std::string& text);
  /// True on the frame in which the left button goes down over the button.
  bool button(const Vector2& pos, const std::string& text);
  /// The switch's state after this frame (a click flips it).
  bool _switch(const Vector2& pos, const std::string& text);
  /// The slider's value in [0, 1] after this frame.
  float slider(const Vector2& pos);

  /// The state of the switch at pos; false when none was drawn or set there yet.
  bool getSwitchState(const Vector2& pos);
  /// The value of the slider at pos; 0.5 when none was drawn or set there yet.
  float getSliderState(const Vector2& pos);
  /// Sets the switch at pos, which the next _switch call there shows.
  void setSwitchState(const Vector2& pos, bool state);
  /// Sets the slider at pos to a value in [0, 1], which the next slider call there shows.
  void setSliderState(const Vector2& pos, float state);

 private:
  struct Style;
  /// Makes this GUI's style the one the engine draws the next widgets with.
  void use() const;
  Style* style;  ///< shared with the other GUIs of the same folder; null if init did not make it
};

}  // namespace zel
/// @}
