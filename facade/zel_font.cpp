// The façade's bitmap fonts: each call hands the font's handle and its text to the engine.
#include <zel/zel_font.h>

#include <quarn/font.h>
#include <quarn/utils.h>

#include <type_traits>

#include "internal/engine_records.h"

using namespace quarn;

static_assert(std::is_same<zel::FontHandle, quarn::FontHandle>::value,
              "zel::Font holds the engine's font handle");

namespace zel {

Font::~Font() { font_free(handle); }

float Font::height() const { return font_height(handle); }

float Font::width(const std::string& text) const { return font_width(handle, text.c_str()); }

RectF Font::bbox(const std::string& text, const Vector2& center, float scale) const {
  return engine_records::from_engine(
      font_rect_ex(handle, text.c_str(), engine_records::vec(center), scale));
}

void Font::draw(const std::string& text, unsigned layer, const Vector2& topleft, const Color& color,
                float scale) const {
  // The engine centres the text on a point; move from the top-left corner by half the box.
  float w = font_width(handle, text.c_str());
  float h = font_height(handle);
  quarn::Vector2 center = vec2(topleft.x + w * scale * 0.5f, topleft.y + h * scale * 0.5f);
  font_draw_ex(handle, text.c_str(), layer, center, scale, color.value);
}

}  // namespace zel
