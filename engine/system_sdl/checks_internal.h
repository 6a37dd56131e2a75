// What the units built on system_sdl (font, gui, gfx_utils) ask before they call into it, so that a
// misuse is answered once, by the call the program made, and not again by every draw call it would
// lead to. The answers never warn. Not part of the public interface: engine/ and its tests use it.
#pragma once

#include <cstdint>

#include <quarn/system_sdl.h>

namespace quarn {

namespace system_sdl_internal {

// A window is open: from the video_init_ex that opened it to the next video_close (window.cpp).
bool _video_window_open();

// The serial of the texture a handle names (texture.cpp): a number given to each fresh load and
// never given again, so a handle that was freed and taken by a later load shows another serial;
// 0 when the handle names no loaded texture (out of range, never loaded, freed, or released with
// its window).
uint32_t _tex_serial(TexHandle handle);

}  // namespace system_sdl_internal

}  // namespace quarn
