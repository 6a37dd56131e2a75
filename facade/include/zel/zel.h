// zel — a thin object façade over the quarn engine. This header includes the whole façade; each
// part can also be included alone:
//
//   zel_types.h   value classes: Vector2, RectF, Color, and pi
//   zel_log.h     the log: Log
//   zel_time.h    the frame clock: Time
//   zel_video.h   the window and drawing: Video, Texture
//   zel_input.h   the event pump, keyboard and mouse: Input
//   zel_audio.h   sound: Audio, Sound
//   zel_random.h  random numbers: Random
//   zel_font.h    bitmap fonts: Font
//   zel_gui.h     the immediate-mode GUI: GUI
//   zel_files.h   files: Filesystem, IFile, OFile
//   zel_main.h    the program's entry, quarn_main
//
//   int quarn_main(int argc, char** argv) {
//     zel::Log::init("game.log");
//     zel::Video* video = zel::Video::init(480, 264, "game", 0, 0, false);
//     zel::Input* input = zel::Input::init();
//     while (input->process() && !input->keyUp(zel::Input::KEY_QUIT)) video->present();
//     delete input; delete video; zel::Log::close();
//     return 0;
//   }
//
// Ownership: every object returned by an init or load function is a heap object owned by the
// caller, used through its pointer and never copied; deleting it releases the engine service or
// resource behind it. Textures, fonts and sounds go before the Video and Audio objects they came
// from. Failure: nothing here checks or reports; the engine logs fatal errors and ends the
// process. None of the engine's own names is visible through these headers.
#pragma once

#include <zel/zel_audio.h>
#include <zel/zel_files.h>
#include <zel/zel_font.h>
#include <zel/zel_gui.h>
#include <zel/zel_input.h>
#include <zel/zel_log.h>
#include <zel/zel_main.h>
#include <zel/zel_random.h>
#include <zel/zel_time.h>
#include <zel/zel_types.h>
#include <zel/zel_video.h>
