// fontbake — turns a TrueType font into an engine bitmap font: a ".bft" glyph table and the
// power-of-two glyph sheet PNG it names.
//
//   fontbake FONT.ttf PIXEL_SIZE OUT.bft OUT.png [SHEET_NAME]
//
// SHEET_NAME is the texture path written into the .bft (at most FONT_SHEET_NAME_MAX, 63 bytes).
// The engine hands it to the texture pool exactly as stored, so it is relative to the working
// directory of the program that loads the font, not to the .bft's folder; it defaults to
// OUT.png as given.
//
// Character codes are bytes and are baked as Latin-1: 32-126 and 160-255 get glyphs, the
// control ranges 0-31 and 127-159 stay undescribed. Glyphs are white, their coverage in the
// alpha channel, so the engine's tint colours them. Output is deterministic: the same font and
// arguments always give the same bytes.
#define STB_TRUETYPE_IMPLEMENTATION
#include <quarn/font.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "font/bft_write.h"
#include "gfx_utils/png_write.h"

using namespace quarn;

namespace {

constexpr int kMaxSheetSide = 4096;
constexpr int kPad = 1;  // empty texels around every glyph so linear filtering never bleeds

struct BakedGlyph {
  int code;
  int w, h;          // bitmap size in pixels
  int x_off, y_off;  // from the pen position and the line top
  int advance;
  int x, y;  // place in the sheet
  std::vector<unsigned char> coverage;
};

[[noreturn]] void _fail(const char* what, const char* detail) {
  std::fprintf(stderr, "fontbake: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
  std::exit(1);
}

std::vector<unsigned char> _read_all(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) _fail("cannot open font", path);
  std::vector<unsigned char> data;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

// Shelf packing in code order; false when the glyphs do not fit a sheet of this size.
bool _pack(std::vector<BakedGlyph>& glyphs, int width, int height) {
  int x = kPad, y = kPad, shelf = 0;
  for (BakedGlyph& g : glyphs) {
    if (g.w == 0 || g.h == 0) {
      g.x = g.y = 0;
      continue;
    }
    if (x + g.w + kPad > width) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    if (g.w + 2 * kPad > width || y + g.h + kPad > height) return false;
    g.x = x;
    g.y = y;
    x += g.w + kPad;
    if (g.h > shelf) shelf = g.h;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: fontbake FONT.ttf PIXEL_SIZE OUT.bft OUT.png [SHEET_NAME]\n");
    return 2;
  }
  const char* font_path = argv[1];
  const int pixel_size = std::atoi(argv[2]);
  const char* bft_path = argv[3];
  const char* png_path = argv[4];
  const std::string sheet_name = argc == 6 ? argv[5] : argv[4];
  if (pixel_size < 4 || pixel_size > 256) _fail("pixel size must lie in 4..256", argv[2]);
  if (!bft_sheet_name_fits(sheet_name)) {
    const std::string rule =
        "sheet name must have 1 to " + std::to_string(FONT_SHEET_NAME_MAX) + " bytes";
    _fail(rule.c_str(), sheet_name.c_str());
  }

  std::vector<unsigned char> ttf = _read_all(font_path);
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    _fail("not a TrueType font", font_path);
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixel_size));
  int ascent, descent, line_gap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &line_gap);
  const int baseline = static_cast<int>(std::lround(ascent * scale));
  const int line_height = static_cast<int>(std::lround((ascent - descent) * scale));

  std::vector<BakedGlyph> glyphs;
  for (int code = 32; code <= 255; ++code) {
    if (code >= 127 && code < 160) continue;
    const int index = stbtt_FindGlyphIndex(&info, code);
    if (index == 0 && code != 32) continue;  // the font lacks it: leave it undescribed
    BakedGlyph g{};
    g.code = code;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
    g.advance = static_cast<int>(std::lround(adv * scale));
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.x_off = x0;
    g.y_off = baseline + y0;
    if (g.w > 0 && g.h > 0) {
      g.coverage.assign(static_cast<size_t>(g.w) * g.h, 0);
      stbtt_MakeGlyphBitmap(&info, g.coverage.data(), g.w, g.h, g.w, scale, scale, index);
    } else {
      g.w = g.h = 0;
    }
    glyphs.push_back(std::move(g));
  }

  // The smallest power-of-two sheet that holds every glyph, growing width and height in turn.
  int width = 16, height = 16;
  while (!_pack(glyphs, width, height)) {
    if (width <= height) {
      width *= 2;
    } else {
      height *= 2;
    }
    if (width > kMaxSheetSide) _fail("glyphs do not fit a 4096 x 4096 sheet", nullptr);
  }

  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 4, 0);
  for (size_t i = 0; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 255;
  for (const BakedGlyph& g : glyphs) {
    for (int row = 0; row < g.h; ++row) {
      for (int col = 0; col < g.w; ++col) {
        size_t at = (static_cast<size_t>(g.y + row) * width + g.x + col) * 4 + 3;
        sheet[at] = g.coverage[static_cast<size_t>(row) * g.w + col];
      }
    }
  }
  if (!png_write_rgba(png_path, width, height, sheet.data())) {
    _fail("cannot write", png_path);
  }

  std::vector<BftRecord> records;
  for (const BakedGlyph& g : glyphs) {
    records.push_back({g.code, g.x, g.y, g.w, g.h, g.x_off, g.y_off, g.advance});
  }
  const std::string bft = bft_encode(line_height, sheet_name, records);
  FILE* out = std::fopen(bft_path, "wb");
  if (!out) _fail("cannot write", bft_path);
  const bool ok = std::fwrite(bft.data(), 1, bft.size(), out) == bft.size();
  if (std::fclose(out) != 0 || !ok) _fail("cannot write", bft_path);
  std::printf("%s: %zu glyphs, line height %d, sheet %s (%d x %d)\n", bft_path, glyphs.size(),
              line_height, sheet_name.c_str(), width, height);
  return 0;
}
