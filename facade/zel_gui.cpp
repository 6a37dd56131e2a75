// The façade's immediate-mode GUI: each widget call hands its position and text to the engine.
#include <zel/zel_gui.h>

#include <quarn/font.h>
#include <quarn/gui.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "internal/engine_records.h"

namespace zel {

using engine_records::vec;

GUI* GUI::init(const std::string& path) {
  GuiDesc style = gui_default_style(path.c_str());
  gui_init(&style);
  GUI* gui = new GUI();
  gui->texture = style.texture;
  gui->font = style.font;
  gui->owns_style = true;
  return gui;
}

// The engine's GUI keeps what its style loaded for good; each façade GUI gives its own back, so
// creating GUIs again and again does not fill the font pool.
GUI::~GUI() {
  gui_close();
  if (!owns_style) return;
  font_free(font);
  tex_free(texture);
}

void GUI::label(const Vector2& pos, const std::string& text) {
  ::Vector2 p = vec(pos);
  gui_label(&p, text.c_str());
}

bool GUI::button(const Vector2& pos, const std::string& text) {
  ::Vector2 p = vec(pos);
  return gui_button(&p, text.c_str());
}

bool GUI::_switch(const Vector2& pos, const std::string& text) {
  ::Vector2 p = vec(pos);
  return gui_switch(&p, text.c_str());
}

float GUI::slider(const Vector2& pos) {
  ::Vector2 p = vec(pos);
  return gui_slider(&p);
}

bool GUI::getSwitchState(const Vector2& pos) {
  ::Vector2 p = vec(pos);
  return gui_getstate_switch(&p);
}

float GUI::getSliderState(const Vector2& pos) {
  ::Vector2 p = vec(pos);
  return gui_getstate_slider(&p);
}

void GUI::setSwitchState(const Vector2& pos, bool state) {
  ::Vector2 p = vec(pos);
  gui_setstate_switch(&p, state);
}

void GUI::setSliderState(const Vector2& pos, float state) {
  ::Vector2 p = vec(pos);
  gui_setstate_slider(&p, state);
}

}  // namespace zel
