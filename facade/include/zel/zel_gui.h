// zel GUI — the immediate-mode GUI: labels, buttons, switches and sliders, drawn by the calls
// that ask for them, every frame between Input::process and Video::present.
//
//   zel::GUI* gui = zel::GUI::init("gui_style/");   // gui.png and nova.bft in that folder
//   while (input->process()) {
//     if (gui->button(zel::Vector2(20, 20), "Start")) { ... }
//     video->present();
//   }
//   delete gui;
//
// A widget is known by its kind and position, so the state functions take the widget's own
// position. Ownership: the caller's heap object, never copied; deleting it ends the GUI and
// leaves the style's texture and font loaded. Failure: missing style files end the process
// inside the engine.
#pragma once

#include <string>

#include <zel/zel_types.h>

namespace zel {

class GUI {
 public:
  // Loads the default style from `path` + "gui.png" and `path` + "nova.bft" and starts the GUI
  // with it, forgetting every earlier widget.
  static GUI* init(const std::string& path);
  GUI() {}
  ~GUI();
  GUI(const GUI&) = delete;
  GUI& operator=(const GUI&) = delete;

  void label(const Vector2& pos, const std::string& text);
  // True on the frame in which the left button goes down over the button.
  bool button(const Vector2& pos, const std::string& text);
  // The switch's state after this frame (a click flips it).
  bool _switch(const Vector2& pos, const std::string& text);
  // The slider's value in [0, 1] after this frame.
  float slider(const Vector2& pos);

  bool getSwitchState(const Vector2& pos);
  float getSliderState(const Vector2& pos);
  void setSwitchState(const Vector2& pos, bool state);
  void setSliderState(const Vector2& pos, float state);
};

}  // namespace zel
