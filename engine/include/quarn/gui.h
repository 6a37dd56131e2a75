/// @defgroup gui gui
/// @brief An immediate-mode GUI: labels, buttons, on/off switches and sliders, drawn through the
/// batcher and the font unit and driven by the mouse. Call a widget every frame, between
/// system_update and video_present; it queues its images and returns its result.
///
/// @code
/// GuiDesc style = gui_default_style(QUARN_GUI_STYLE_DIR);  // its gui.png and nova.bft
/// gui_init(&style);
/// Vector2 at = vec2(10, 20);
/// if (gui_button(&at, "Start")) start_game();  // true on the frame of the click only
/// float volume = gui_slider(&volume_pos);        // 0..1, 0.5 for a new slider
/// @endcode
///
/// A widget is known by its kind and position alone: the same call at the same place each frame
/// finds the same state again, whatever its label. Its state lives in a fixed table of 131 slots
/// that only gui_init empties; gui_set_style changes the style the next widgets draw with and
/// keeps the table, so widgets of several styles live side by side.
///
/// QUARN_GUI_STYLE_DIR names the folder of the default style, with its trailing slash: the
/// engine's CMake targets define it (the installed folder; in the source tree "gui_style/",
/// from the tree's root), and `pkg-config --variable=guistyledir quarn` gives the same folder.
///
/// Ownership: the style's texture and font stay loaded (gui_close releases nothing); free them
/// yourself before video_close. Failure: the 132nd widget since gui_init is the fatal "GUI hash
/// map overflow"; from the 100th on every new widget logs a warning. A style texture or font
/// that cannot be loaded is fatal.
/// @{
#pragma once

#include <cstdint>

#include <quarn/font.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

/// @}

namespace quarn {

/// @addtogroup gui
/// @{

// ---- Style ------------------------------------------------------------------------------------

/// Where the pictures are in the style texture (texture pixels) and which layers they go to.
/// Base images are drawn on background_layer, their hover images fade in over them on
/// highlight_layer, labels go on text_layer.
struct GuiDesc {
  TexHandle texture;           ///< holds every widget picture
  FontHandle font;             ///< the labels' font
  Color text_color;            ///< the labels' colour
  uint32_t background_layer;   ///< base pictures and the slider's track
  uint32_t highlight_layer;    ///< hover pictures, faded in over the base ones
  uint32_t text_layer;         ///< labels
  RectF src_button_hover;      ///< a button under the pointer
  RectF src_button;            ///< a button
  RectF src_switch_on;         ///< a switch that is on; its size is the switch's size
  RectF src_switch_on_hover;   ///< a switch that is on, under the pointer
  RectF src_switch_off;        ///< a switch that is off
  RectF src_switch_off_hover;  ///< a switch that is off, under the pointer
  RectF src_slider;            ///< the slider's track; its size is the slider's size
  RectF src_knob_hover;        ///< the knob while the pointer is over the track
  RectF src_knob;              ///< the slider's knob
};

/// Loads `prefix`"gui.png" and `prefix`"nova.bft" (a null prefix counts as "") and fills in the
/// default layout: white text, layers 1, 2 and 3, 128 x 24 buttons and switches, a 196 x 16
/// track and a 32 x 16 knob.
GuiDesc gui_default_style(const char* prefix);
/// True when the layers are below 16 and in the order background < highlight < text, and each
/// base image has the size of its hover image (the switch's four images one size, the track as
/// high as the knob).
bool gui_validate_desc(const GuiDesc* desc);
/// Makes `desc` the active style and forgets every widget. Required before any widget call.
void gui_init(const GuiDesc* desc);
/// Makes `desc` the active style and keeps every widget as it is, for a program that draws with
/// several styles: set each one before the widgets drawn in it. After gui_init only.
void gui_set_style(const GuiDesc* desc);
/// Does nothing; the style's texture and font belong to the caller.
void gui_close();

// ---- Widgets ----------------------------------------------------------------------------------
/// @}
/// @addtogroup gui
/// ### Widgets
/// `pos` is the widget's top-left corner in virtual units.
/// @{

/// Text with its line's top-left at pos, snapped down to whole units.
void gui_label(const Vector2* pos, const char* text);
/// True on the one frame in which the left mouse button goes down over the button.
bool gui_button(const Vector2* pos, const char* text);
/// A click flips the switch; returns its state after this frame (false for a new switch). The
/// frame of the click still shows the old state's images.
bool gui_switch(const Vector2* pos, const char* text);
/// Dragging with the left button over the track sets the value from the pointer's x; returns the
/// value after this frame, in [0, 1] (0.5 for a new slider).
float gui_slider(const Vector2* pos);

// ---- Stored states ----------------------------------------------------------------------------

/// The state of the switch at pos; false when none was drawn or set there yet.
bool gui_getstate_switch(const Vector2* pos);
/// The value of the slider at pos; 0.5 when none was drawn or set there yet.
float gui_getstate_slider(const Vector2* pos);
/// Sets the switch at pos, creating it (in a slot of the table) if it does not exist yet.
void gui_setstate_switch(const Vector2* pos, bool on);
/// Sets the slider at pos, creating it if it does not exist yet. The value is kept as given;
/// the slider itself sets values in [0, 1] only.
void gui_setstate_slider(const Vector2* pos, float value);

// ---- State table ------------------------------------------------------------------------------

constexpr uint32_t GUI_STATE_SIZE = 131;  ///< a prime: keys spread over every slot

/// The kinds of widget that keep a state (labels keep none); a kind is part of a widget's key.
enum GuiWidgetType : uint32_t {
  GUI_WIDGET_BUTTON = 0,  ///< gui_button: its fade only
  GUI_WIDGET_SWITCH = 1,  ///< gui_switch: on or off
  GUI_WIDGET_SLIDER = 2,  ///< gui_slider: a value
};

/// A widget's persistent state, found again each frame by its key (a hash of kind and position).
struct WidgetState {
  uint32_t key;   ///< the hash: where the search for the widget's slot starts
  uint32_t type;  ///< GuiWidgetType
  float fade;     ///< hover highlight, 0 (none) to 1 (full)
  union {
    bool on;        ///< switch
    float value;    ///< slider
    uint32_t bits;  ///< all 32 bits, for setting either at once
  } state;          ///< unused for a button
};

/// @}
}  // namespace quarn
