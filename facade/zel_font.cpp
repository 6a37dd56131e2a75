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
  // The engine centres the text on a point: the box of the text centred on the origin gives the
  // way from the top-left corner to the centre. It also tells a handle that names no font (the
  // engine has then warned, and its box is all zero), which is not asked to draw and warn again.
  const quarn::RectF box = font_rect_ex(handle, text.c_str(), vec2(0.0f, 0.0f), scale);
  if (box.left == 0.0f && box.top == 0.0f && box.right == 0.0f && box.bottom == 0.0f) return;
  quarn::Vector2 center = vec2(topleft.x - box.left, topleft.y - box.top);
  font_draw_ex(handle, text.c_str(), layer, center, scale, color.value);
}

}  // namespace zel
