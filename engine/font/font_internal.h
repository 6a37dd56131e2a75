// What the units built on fonts (the GUI) ask before they draw text, so that a font that cannot
// draw is answered once, by the call the program made, and not by each glyph. Not part of the
// public interface: engine/ and its tests use it.
#pragma once

#include <quarn/font.h>

namespace quarn {

namespace font_internal {

enum class FontReadiness {
  kReady,      // loaded, with its own glyph sheet
  kNotLoaded,  // the handle names no loaded font
  kSheetGone,  // loaded, but its glyph sheet was freed or released with its window
};
// Never warns.
FontReadiness _font_readiness(FontHandle font);

}  // namespace font_internal

}  // namespace quarn
