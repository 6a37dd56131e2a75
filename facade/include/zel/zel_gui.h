/// @defgroup zel_gui zel_gui
/// @ingroup zel
/// @brief The immediate-mode GUI: labels, buttons, switches and sliders, drawn by the calls
/// that ask for them, every frame between Input::process and Video::present.
///
/// @code
/// zel::GUI* gui = zel::GUI::init("gui_style/");   // gui.png and nova.bft in that folder
/// while (input->process()) {
///   if (gui->button(zel::Vector2(20, 20), "Start")) { ... }
///   video->present();
/// }
/// delete gui;
/// @endcode
///
/// A widget is known by its kind and position, so the state functions take the widget's own
/// position. Ownership: the caller's heap object, never copied; it owns the style's texture and
/// font that init loaded, and deleting it ends the GUI and releases them, so a program may
/// create and delete GUIs as often as it likes. Delete it before the Video object. Failure:
/// missing style files end the process inside the engine.
/// @{
#pragma once

#include <string>

#include <zel/zel_font.h>
#include <zel/zel_types.h>
#include <zel/zel_video.h>

namespace zel {

/// The GUI with its style; one active at a time (the last one made by init).
class GUI {
 public:
  /// Loads the default style from `path` + "gui.png" and `path` + "nova.bft" and starts the GUI
  /// with it, forgetting every earlier widget. The new GUI owns the style's texture and font.
  static GUI* init(const std::string& path);
  /// A GUI that owns no style (init makes the ones to use).
  GUI() : texture(0), font(0), owns_style(false) {}
  /// Ends the GUI and releases the style's texture and font that init loaded.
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
  TexHandle texture;  ///< the style's texture, loaded by init
  FontHandle font;    ///< the style's font, loaded by init
  bool owns_style;    ///< init loaded the two above: deleting the GUI releases them
};

}  // namespace zel
/// @}
