// Names of the engine, each declared here as an entity of another kind, so that a translation
// unit that also sees the engine's declaration of one of them fails to compile ("redeclared as
// a different kind", "conflicting declaration") whichever of the two comes first. A unit that
// includes this file therefore proves that it sees none of the engine's names.
//
// Every name below is declared by an engine header; engine_names_live (a test) includes all of
// them and checks that each name here is reported, so the list cannot go stale.
#pragma once

// Functions, constants and enumerators, one or more per unit. A variable may not share its name
// with a function, another variable or an enumerator.
extern int KEY_COUNT;
extern int KEY_UP;
extern int MBTN_LEFT;
extern int clamp;
extern int lerp;
extern int vec2;
extern int rectf;
extern int color_lerp;
extern int video_init_ex;
extern int video_present;
extern int video_draw_rect;
extern int system_update;
extern int time_ms;
extern int tex_load;
extern int key_down;
extern int sound_init;
extern int sound_play;
extern int log_init;
extern int log_send;
extern int LOG_INFO;
extern int LOG_ERROR;
extern int LOG_LEVEL_INFO;
extern int file_open;
extern int txtfile_read;
extern int path_get_folder;
extern int mem_alloc;
extern int mem_free;
extern int rand_int;
extern int lz_decompress;
extern int params_init;
extern int font_load_ex;
extern int gui_button;
extern int gfx_draw_textured_rect;
extern int wav_parse;

// Types. An alias may not share its name with a class, an enumeration or an alias of another
// type.
using Vector2 = void;
using RectF = void;
using Color = void;
using Key = void;
using MouseButton = void;
using TexHandle = void;
using SoundHandle = void;
using FontHandle = void;
using FileHandle = void;
using LogLevel = void;
using GuiDesc = void;
using WavData = void;
