// bft_sheet — copies a ".bft" bitmap font with another glyph sheet name.
//
//   bft_sheet IN.bft OUT.bft SHEET_NAME
//
// A font names its sheet by a path the engine opens as stored, relative to the working folder of
// the program that loads it. The installed GUI style gets its sheet's absolute installed path
// this way, so the style loads from any folder. The name may have at most FONT_SHEET_NAME_MAX
// (63) bytes. IN.bft is read by the engine's own reader; the glyph table is copied as it stands.
#include <quarn/font.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "font/bft_write.h"

using namespace quarn;

namespace {

int _fail(const std::string& what, const char* detail) {
  std::fprintf(stderr, "bft_sheet: %s: %s\n", what.c_str(), detail);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bft_sheet IN.bft OUT.bft SHEET_NAME\n");
    return 2;
  }
  const std::string sheet = argv[3];
  if (!bft_sheet_name_fits(sheet)) {
    return _fail("the sheet name must have 1 to " + std::to_string(FONT_SHEET_NAME_MAX) + " bytes",
                 argv[3]);
  }

  FILE* in = std::fopen(argv[1], "rb");
  if (!in) return _fail("cannot open", argv[1]);
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(in);

  // The header gives the line height and where the glyph table starts; the table is read too,
  // so that only a font the engine would load is passed on.
  size_t table = 0;
  float height = 0;
  char old_sheet[FONT_SHEET_NAME_SIZE];
  static Glyph glyphs[FONT_GLYPHS];
  Refusal why{};
  if (!font_read_header(data.data(), data.size(), &table, &height, old_sheet, &why)) {
    return _fail(std::string("not a bitmap font (") + why.text + ")", argv[1]);
  }
  size_t end = table;
  if (!font_read_glyphs(data.data(), data.size(), &end, glyphs, &why)) {
    return _fail(std::string("not a bitmap font (") + why.text + ")", argv[1]);
  }

  const std::string out =
      bft_encode_header(static_cast<int>(height), sheet) +
      std::string(data.begin() + static_cast<std::ptrdiff_t>(table), data.end());
  FILE* f = std::fopen(argv[2], "wb");
  if (!f) return _fail("cannot write", argv[2]);
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok ? 0 : _fail("cannot write", argv[2]);
}
