// The immediate-mode GUI: style, widget state table and the four widgets.
#include <quarn/gui.h>

#include <climits>
#include <cmath>
#include <cstring>

#include <quarn/font.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "font/font_internal.h"
#include "system_sdl/checks_internal.h"
#include "utils/log_internal.h"

namespace quarn {

namespace {

constexpr float gui_widget_fadein_speed = 5.0f;  // full fade ranges per second
constexpr float gui_widget_fadeout_speed = 2.0f;
// Slots taken before new widgets warn: 98 of 131, about 75 %.
constexpr uint32_t kWarnAbove = GUI_STATE_SIZE * 3 / 4;
constexpr float kWideSwitch = 64.0f;  // wider switch images hold their label inside
constexpr Color kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kKeySalt = 0x4A55F113;

// What a widget is: its kind and the exact bits of its position.
struct WidgetId {
  uint32_t type;
  uint32_t x_bits;
  uint32_t y_bits;
  bool operator==(const WidgetId& o) const {
    return type == o.type && x_bits == o.x_bits && y_bits == o.y_bits;
  }
};

struct GuiState {
  bool started;  // from gui_init to gui_close
  GuiDesc gui_style;
  WidgetState gui_state[GUI_STATE_SIZE];
  // A slot is taken when its flag is set. Keys are full 32-bit hashes, so 0 is a key like any
  // other and cannot double as the free mark.
  bool taken[GUI_STATE_SIZE];
  // The key only says where a widget's probe starts: it is equal for mirrored positions
  // ((a, b) and (b, a)) and for all positions with x = y, since the coordinates' hashes are
  // combined by XOR. A slot belongs to a widget when its identity matches as well.
  WidgetId ids[GUI_STATE_SIZE];
  uint32_t unique_widgets;
};
GuiState g_gui;

uint32_t _hash(uint32_t x) {
  uint32_t m = ((x ^ 61u) ^ (x >> 16)) * 0x667C4495u;
  return m ^ (m >> 15);
}

uint32_t _float_bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

uint32_t _hash_widget(uint32_t type, const Vector2* pos) {
  return _hash(type) ^ _hash(_float_bits(pos->x)) ^ _hash(_float_bits(pos->y)) ^ kKeySalt;
}

WidgetId _widget_id(uint32_t type, const Vector2* pos) {
  return {type, _float_bits(pos->x), _float_bits(pos->y)};
}

// The probe visits every slot once, starting at key mod GUI_STATE_SIZE; it does not stop at free
// slots.
WidgetState* _get_widget(uint32_t key, const WidgetId& id) {
  for (uint32_t i = 0; i < GUI_STATE_SIZE; ++i) {
    uint32_t slot = (key + i) % GUI_STATE_SIZE;
    if (g_gui.taken[slot] && g_gui.gui_state[slot].key == key && g_gui.ids[slot] == id) {
      return &g_gui.gui_state[slot];
    }
  }
  return nullptr;
}

WidgetState* _alloc_widget(uint32_t key, const WidgetId& id, const char* call) {
  if (g_gui.unique_widgets > kWarnAbove) {
    LOG_WARNING("%s: more than 75%% of gui_state is being used", call);
  }
  for (uint32_t i = 0; i < GUI_STATE_SIZE; ++i) {
    uint32_t slot = (key + i) % GUI_STATE_SIZE;
    if (!g_gui.taken[slot]) {
      g_gui.taken[slot] = true;
      g_gui.ids[slot] = id;
      g_gui.gui_state[slot].key = key;
      g_gui.unique_widgets += 1;
      return &g_gui.gui_state[slot];
    }
  }
  LOG_ERROR("GUI hash map overflow");
}

WidgetState* _widget(GuiWidgetType type, const Vector2* pos, uint32_t initial_bits,
                     const char* call) {
  const uint32_t key = _hash_widget(type, pos);
  const WidgetId id = _widget_id(type, pos);
  WidgetState* w = _get_widget(key, id);
  if (!w) {
    w = _alloc_widget(key, id, call);
    w->type = type;
    w->fade = 0.0f;
    w->state.bits = initial_bits;
  }
  return w;
}

uint32_t _switch_bits(bool on) {
  WidgetState w{};
  w.state.on = on;
  return w.state.bits;
}

uint32_t _slider_bits(float value) {
  WidgetState w{};
  w.state.value = value;
  return w.state.bits;
}

bool _mouse_over(const RectF* hit) {
  uint32_t x, y;
  mouse_pos(&x, &y);
  Vector2 p = vec2(static_cast<float>(x), static_cast<float>(y));
  return rectf_contains_point(hit, &p);
}

// Advances the widget's hover fade by one frame step and returns the highlight alpha, 0-255.
uint32_t _fade_step(WidgetState* w, bool over) {
  if (over) {
    w->fade += time_delta() * gui_widget_fadein_speed / 1000.0f;
    if (w->fade > 1.0f) w->fade = 1.0f;
  } else {
    w->fade += time_delta() * gui_widget_fadeout_speed / -1000.0f;
    if (w->fade < 0.0f) w->fade = 0.0f;
  }
  return static_cast<uint32_t>(w->fade * 255.0f);
}

// The base image unless fully highlighted, the hover image over it unless not highlighted.
void _draw_faded(const RectF* base, const RectF* hover, const RectF* dest, uint32_t alpha) {
  const GuiDesc& s = g_gui.gui_style;
  if (alpha != 255) video_draw_rect(s.texture, s.background_layer, base, dest, kOpaqueWhite);
  if (alpha != 0) {
    video_draw_rect(s.texture, s.highlight_layer, hover, dest, (alpha << 24) | 0xFFFFFFu);
  }
}

void _text(float x, float y, const char* text) {
  const GuiDesc& s = g_gui.gui_style;
  font_draw(s.font, text, s.text_layer, vec2(std::floor(x), std::floor(y)), s.text_color);
}

bool _same_size(const RectF* a, const RectF* b) {
  return feql(rectf_width(a), rectf_width(b)) && feql(rectf_height(a), rectf_height(b));
}

// The longest path the file system opens, its terminator included.
constexpr size_t kPathSize = PATH_MAX;

// prefix + name, on the stack: a style file that cannot be loaded ends the process inside the
// load, and nothing of this call may be left allocated then. A longer path could not be opened.
void _style_path(const char* prefix, const char* name, char (&path)[kPathSize]) {
  const size_t p = std::strlen(prefix), n = std::strlen(name);
  if (p + n + 1 > kPathSize) LOG_ERROR("Unable to open file %s%s", prefix, name);
  std::memcpy(path, prefix, p);
  std::memcpy(path + p, name, n + 1);
}

using utils_internal::_misuse;

// The table and its style: every widget and state call needs gui_init first.
bool _started_ok(const char* call) {
  return g_gui.started || _misuse(call, "no GUI is started (call gui_init first)");
}

// What a state call needs: a position and a started GUI.
bool _state_ok(const Vector2* pos, const char* call) {
  if (!pos) return _misuse(call, "null pos");
  return _started_ok(call);
}

// What a widget needs before it draws anything, checked once, so that a widget that cannot draw
// says so in one line rather than in one per picture and glyph: its arguments, a started GUI, the
// window, the style's font with its glyph sheet and, unless it shows only text, the style's
// texture.
// The states the table holds, or a new widget's where it holds none.
bool _stored_switch(const Vector2* pos) {
  const WidgetState* w =
      _get_widget(_hash_widget(GUI_WIDGET_SWITCH, pos), _widget_id(GUI_WIDGET_SWITCH, pos));
  return w ? w->state.on : false;
}

float _stored_slider(const Vector2* pos) {
  const WidgetState* w =
      _get_widget(_hash_widget(GUI_WIDGET_SLIDER, pos), _widget_id(GUI_WIDGET_SLIDER, pos));
  return w ? w->state.value : 0.5f;
}

bool _widget_ok(const Vector2* pos, const char* text, bool pictures, const char* call) {
  if (!pos) return _misuse(call, "null pos");
  if (!text) return _misuse(call, "null text");
  if (!_started_ok(call)) return false;
  if (!system_sdl_internal::_video_window_open()) {
    return _misuse(call, "no window is open (call video_init_ex first)");
  }
  const GuiDesc& s = g_gui.gui_style;
  switch (font_internal::_font_readiness(s.font)) {
    case font_internal::FontReadiness::kReady: break;
    case font_internal::FontReadiness::kNotLoaded:
      return _misuse(call, "the style's font %u is not loaded", s.font);
    case font_internal::FontReadiness::kSheetGone:
      return _misuse(call, "the glyph sheet of the style's font %u is no longer loaded", s.font);
  }
  if (pictures && system_sdl_internal::_tex_serial(s.texture) == 0) {
    return _misuse(call, "the style's texture %u is not loaded", s.texture);
  }
  return true;
}

}  // namespace

// ---- Style ------------------------------------------------------------------------------------

GuiDesc gui_default_style(const char* prefix) {
  // The style's texture and font need a window: without one there is no style to hand back.
  if (!system_sdl_internal::_video_window_open()) {
    LOG_ERROR("gui_default_style: no window is open (call video_init_ex first)");
  }
  if (!prefix) prefix = "";
  GuiDesc d;
  char path[kPathSize];
  _style_path(prefix, "gui.png", path);
  d.texture = tex_load(path);
  _style_path(prefix, "nova.bft", path);
  d.font = font_load(path);
  d.text_color = kOpaqueWhite;
  d.background_layer = 1;
  d.highlight_layer = 2;
  d.text_layer = 3;
  d.src_button_hover = rectf(1, 26, 129, 50);
  d.src_button = rectf(1, 1, 129, 25);
  d.src_switch_on = rectf(1, 26, 129, 50);
  d.src_switch_on_hover = rectf(1, 164, 129, 188);
  d.src_switch_off = rectf(1, 1, 129, 25);
  d.src_switch_off_hover = rectf(1, 139, 129, 163);
  d.src_slider = rectf(1, 51, 197, 67);
  d.src_knob_hover = rectf(34, 68, 66, 84);
  d.src_knob = rectf(1, 68, 33, 84);
  return d;
}

bool gui_validate_desc(const GuiDesc* desc) {
  if (!desc) return _misuse("gui_validate_desc", "null desc");
  if (desc->background_layer >= VIDEO_LAYERS || desc->highlight_layer >= VIDEO_LAYERS ||
      desc->text_layer >= VIDEO_LAYERS) {
    return false;
  }
  if (!(desc->background_layer < desc->highlight_layer &&
        desc->highlight_layer < desc->text_layer)) {
    return false;
  }
  if (!_same_size(&desc->src_button, &desc->src_button_hover)) return false;
  if (!_same_size(&desc->src_switch_on_hover, &desc->src_switch_on) ||
      !_same_size(&desc->src_switch_off, &desc->src_switch_on) ||
      !_same_size(&desc->src_switch_off_hover, &desc->src_switch_on)) {
    return false;
  }
  if (!_same_size(&desc->src_knob, &desc->src_knob_hover)) return false;
  return feql(rectf_height(&desc->src_slider), rectf_height(&desc->src_knob));
}

void gui_init(const GuiDesc* desc) {
  if (!desc) {
    _misuse("gui_init", "null desc");
    return;
  }
  g_gui.started = true;
  g_gui.gui_style = *desc;
  for (uint32_t i = 0; i < GUI_STATE_SIZE; ++i) {
    g_gui.gui_state[i].key = 0;
    g_gui.taken[i] = false;
  }
  g_gui.unique_widgets = 0;
}

// Before gui_init, or after gui_close, this starts the GUI with the table as it stands: a program
// that switches styles (the façade does before every widget) never finds its GUI gone.
void gui_set_style(const GuiDesc* desc) {
  if (!desc) {
    _misuse("gui_set_style", "null desc");
    return;
  }
  g_gui.started = true;
  g_gui.gui_style = *desc;
}

void gui_close() {
  if (!_started_ok("gui_close")) return;
  g_gui.started = false;
}

// ---- Widgets ----------------------------------------------------------------------------------

void gui_label(const Vector2* pos, const char* text) {
  if (!_widget_ok(pos, text, false, "gui_label")) return;
  _text(pos->x, pos->y, text);
}

bool gui_button(const Vector2* pos, const char* text) {
  if (!_widget_ok(pos, text, true, "gui_button")) return false;
  const GuiDesc& s = g_gui.gui_style;
  WidgetState* w = _widget(GUI_WIDGET_BUTTON, pos, 0, "gui_button");
  const float width = rectf_width(&s.src_button), height = rectf_height(&s.src_button);
  const RectF hit = rectf(pos->x, pos->y, pos->x + width, pos->y + height);
  const bool over = _mouse_over(&hit);
  const RectF dest = rectf(pos->x, pos->y, 0, 0);
  _draw_faded(&s.src_button, &s.src_button_hover, &dest, _fade_step(w, over));
  const float tw = font_width(s.font, text), th = font_height(s.font);
  _text(pos->x + (width - tw) * 0.5f, pos->y + (height - th) * 0.5f, text);
  return over && mouse_down(MBTN_LEFT);
}

bool gui_switch(const Vector2* pos, const char* text) {
  // A switch that cannot draw still answers with its state, unchanged.
  if (!_widget_ok(pos, text, true, "gui_switch")) return pos && g_gui.started && _stored_switch(pos);
  const GuiDesc& s = g_gui.gui_style;
  WidgetState* w = _widget(GUI_WIDGET_SWITCH, pos, _switch_bits(false), "gui_switch");
  const float width = rectf_width(&s.src_switch_on), height = rectf_height(&s.src_switch_on);
  const float tw = font_width(s.font, text), th = font_height(s.font);
  // A narrow switch carries its label to the right, and the label is part of what you click.
  const bool wide = width > kWideSwitch;
  RectF hit = rectf(pos->x, pos->y, pos->x + width, pos->y + height);
  if (!wide) hit.right += tw;
  const bool over = _mouse_over(&hit);
  const RectF dest = rectf(pos->x, pos->y, 0, 0);
  const uint32_t alpha = _fade_step(w, over);
  if (w->state.on) {
    _draw_faded(&s.src_switch_on, &s.src_switch_on_hover, &dest, alpha);
  } else {
    _draw_faded(&s.src_switch_off, &s.src_switch_off_hover, &dest, alpha);
  }
  if (wide) {
    _text(pos->x + (width - tw) * 0.5f, pos->y + (height - th) * 0.5f, text);
  } else {
    _text(pos->x + width - 2.0f, pos->y + (height - th) * 0.5f, text);
  }
  if (over && mouse_down(MBTN_LEFT)) w->state.on = !w->state.on;
  return w->state.on;
}

float gui_slider(const Vector2* pos) {
  // A slider that cannot draw still answers with its value, unchanged.
  if (!_widget_ok(pos, "", true, "gui_slider")) {
    return pos && g_gui.started ? _stored_slider(pos) : 0.5f;
  }
  const GuiDesc& s = g_gui.gui_style;
  WidgetState* w = _widget(GUI_WIDGET_SLIDER, pos, _slider_bits(0.5f), "gui_slider");
  const float track_w = rectf_width(&s.src_slider), track_h = rectf_height(&s.src_slider);
  const RectF hit = rectf(pos->x, pos->y, pos->x + track_w, pos->y + track_h);
  const bool over = _mouse_over(&hit);
  const uint32_t alpha = _fade_step(w, over);
  if (over && mouse_pressed(MBTN_LEFT)) {
    uint32_t mx, my;
    mouse_pos(&mx, &my);
    w->state.value = (static_cast<float>(mx) - pos->x) / track_w;
  }
  const RectF track = rectf(pos->x, pos->y, 0, 0);
  video_draw_rect(s.texture, s.background_layer, &s.src_slider, &track, kOpaqueWhite);
  const float knob_w = rectf_width(&s.src_knob), knob_h = rectf_height(&s.src_knob);
  const float left = pos->x + (track_w - knob_w) * w->state.value;
  const RectF knob = rectf(left, pos->y, left + knob_w, pos->y + knob_h);
  _draw_faded(&s.src_knob, &s.src_knob_hover, &knob, alpha);
  return w->state.value;
}

// ---- Stored states ----------------------------------------------------------------------------

bool gui_getstate_switch(const Vector2* pos) {
  if (!_state_ok(pos, "gui_getstate_switch")) return false;
  return _stored_switch(pos);
}

float gui_getstate_slider(const Vector2* pos) {
  if (!_state_ok(pos, "gui_getstate_slider")) return 0.5f;
  return _stored_slider(pos);
}

void gui_setstate_switch(const Vector2* pos, bool on) {
  if (!_state_ok(pos, "gui_setstate_switch")) return;
  _widget(GUI_WIDGET_SWITCH, pos, _switch_bits(on), "gui_setstate_switch")->state.on = on;
}

void gui_setstate_slider(const Vector2* pos, float value) {
  if (!_state_ok(pos, "gui_setstate_slider")) return;
  _widget(GUI_WIDGET_SLIDER, pos, _slider_bits(value), "gui_setstate_slider")->state.value = value;
}

}  // namespace quarn
