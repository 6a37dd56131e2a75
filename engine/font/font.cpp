// Bitmap fonts: the ".bft" loader, the pool of four fonts, measuring and one-line layout.
#include <quarn/font.h>

#include <cstring>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "font/font_internal.h"
#include "system_sdl/checks_internal.h"
#include "utils/log_internal.h"

namespace quarn {

namespace {

constexpr uint8_t kMagic[4] = {'F', 'O', 'N', 'T'};
constexpr uint32_t kGlyphRecordValues = 8;  // eight signed 16-bit values per glyph record
constexpr unsigned char kSpace = 32;

struct FontState {
  BitmapFont fonts[FONT_POOL_SIZE];
  uint32_t font_count;  // fonts currently loaded
  // The serial of each font's glyph sheet when it was loaded (system_sdl's _tex_serial): the
  // sheet is still the font's own while its handle shows the same serial.
  uint32_t sheet_serials[FONT_POOL_SIZE];
};
FontState g_font;

constexpr const char* kInvalidFont = "Trying to load invalid font file";
constexpr const char* kShortFile = "File reading error. Unexpected EOF?";

bool _fail(Refusal* why, const char* text) { return refusal_set(why, REFUSAL_MALFORMED, "%s", text); }

float _advance_sum(const BitmapFont& font, const char* text) {
  float sum = 0.0f;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    sum += font.glyphs[*c].advance;
  }
  return sum;
}

// One line with scale s and its top-left at `origin`: a rectangle per character except spaces,
// the pen moving by each advance.
void _draw_line(const BitmapFont& font, const char* text, uint32_t layer, Vector2 origin, float s,
                Color tint) {
  float pen = 0.0f;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    const Glyph& g = font.glyphs[*c];
    RectF dest;
    dest.left = origin.x + pen + s * g.x_offset;
    dest.top = origin.y + s * g.y_offset;
    dest.right = dest.left + s * rectf_width(&g.source);
    dest.bottom = dest.top + s * rectf_height(&g.source);
    if (*c != kSpace) video_draw_rect(font.tex, layer, &g.source, &dest, tint);
    pen += s * g.advance;
  }
}

using utils_internal::_misuse;

// A handle that does not name a loaded font is ignored with a warning, as the texture and
// sound pools do, rather than allowed to read a stale slot or memory past the pool.
const BitmapFont* _loaded_font(FontHandle font, const char* call) {
  if (font >= FONT_POOL_SIZE || !g_font.fonts[font].used) {
    _misuse(call, "invalid font handle %u", font);
    return nullptr;
  }
  return &g_font.fonts[font];
}

bool _sheet_alive(FontHandle font) {
  return system_sdl_internal::_tex_serial(g_font.fonts[font].tex) == g_font.sheet_serials[font];
}

// What drawing a line needs: its text, the font, the window, and the font's own glyph sheet (a
// sheet freed or released with its window would draw nothing, or, once its handle is taken by
// another load, another texture's pixels).
const BitmapFont* _drawable_font(FontHandle font, const char* text, const char* call) {
  if (!text) {
    _misuse(call, "null text");
    return nullptr;
  }
  const BitmapFont* f = _loaded_font(font, call);
  if (!f) return nullptr;
  if (!system_sdl_internal::_video_window_open()) {
    _misuse(call, "no window is open (call video_init_ex first)");
    return nullptr;
  }
  if (!_sheet_alive(font)) {
    _misuse(call, "the glyph sheet of font %u (texture %u) is no longer loaded", font, f->tex);
    return nullptr;
  }
  return f;
}

// Measuring needs the font and the text only.
const BitmapFont* _measured_font(FontHandle font, const char* text, const char* call) {
  if (!text) {
    _misuse(call, "null text");
    return nullptr;
  }
  return _loaded_font(font, call);
}

// Top-left of a line of width w and height h centred on `center`.
Vector2 _centred_origin(Vector2 center, float w, float h) {
  return vec2(center.x - 0.5f * w, center.y - 0.5f * h);
}

}  // namespace

FontHandle font_load(const char* path) { return font_load_ex(path, 1.0f); }

FontHandle font_load_ex(const char* path, float scale) {
  // A load has no answer but a font: a call that cannot have one ends the process, as a file
  // that cannot be loaded does.
  if (!path) LOG_ERROR("font_load_ex: null path");
  if (!system_sdl_internal::_video_window_open()) {
    LOG_ERROR("font_load_ex: no window is open (call video_init_ex first)");
  }
  LOG_INFO("Loading font from file %s", path);

  // With no font loaded the pool starts over from slot 0.
  FontHandle slot = 0;
  if (g_font.font_count != 0) {
    slot = FONT_POOL_SIZE;
    for (FontHandle i = 0; i < FONT_POOL_SIZE; ++i) {
      if (!g_font.fonts[i].used) {
        slot = i;
        break;
      }
    }
    if (g_font.font_count + 1 > FONT_POOL_SIZE || slot == FONT_POOL_SIZE) {
      LOG_ERROR("Font pool overflow");
    }
  }

  // The file is read whole and checked before the slot is filled. A broken sheet is reported
  // before a broken glyph table, so the table's verdict waits until the sheet has loaded; the
  // file's bytes are gone by then, so that a sheet that ends the process leaves nothing behind.
  uint32_t size = 0;
  uint8_t* bytes = file_read_all(path, &size);
  size_t offset = 0;
  Refusal why{};
  BitmapFont font{};
  char sheet_name[FONT_SHEET_NAME_SIZE];
  if (!font_read_header(bytes, size, &offset, &font.height, sheet_name, &why)) {
    mem_free(bytes);
    LOG_ERROR("%s", why.text);
  }
  const bool glyphs_read = font_read_glyphs(bytes, size, &offset, font.glyphs, &why);
  mem_free(bytes);
  const TexHandle sheet = tex_load(sheet_name);
  if (!glyphs_read) {
    tex_free(sheet);
    LOG_ERROR("%s", why.text);
  }

  if (g_font.font_count == 0) {
    for (BitmapFont& f : g_font.fonts) f.used = false;
  }
  font.tex = sheet;
  font.used = true;
  font.scale = scale;
  g_font.fonts[slot] = font;
  g_font.sheet_serials[slot] = system_sdl_internal::_tex_serial(sheet);
  g_font.font_count += 1;
  return slot;
}

