// The items of an LZ stream as lz_compress writes it, for tests that look at single decisions of
// the encoder or damage a stream at a chosen item.
//
//   size_t end = 0;
//   for (const LzItem& it : lz_items(stream, &end)) if (it.match && it.at == 3000) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

struct LzItem {
  size_t pos;       // stream position of the literal byte, or of the match's 2-byte code
  uint32_t at;      // output position the item starts at
  bool match;       // a copy from earlier output; otherwise one literal byte
  uint32_t offset;  // of a match: its start counted from the window's start (11 bits)
  uint32_t length;  // bytes the item adds to the output: 1 for a literal, 3 to 34 for a match
};

// Walks a well-formed stream (a 4-byte little-endian length n, then groups of a flag byte and
// up to eight items) until n bytes are described; `end`, when not null, gets the stream position
// after the last item, which a well-formed stream ends at. Literal bytes are not read: a stream
// cut short throws std::out_of_range only where a flag byte or a match code is missing.
std::vector<LzItem> lz_items(const std::vector<uint8_t>& stream, size_t* end = nullptr);

}  // namespace testing_support
