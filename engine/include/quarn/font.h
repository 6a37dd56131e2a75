/// @defgroup font font
/// @brief Bitmap fonts: a ".bft" glyph table plus a glyph sheet texture, measured and drawn as
/// one line of text (no kerning, wrapping or line breaks) through the batcher.
///
/// @code
/// FontHandle f = font_load(QUARN_GUI_STYLE_DIR "nova.bft");  // the GUI's default font
/// float w = font_width(f, "Score: 12");
/// font_draw(f, "Score: 12", 3, vec2(480 - w - 8, 8), 0xFFFFFFFF);  // top-left of the line
/// font_draw_ex(f, "GAME OVER", 3, vec2(240, 132), 2.0f, 0xFF0000FF);  // centred, doubled
/// font_free(f);                                                      // before video_close
/// @endcode
///
/// Text is a NUL-terminated byte string; every byte is a character code 0-255 with its own
/// glyph entry. A ".bft" names its glyph sheet by a path relative to the working directory (not
/// to the .bft's folder); the sheet goes through the texture pool (<quarn/system_sdl.h>).
/// Ownership: four pool slots, static; a font holds one reference to its sheet until font_free.
/// Nothing here allocates. A handle out of range or of a free slot logs the warning "font_width:
/// invalid font handle %u" (with the call's own name) and does nothing (widths and heights are 0,
/// the box all zero); so does a font whose glyph sheet was freed or went with its window, when it
/// is drawn. Failure: a fifth
/// font ("Font pool overflow"), a file that is not a font or breaks the format's limits ("Trying
/// to load invalid font file"), a missing or truncated file and an unloadable sheet are fatal
/// (logged, log closed, process ended).
/// @{
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

/// @}

namespace quarn {

/// @addtogroup font
/// @{

// ---- Types ------------------------------------------------------------------------------------

/// Fonts loaded at once: the pool's slots.
constexpr uint32_t FONT_POOL_SIZE = 4;
/// Glyph entries per font, one for each byte value.
constexpr uint32_t FONT_GLYPHS = 256;
/// Longest glyph sheet name a ".bft" may hold, in bytes: the reader refuses a file with a longer
/// one, and quarn-fontbake refuses to write it.
constexpr uint32_t FONT_SHEET_NAME_MAX = 63;
/// A buffer that holds the longest sheet name and its terminator.
constexpr uint32_t FONT_SHEET_NAME_SIZE = FONT_SHEET_NAME_MAX + 1;

/// Index of a font pool slot, 0 to 3.
using FontHandle = uint32_t;

/// Metrics in sheet pixels, before any scaling. All zero for a character the file does not
/// describe: it advances by 0 and draws a rectangle of no size.
struct Glyph {
  RectF source;    ///< in the glyph sheet: left, top, right, bottom
  float x_offset;  ///< from the pen position
  float y_offset;  ///< from the top of the line
  float advance;   ///< pen movement after the glyph
};

/// One slot of the font pool: a loaded ".bft" and its glyph sheet.
struct BitmapFont {
  TexHandle tex;  ///< the glyph sheet
  float height;   ///< line height in sheet pixels
  Glyph glyphs[FONT_GLYPHS];  ///< indexed by character code
  bool used;                  ///< the slot holds a font
  float scale;  ///< multiplies every metric of this font
};

// ---- Loading ----------------------------------------------------------------------------------

/// font_load_ex(path, 1.0).
FontHandle font_load(const char* path);
/// Loads a ".bft" and its glyph sheet into the first free slot; `scale` multiplies all metrics.
FontHandle font_load_ex(const char* path, float scale);
/// Releases the slot and its reference to the sheet.
void font_free(FontHandle font);

// ---- Reading the file format ------------------------------------------------------------------
/// @}
/// @addtogroup font
/// ### Reading the file format
/// The two halves of a ".bft" in memory, read from `*offset` on, which moves past what was read.
/// They touch no pool and never end the process: on a fault they return false and fill `why`
/// (may be null) with "Trying to load invalid font file" or "File reading error. Unexpected
/// EOF?".
/// @{

/// Magic, line height and the sheet's path (terminated; a name longer than FONT_SHEET_NAME_MAX
/// is refused).
bool font_read_header(const uint8_t* bytes, size_t size, size_t* offset, float* height,
                      char sheet_name[FONT_SHEET_NAME_SIZE], Refusal* why);
/// The glyph table: every entry zero, then one entry per record; a later record for a code
/// replaces an earlier one, and a code outside 0-255 is refused.
bool font_read_glyphs(const uint8_t* bytes, size_t size, size_t* offset,
                      Glyph glyphs[FONT_GLYPHS], Refusal* why);

// ---- Measuring and drawing --------------------------------------------------------------------

/// The font's scale times the sum of the characters' advances; 0 for "".
float font_width(FontHandle font, const char* text);
/// Line height times the font's scale.
float font_height(FontHandle font);
/// The box font_draw_ex fills with the same arguments: centred on `center`, at the font's scale
/// times `scale`.
RectF font_rect_ex(FontHandle font, const char* text, Vector2 center, float scale);
/// Queues one rectangle per character (spaces excepted) with the line's top-left at `topleft`.
void font_draw(FontHandle font, const char* text, uint32_t layer, Vector2 topleft, Color tint);
/// As font_draw, centred on `center` and at the font's scale times `scale`.
void font_draw_ex(FontHandle font, const char* text, uint32_t layer, Vector2 center, float scale,
                  Color tint);

/// @}
}  // namespace quarn
