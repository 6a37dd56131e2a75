// The façade's immediate-mode GUI: each widget call hands its position and text to the engine,
// after making the GUI's own style the engine's active one.
#include <zel/zel_gui.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <quarn/font.h>
#include <quarn/gui.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "internal/engine_records.h"

using namespace quarn;

namespace zel {

using engine_records::vec;

// A style folder's texture and font, loaded by the first GUI made from the folder and released
// with the last one. GUIs of one folder share them, as the font pool has only four slots, and a
// GUI keeps them however many others come and go. Folders are told apart by the path as given.
struct GUI::Style {
  std::string folder;
  GuiDesc desc;
  uint32_t users;

  static std::vector<Style*> in_use;

  static Style* acquire(const std::string& folder) {
    for (Style* s : in_use) {
      if (s->folder == folder) {
        s->users += 1;
        return s;
      }
    }
    const GuiDesc desc = gui_default_style(folder.c_str());
    in_use.push_back(new Style{folder, desc, 1});
    return in_use.back();
  }

  static void release(Style* style) {
    style->users -= 1;
    if (style->users > 0) return;
    in_use.erase(std::find(in_use.begin(), in_use.end(), style));
    font_free(style->desc.font);
    tex_free(style->desc.texture);
    delete style;
  }
};

std::vector<GUI::Style*> GUI::Style::in_use;

GUI* GUI::init(const std::string& path) {
  const bool first = Style::in_use.empty();
  // The style's loads come first, so that one that ends the process leaves no half-made GUI.
  Style* style = Style::acquire(path);
  GUI* gui = new GUI();
  gui->style = style;
  // The engine has one widget table: a new GUI must not wipe the widgets of the live ones.
  if (first) {
    gui_init(&gui->style->desc);
  } else {
    gui_set_style(&gui->style->desc);
  }
  return gui;
}

// The engine's GUI ends with the last GUI that init made: the others still draw with it.
GUI::~GUI() {
  if (!style) return;
  Style::release(style);
  if (Style::in_use.empty()) gui_close();
}

// The engine draws with one style at a time, whichever GUI set it last; every call of a GUI
// sets its own first, so GUIs can be used in any order.
void GUI::use() const {
  if (style) gui_set_style(&style->desc);
}

void GUI::label(const Vector2& pos, const std::string& text) {
  use();
  quarn::Vector2 p = vec(pos);
  gui_label(&p, text.c_str());
}

bool GUI::button(const Vector2& pos, const std::string& text) {
  use();
  quarn::Vector2 p = vec(pos);
  return gui_button(&p, text.c_str());
}

bool GUI::_switch(const Vector2& pos, const std::string& text) {
  use();
  quarn::Vector2 p = vec(pos);
  return gui_switch(&p, text.c_str());
}

float GUI::slider(const Vector2& pos) {
  use();
  quarn::Vector2 p = vec(pos);
  return gui_slider(&p);
}

bool GUI::getSwitchState(const Vector2& pos) {
  quarn::Vector2 p = vec(pos);
  return gui_getstate_switch(&p);
}

float GUI::getSliderState(const Vector2& pos) {
  quarn::Vector2 p = vec(pos);
  return gui_getstate_slider(&p);
}

void GUI::setSwitchState(const Vector2& pos, bool state) {
  quarn::Vector2 p = vec(pos);
  gui_setstate_switch(&p, state);
}

void GUI::setSliderState(const Vector2& pos, float state) {
  quarn::Vector2 p = vec(pos);
  gui_setstate_slider(&p, state);
}

}  // namespace zel