void font_free(FontHandle font) {
  if (!_loaded_font(font, "font_free")) return;
  g_font.fonts[font].used = false;
  // A sheet released with its window, or freed by hand, is not the font's to free any more: its
  // handle may name another texture by now.
  if (_sheet_alive(font)) tex_free(g_font.fonts[font].tex);
  g_font.font_count -= 1;
}

bool font_read_header(const uint8_t* bytes, size_t size, size_t* offset, float* height,
                      char sheet_name[FONT_SHEET_NAME_SIZE], Refusal* why) {
  ByteReader in{bytes, size, *offset};
  uint8_t magic[sizeof kMagic];
  if (!bytes_read(&in, magic, sizeof magic)) return _fail(why, kShortFile);
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return _fail(why, kInvalidFont);
  uint16_t line_height = 0, name_length = 0;
  if (!bytes_read_uint16(&in, &line_height) || !bytes_read_uint16(&in, &name_length)) {
    return _fail(why, kShortFile);
  }
  // The name is checked against its buffer before it is read.
  if (name_length > FONT_SHEET_NAME_MAX) return _fail(why, kInvalidFont);
  if (!bytes_read(&in, sheet_name, name_length)) return _fail(why, kShortFile);
  sheet_name[name_length] = '\0';
  *height = line_height;
  *offset = in.offset;
  return true;
}

bool font_read_glyphs(const uint8_t* bytes, size_t size, size_t* offset, Glyph glyphs[FONT_GLYPHS],
                      Refusal* why) {
  ByteReader in{bytes, size, *offset};
  uint16_t count = 0;
  if (!bytes_read_uint16(&in, &count)) return _fail(why, kShortFile);
  std::memset(glyphs, 0, sizeof(Glyph) * FONT_GLYPHS);
  for (uint32_t i = 0; i < count; ++i) {
    int16_t v[kGlyphRecordValues];
    for (int16_t& value : v) {
      uint16_t raw = 0;
      if (!bytes_read_uint16(&in, &raw)) return _fail(why, kShortFile);
      value = static_cast<int16_t>(raw);
    }
    const int16_t code = v[0], x = v[1], y = v[2], width = v[3], height = v[4];
    if (code < 0 || code >= static_cast<int16_t>(FONT_GLYPHS)) return _fail(why, kInvalidFont);
    Glyph& g = glyphs[code];
    // Sums in int: a corner near 32767 plus a size must not wrap around.
    g.source = rectf(x, y, static_cast<float>(x + width), static_cast<float>(y + height));
    g.x_offset = v[5];
    g.y_offset = v[6];
    g.advance = v[7];
  }
  *offset = in.offset;
  return true;
}

float font_width(FontHandle font, const char* text) {
  const BitmapFont* f = _measured_font(font, text, "font_width");
  if (!f) return 0.0f;
  return f->scale * _advance_sum(*f, text);
}

float font_height(FontHandle font) {
  const BitmapFont* f = _loaded_font(font, "font_height");
  if (!f) return 0.0f;
  return f->height * f->scale;
}

RectF font_rect_ex(FontHandle font, const char* text, Vector2 center, float scale) {
  const BitmapFont* f = _measured_font(font, text, "font_rect_ex");
  if (!f) return rectf_null();
  const float s = f->scale * scale;
  const float w = s * _advance_sum(*f, text);
  const float h = s * f->height;
  const Vector2 o = _centred_origin(center, w, h);
  return rectf(o.x, o.y, o.x + w, o.y + h);
}

void font_draw(FontHandle font, const char* text, uint32_t layer, Vector2 topleft, Color tint) {
  const BitmapFont* f = _drawable_font(font, text, "font_draw");
  if (!f) return;
  _draw_line(*f, text, layer, topleft, f->scale, tint);
}

void font_draw_ex(FontHandle font, const char* text, uint32_t layer, Vector2 center, float scale,
                  Color tint) {
  const BitmapFont* f = _drawable_font(font, text, "font_draw_ex");
  if (!f) return;
  const float s = f->scale * scale;
  const float w = s * _advance_sum(*f, text);
  const float h = s * f->height;
  _draw_line(*f, text, layer, _centred_origin(center, w, h), s, tint);
}

namespace font_internal {

FontReadiness _font_readiness(FontHandle font) {
  if (font >= FONT_POOL_SIZE || !g_font.fonts[font].used) return FontReadiness::kNotLoaded;
  if (!_sheet_alive(font)) return FontReadiness::kSheetGone;
  return FontReadiness::kReady;
}

}  // namespace font_internal

}  // namespace quarn
