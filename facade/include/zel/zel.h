/// @defgroup zel zel
/// @brief A thin object façade over the quarn engine. This header includes the whole façade; each
/// part can also be included alone:
///
/// - @ref zel_types "zel_types.h": value classes: Vector2, RectF, Color, and pi
/// - @ref zel_log "zel_log.h": the log: Log
/// - @ref zel_time "zel_time.h": the frame clock: Time
/// - @ref zel_video "zel_video.h": the window and drawing: Video, Texture
/// - @ref zel_input "zel_input.h": the event pump, keyboard and mouse: Input
/// - @ref zel_audio "zel_audio.h": sound: Audio, Sound
/// - @ref zel_random "zel_random.h": random numbers: Random
/// - @ref zel_font "zel_font.h": bitmap fonts: Font
/// - @ref zel_gui "zel_gui.h": the immediate-mode GUI: GUI
/// - @ref zel_files "zel_files.h": files: Filesystem, IFile, OFile
/// - @ref zel_main "zel_main.h": the program's entry, quarn_main
///
/// @code
/// int quarn_main(int argc, char** argv) {
///   zel::Log::init("game.log");
///   zel::Video* video = zel::Video::init(480, 264, "game", 0, 0, false);
///   zel::Input* input = zel::Input::init();
///   while (input->process() && !input->keyUp(zel::Input::KEY_QUIT)) video->present();
///   delete input; delete video; zel::Log::close();
///   return 0;
/// }
/// @endcode
///
/// Ownership: every object returned by an init or load function is a heap object owned by the
/// caller, used through its pointer and never copied; deleting it releases the engine service or
/// resource behind it. Textures, fonts and sounds go before the Video and Audio objects they came
/// from. Failure: nothing here checks or reports; the engine logs fatal errors and ends the
/// process. None of the engine's own names is visible through these headers.
/// @{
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
/// @}
