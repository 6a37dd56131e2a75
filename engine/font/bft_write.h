// The ".bft" writer that the tools and the tests share, beside the engine's reader
// (font_read_header and font_read_glyphs in <quarn/font.h>). Not part of the installed engine,
// which only reads fonts: it is linked from the static library quarn_formats.
//
//   if (!bft_sheet_name_fits(sheet)) ...;                         // before anything is made
//   std::string bft = bft_encode(12, sheet, {{'A', 0, 0, 8, 10, 1, 2, 9}});
//   std::string renamed = bft_encode_header(12, other_sheet) + glyph_table;
//
// All numbers little-endian. The writer makes bytes; putting them into a file, and what to say
// when that fails, is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quarn {

// One glyph record: eight values, each stored as its low 16 bits (the reader takes them as
// signed), so that a test can also write the codes the reader refuses.
struct BftRecord {
  int code, x, y, width, height, x_offset, y_offset, advance;
};

// True for a glyph sheet name a tool may write: 1 to FONT_SHEET_NAME_MAX bytes (an empty one
// names no sheet).
bool bft_sheet_name_fits(const std::string& sheet_name);
// The magic "FONT", the line height and the sheet's name, up to the glyph table. The name is
// written as given; one past FONT_SHEET_NAME_MAX makes a file the engine refuses.
std::string bft_encode_header(int line_height, const std::string& sheet_name);
// A whole file: the header, then the record count and the records in the order given.
std::string bft_encode(int line_height, const std::string& sheet_name,
                       const std::vector<BftRecord>& records);

}  // namespace quarn
