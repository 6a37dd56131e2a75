// widgets — every widget of the immediate-mode GUI in use: labels, buttons, switches and
// sliders, and their stored states read and set from code.
// Written on the façade: <zel/...> only.
//
//   build/examples/widgets          (from the repository root; Escape quits)
//
// Immediate mode: there are no widget objects. Each frame the program calls a widget at a
// position, and the call draws it and answers at once (clicked? on? which value?). The GUI
// finds a widget's state again by its kind and position, so the same call at the same place
// every frame is the same widget; the state functions take that position too.
#include <cstdio>

#include <zel/zel.h>

#include "example_run.h"

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("widgets.log");
  zel::Video* video = zel::Video::init(480, 320, "widgets", 0, 0, false);
  zel::Input* input = zel::Input::init();
  // The default style: gui.png and nova.bft in the style folder that quarn::zel names in
  // QUARN_GUI_STYLE_DIR (gui_style/ in the source tree, the installed folder otherwise).
  zel::GUI* gui = zel::GUI::init(QUARN_GUI_STYLE_DIR);

  const zel::Vector2 add_at(24, 48), reset_at(24, 80);
  const zel::Vector2 sound_at(24, 136), grid_at(24, 168);
  const zel::Vector2 volume_at(24, 224), speed_at(24, 264);
  unsigned added = 0;
  // Set before the first frame: the widgets start in these states instead of off and 0.5.
  gui->setSwitchState(sound_at, true);
  gui->setSliderState(volume_at, 0.8f);

  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    char text[80];
    gui->label(zel::Vector2(24, 16), "Buttons: true on the frame of the click");
    if (gui->button(add_at, "Add one")) ++added;
    if (gui->button(reset_at, "Reset")) {
      added = 0;
      gui->setSliderState(volume_at, 0.8f);
      gui->setSliderState(speed_at, 0.5f);
    }
    std::snprintf(text, sizeof text, "added %u", added);
    gui->label(zel::Vector2(168, 52), text);

    gui->label(zel::Vector2(24, 112), "Switches: a click flips them");
    const bool sound = gui->_switch(sound_at, "Sound");
    const bool grid = gui->_switch(grid_at, "Grid");
    std::snprintf(text, sizeof text, "sound %s, grid %s", sound ? "on" : "off",
                  grid ? "on" : "off");
    gui->label(zel::Vector2(168, 140), text);

    gui->label(zel::Vector2(24, 200), "Sliders: drag the knob, 0 to 1");
    const float volume = gui->slider(volume_at);
    const float speed = gui->slider(speed_at);
    std::snprintf(text, sizeof text, "volume %.2f", volume);
    gui->label(zel::Vector2(232, 224), text);
    std::snprintf(text, sizeof text, "speed %.2f", speed);
    gui->label(zel::Vector2(232, 264), text);

    // What the switch does: a grid of lines behind the widgets.
    if (grid) {
      const zel::Color faint(0.3f, 0.35f, 0.45f, 1.0f);
      for (float x = 0; x <= 480; x += 16) {
        video->drawLine(0, zel::Vector2(x, 0), zel::Vector2(x, 320), faint);
      }
      for (float y = 0; y <= 320; y += 16) {
        video->drawLine(0, zel::Vector2(0, y), zel::Vector2(480, y), faint);
      }
    }
    video->present();
  }

  run.save_screenshot();
  delete gui;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
