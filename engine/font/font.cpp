// Bitmap fonts: the ".bft" loader, the pool of four fonts, measuring and one-line layout.
#include "engine/font.h"

#include <cstring>

#include "engine/system_sdl.h"
#include "engine/utils.h"

namespace {

constexpr uint8_t kMagic[4] = {'F', 'O', 'N', 'T'};
constexpr uint32_t kGlyphRecordValues = 8;  // eight signed 16-bit values per glyph record
constexpr unsigned char kSpace = 32;

struct FontPool {
  BitmapFont fonts[FONT_POOL_SIZE];
  uint32_t font_count;  // fonts currently loaded
};
FontPool pool;

// Closes the file when the scope ends, also when a fatal error unwinds through it (tests and
// the fuzz harness make fatal errors throw instead of ending the process).
class OpenFile {
 public:
  explicit OpenFile(const char* path) : file_(file_open(path)) {}
  ~OpenFile() { close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  FileHandle get() const { return file_; }
  void close() {
    if (file_) file_close(file_);
    file_ = nullptr;
  }

 private:
  FileHandle file_;
};

// Gives the sheet reference back if loading fails after the sheet was loaded.
class SheetRef {
 public:
  explicit SheetRef(TexHandle tex) : tex_(tex) {}
  ~SheetRef() {
    if (held_) tex_free(tex_);
  }
  SheetRef(const SheetRef&) = delete;
  SheetRef& operator=(const SheetRef&) = delete;
  TexHandle keep() {
    held_ = false;
    return tex_;
  }

 private:
  TexHandle tex_;
  bool held_ = true;
};

[[noreturn]] void _invalid_font(OpenFile& file) {
  file.close();
  LOG_ERROR("Trying to load invalid font file");
}

// Magic, line height and sheet name. The name is checked against its buffer before it is read.
void _read_header(OpenFile& file, float* height, char sheet_name[FONT_SHEET_NAME_SIZE]) {
  uint8_t magic[sizeof kMagic];
  file_read(file.get(), magic, sizeof magic);
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) _invalid_font(file);
  *height = file_read_uint16(file.get());
  uint16_t name_length = file_read_uint16(file.get());
  if (name_length >= FONT_SHEET_NAME_SIZE) _invalid_font(file);
  file_read(file.get(), sheet_name, name_length);
  sheet_name[name_length] = '\0';
}

// Glyph table: every entry zero, then one entry per record; a later record for a code replaces
// an earlier one. A code outside 0-255 has no entry to go to.
void _read_glyphs(OpenFile& file, Glyph glyphs[FONT_GLYPHS]) {
  uint16_t count = file_read_uint16(file.get());
  std::memset(glyphs, 0, sizeof(Glyph) * FONT_GLYPHS);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t raw[kGlyphRecordValues];
    file_read(file.get(), raw, sizeof raw);
    int16_t v[kGlyphRecordValues];
    for (uint32_t k = 0; k < kGlyphRecordValues; ++k) {
      v[k] = static_cast<int16_t>(endian_swap2(raw[k]));
    }
    const int16_t code = v[0], x = v[1], y = v[2], width = v[3], height = v[4];
    if (code < 0 || code >= static_cast<int16_t>(FONT_GLYPHS)) _invalid_font(file);
    Glyph& g = glyphs[code];
    // Sums in int: a corner near 32767 plus a size must not wrap around.
    g.source = rectf(x, y, static_cast<float>(x + width), static_cast<float>(y + height));
    g.x_offset = v[5];
    g.y_offset = v[6];
    g.advance = v[7];
  }
}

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

// Top-left of a line of width w and height h centred on `center`.
Vector2 _centred_origin(Vector2 center, float w, float h) {
  return vec2(center.x - 0.5f * w, center.y - 0.5f * h);
}

}  // namespace

FontHandle font_load(const char* path) { return font_load_ex(path, 1.0f); }

FontHandle font_load_ex(const char* path, float scale) {
  LOG_INFO("Loading font from file %s", path);

  // With no font loaded the pool starts over from slot 0.
  FontHandle slot = 0;
  if (pool.font_count != 0) {
    slot = FONT_POOL_SIZE;
    for (FontHandle i = 0; i < FONT_POOL_SIZE; ++i) {
      if (!pool.fonts[i].used) {
        slot = i;
        break;
      }
    }
    if (pool.font_count + 1 > FONT_POOL_SIZE || slot == FONT_POOL_SIZE) {
      LOG_ERROR("Font pool overflow");
    }
  }

  // The slot is filled only once the whole file has been read, so a load that fails (and is
  // caught by a test's fatal-exit handler) leaves the pool as it was.
  BitmapFont font{};
  char sheet_name[FONT_SHEET_NAME_SIZE];
  OpenFile file(path);
  _read_header(file, &font.height, sheet_name);
  SheetRef sheet(tex_load(sheet_name));
  _read_glyphs(file, font.glyphs);
  file.close();

  if (pool.font_count == 0) {
    for (BitmapFont& f : pool.fonts) f.used = false;
  }
  font.tex = sheet.keep();
  font.used = true;
  font.scale = scale;
  pool.fonts[slot] = font;
  pool.font_count += 1;
  return slot;
}

void font_free(FontHandle font) {
  if (font >= FONT_POOL_SIZE || !pool.fonts[font].used) return;
  pool.fonts[font].used = false;
  tex_free(pool.fonts[font].tex);
  pool.font_count -= 1;
}

void font_read_file(const char* path, BitmapFont* font, char sheet_name[FONT_SHEET_NAME_SIZE]) {
  OpenFile file(path);
  _read_header(file, &font->height, sheet_name);
  _read_glyphs(file, font->glyphs);
}

float font_width(FontHandle font, const char* text) {
  const BitmapFont& f = pool.fonts[font];
  return f.scale * _advance_sum(f, text);
}

float font_height(FontHandle font) {
  const BitmapFont& f = pool.fonts[font];
  return f.height * f.scale;
}

RectF font_rect_ex(FontHandle font, const char* text, Vector2 center, float scale) {
  const BitmapFont& f = pool.fonts[font];
  const float s = f.scale * scale;
  const float w = s * _advance_sum(f, text);
  const float h = s * f.height;
  const Vector2 o = _centred_origin(center, w, h);
  return rectf(o.x, o.y, o.x + w, o.y + h);
}

void font_draw(FontHandle font, const char* text, uint32_t layer, Vector2 topleft, Color tint) {
  const BitmapFont& f = pool.fonts[font];
  _draw_line(f, text, layer, topleft, f.scale, tint);
}

void font_draw_ex(FontHandle font, const char* text, uint32_t layer, Vector2 center, float scale,
                  Color tint) {
  const BitmapFont& f = pool.fonts[font];
  const float s = f.scale * scale;
  const float w = s * _advance_sum(f, text);
  const float h = s * f.height;
  _draw_line(f, text, layer, _centred_origin(center, w, h), s, tint);
}
