/// @defgroup zel_font zel_font
/// @ingroup zel
/// @brief One bitmap font of the engine's pool (four slots), loaded by Video::loadFont.
///
/// @code
/// zel::Font* font = video->loadFont("fonts/nova.bft", 1.0f);
/// font->draw("Hello", 3, zel::Vector2(10, 10), zel::Color::white, 1.0f);
/// zel::RectF box = font->bbox("Hello", zel::Vector2(240, 132), 2.0f);
/// delete font;
/// @endcode
///
/// Ownership: the caller's heap object, used through its pointer and never copied; deleting it
/// releases the font (before the Video object). Failure: a missing or malformed file and a full
/// pool end the process inside the engine.
/// @{
#pragma once

#include <cstdint>
#include <string>

#include <zel/zel_types.h>

namespace zel {

/// A font of the engine's pool, 0 to 3.
using FontHandle = uint32_t;

/// One loaded font, drawn and measured at its own scale times the scale of each call.
class Font {
 public:
  FontHandle handle;  ///< the font in the engine's pool

  /// A Font of handle 0 that owns nothing yet; Video::loadFont makes the ones to use (deleting
  /// this one would still release font 0).
  Font() : handle(0) {}
  /// Releases the font and its glyph sheet.
  ~Font();
  /// Not copied: a copy would release the font a second time.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The line height at the font's own scale.
  float height() const;
  /// The text's width at the font's own scale: the sum of its characters' advances (one line;
  /// 0 for an empty text).
  float width(const std::string& text) const;
  /// The box of the text drawn centred on `center` at the font's scale times `scale`.
  RectF bbox(const std::string& text, const Vector2& center, float scale) const;
  /// Draws the text with the top-left corner of its line at `topleft` (unlike bbox, which takes
  /// the centre), at the font's scale times `scale`.
  void draw(const std::string& text, unsigned layer, const Vector2& topleft, const Color& color,
            float scale) const;
};

}  // namespace zel
/// @}
