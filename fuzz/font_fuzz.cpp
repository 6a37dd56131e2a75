// Fuzzes the ".bft" font reader's cores: the header, then the glyph table behind it. They must
// stay within the input and their tables, refuse with a reason, and what they accept must be a
// terminated sheet name and whole-number metrics.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <quarn/font.h>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Glyph glyphs[FONT_GLYPHS];
  char sheet[FONT_SHEET_NAME_SIZE];
  std::memset(sheet, 0x7F, sizeof sheet);
  size_t offset = 0;
  float height = 0.0f;
  Refusal why{};
  if (!font_read_header(data, size, &offset, &height, sheet, &why)) {
    if (why.kind == REFUSAL_NONE || offset != 0) std::abort();
    return 0;
  }
  if (offset > size || !std::memchr(sheet, 0, sizeof sheet)) std::abort();
  const size_t header_end = offset;
  if (!font_read_glyphs(data, size, &offset, glyphs, &why)) {
    if (why.kind == REFUSAL_NONE || offset != header_end) std::abort();
    return 0;
  }
  if (offset > size) std::abort();
  for (const Glyph& g : glyphs) {
    if (g.advance != static_cast<float>(static_cast<int16_t>(g.advance))) std::abort();
  }
  return 0;
}
