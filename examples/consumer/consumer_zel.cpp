// consumer_zel — a program on the installed engine's object façade alone (<zel/...>): it opens a
// window and draws a label, a button and a switch of the GUI in the default style.
//
//   consumer_zel [--frames N]
//
// Escape or closing the window quits; with --frames it stops by itself after N frames. The style
// comes from the folder the installed package names in QUARN_GUI_STYLE_DIR, so the program runs
// from any folder. It writes "consumer_zel.log" where it runs.
#include <zel/zel.h>

#include <cstdlib>
#include <cstring>

#ifndef QUARN_GUI_STYLE_DIR
#error "QUARN_GUI_STYLE_DIR must name the installed GUI style folder (see README.md)"
#endif

int quarn_main(int argc, char** argv) {
  unsigned frames = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) {
      frames = static_cast<unsigned>(std::atoi(argv[i + 1]));
    }
  }

  zel::Log::init("consumer_zel.log");
  zel::Video* video = zel::Video::init(320, 200, "quarn consumer on zel", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::GUI* gui = zel::GUI::init(QUARN_GUI_STYLE_DIR);

  unsigned clicks = 0;
  while (input->process() && !input->keyUp(zel::Input::KEY_QUIT)) {
    gui->label(zel::Vector2(16, 16), "Hello from zel");
    if (gui->button(zel::Vector2(16, 48), "Click me")) ++clicks;
    gui->_switch(zel::Vector2(16, 88), "Switch");
    video->present();
    if (frames != 0 && video->getFrame() >= frames) break;
  }

  zel::Log().info("clicked %u times", clicks);
  delete gui;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
