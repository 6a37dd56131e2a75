// The ".bft" writer shared by the tools and the tests (quarn_formats; not in the engine library).
#include "font/bft_write.h"

#include <cstdint>

#include <quarn/font.h>

namespace quarn {

namespace {

// Low byte first, as the reader expects. Negative values wrap to two's complement: -2 becomes
// 0xFFFE and is written as FE FF.
void _put16(std::string* out, int value) {
  const auto v = static_cast<uint16_t>(value);
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

}  // namespace

// bft_encode_header does not repeat this check, so callers ask first.
bool bft_sheet_name_fits(const std::string& sheet_name) {
  return !sheet_name.empty() && sheet_name.size() <= FONT_SHEET_NAME_MAX;
}

std::string bft_encode_header(int line_height, const std::string& sheet_name) {
  std::string out = "FONT";
  _put16(&out, line_height);
  // The length precedes the name because no terminator is written.
  _put16(&out, static_cast<int>(sheet_name.size()));
  return out + sheet_name;
}

std::string bft_encode(int line_height, const std::string& sheet_name,
                       const std::vector<BftRecord>& records) {
  std::string out = bft_encode_header(line_height, sheet_name);
  _put16(&out, static_cast<int>(records.size()));
  for (const BftRecord& r : records) {
    // The order is the file format: font_read_glyphs takes these eight values by position, code
    // first and advance last.
    for (int v : {r.code, r.x, r.y, r.width, r.height, r.x_offset, r.y_offset, r.advance}) {
      _put16(&out, v);
    }
  }
  return out;
}

}  // namespace quarn
