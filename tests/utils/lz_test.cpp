/*
 * Checks the LZ compressor and decompressor against streams spelled out byte by byte, then by
 * round trips, then with damaged input. A stream is a four-byte little-endian length, then groups
 * of up to eight items, each led by a flag byte whose bits, lowest first, tell a literal (0) from
 * a match (1). A match is two bytes, low byte first: the low 11 bits are the offset into the
 * window, the high 5 bits the length minus 3, so lengths run from 3 to 34. A block returned by
 * lz_decompress belongs to the caller and goes back through mem_free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include "reference/inputs.h"
#include "support/lz_stream.h"

using namespace quarn;

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::LzItem;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Deterministic pseudo-random bytes (a plain LCG), independent of rand().
Bytes noise(size_t size, uint32_t seed) {
  Bytes out(size);
  for (auto& b : out) {
    // The product wraps modulo 2^32. The top byte is the one to take, because the low bits of such
    // a generator repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

// The stream's items, to look at single decisions of the encoder; the walk must end exactly at
// the stream's end.
std::vector<LzItem> items(const Bytes& stream) {
  size_t end = 0;
  std::vector<LzItem> out = testing_support::lz_items(stream, &end);
  EXPECT_EQ(end, stream.size());
  return out;
}

MemStats stats() {
  MemStats s;
  mem_stats(&s);
  return s;
}

}  // namespace

// In "run of 40", flags 0x06 mark the second and third items as matches after one literal. The
// code 00 F8 reads as 0xF800, offset 0 and length 31 + 3 = 34, the maximum; 00 10 reads as 0x1000,
// length 2 + 3 = 5; and 1 + 34 + 5 = 40. The first match overlaps the bytes it produces, which is
// how a single literal seeds a run.
TEST(Lz, CompressesToTheExactStream) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes stream;
  } cases[] = {
      {"empty", {}, {0x00, 0x00, 0x00, 0x00}},
      {"one byte", {0x61}, {0x01, 0x00, 0x00, 0x00, 0x00, 0x61}},
      {"ten equal bytes", Bytes(10, 0x61), {0x0A, 0, 0, 0, 0x02, 0x61, 0x00, 0x30}},
      {"abc four times", text("abcabcabcabc"), {0x0C, 0, 0, 0, 0x08, 'a', 'b', 'c', 0x00, 0x30}},
      {"run of 40", Bytes(40, 0x61), {0x28, 0, 0, 0, 0x06, 0x61, 0x00, 0xF8, 0x00, 0x10}},
      {"8 literals fill one group",
       text("abcdefgh"),
       {0x08, 0, 0, 0, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
      {"9 literals open a second group",
       text("abcdefghi"),
       {0x09, 0, 0, 0, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 'i'}},
      {"two-byte repeats stay literal", text("abab"), {0x04, 0, 0, 0, 0x00, 'a', 'b', 'a', 'b'}},
      // At position 8 the starts 0 and 4 both give 3 bytes: the oldest wins.
      {"equal lengths: oldest start",
       text("abcXabcYabc"),
       {0x0B, 0, 0, 0, 0x50, 'a', 'b', 'c', 'X', 0x00, 0x00, 'Y', 0x00, 0x00}},
      // At position 9 the start 4 gives 4 bytes and beats the older start 0 with 3.
      {"longer match beats older",
       text("abcXabcdYabcd"),
       {0x0D, 0, 0, 0, 0x90, 'a', 'b', 'c', 'X', 0x00, 0x00, 'd', 'Y', 0x04, 0x08}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference::engine_lz_compress(c.data), c.stream) << c.name;
  }
}

// In the last case 01 08 reads as 0x0801, offset 1 and length 1 + 3 = 4: after "abc" the copy
// takes b and c, then the b and c it has just written. A decoder must therefore copy forward byte
// by byte; a block copy would read output that does not exist yet.
TEST(Lz, DecompressesTheSpelledOutStreams) {
  struct Case {
    Bytes stream;
    Bytes data;
  } cases[] = {
      {{0, 0, 0, 0}, {}},
      {{0x0A, 0, 0, 0, 0x02, 0x61, 0x00, 0x30}, Bytes(10, 0x61)},
      {{0x28, 0, 0, 0, 0x06, 0x61, 0x00, 0xF8, 0x00, 0x10}, Bytes(40, 0x61)},
      {{0x0C, 0, 0, 0, 0x08, 'a', 'b', 'c', 0x00, 0x30}, text("abcabcabcabc")},
      // Decoding stops once n bytes exist, even inside a group and before trailing bytes.
      {{0x02, 0, 0, 0, 0x00, 'a', 'b', 'c', 'd'}, text("ab")},
      // A match may start at any earlier byte, not only where the encoder would choose.
      {{0x07, 0, 0, 0, 0x08, 'a', 'b', 'c', 0x01, 0x08}, text("abcbcbc")},
  };
  for (const Case& c : cases) {
    uint32_t size = 99;
    uint8_t* out = lz_decompress(c.stream.data(), static_cast<uint32_t>(c.stream.size()), &size);
    // The zero-length stream must also give a non-null block, since null stands for a refusal.
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out, out + size), c.data);
    mem_free(out);
  }
}

// Beyond 2048 bytes the offset counts forward from the window start, not back from pos.
TEST(Lz, OffsetsCountFromTheStartOfTheWindow) {
  Bytes data = noise(3100, 1);
  // The copied stretch is exactly as long as the longest match, and the byte after it is made to
  // differ from its counterpart at 2934. The window at 3000 starts at 3000 - 2048 = 952, so the
  // expected offset is 2900 - 952 = 1948, whereas a backward distance would be 100.
  std::memcpy(&data[3000], &data[2900], 34);
  data[3034] = static_cast<uint8_t>(data[2934] + 1);
  Bytes stream = reference::engine_lz_compress(data);
  bool found = false;
  for (const LzItem& it : items(stream)) {
    if (it.at == 3000) {
      found = true;
      EXPECT_TRUE(it.match);
      EXPECT_EQ(it.offset, 1948u);  // window start 952, source 2900
      EXPECT_EQ(it.length, 34u);
    }
  }
  EXPECT_TRUE(found);
  uint32_t size = 0;
  uint8_t* out = lz_decompress(stream.data(), static_cast<uint32_t>(stream.size()), &size);
  ASSERT_EQ(size, data.size());
  EXPECT_EQ(Bytes(out, out + size), data);
  mem_free(out);
}

TEST(Lz, RoundTripsRandomAndStructuredInputs) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"noise 1", noise(1, 2)},
      {"noise 7", noise(7, 3)},
      {"noise 2047", noise(2047, 4)},
      {"noise 2048", noise(2048, 5)},
      {"noise 2049", noise(2049, 6)},
      {"noise 6000", noise(6000, 7)},
      {"zeros 5000", Bytes(5000, 0)},
      {"text", {}},
      {"period 2100 (beyond the window)", {}},
      {"period 2047 (just inside)", {}},
      {"small alphabet", {}},
  };
  // The empty entries of the table are filled by position, 7 to 10, so a case inserted above them
  // shifts these indices.
  for (int i = 0; i < 200; ++i) {
    std::string line = "line " + std::to_string(i * 37 % 101) + ": the snake eats the food.\n";
    cases[7].data.insert(cases[7].data.end(), line.begin(), line.end());
  }
  Bytes block = noise(2100, 8);
  // With a period of 2100 the previous copy of a byte has already left the 2048-byte window. With
  // 2047 it is still there: once the window slides, the source sits at offset 1, the second-oldest
  // position.
  for (int i = 0; i < 3; ++i) cases[8].data.insert(cases[8].data.end(), block.begin(), block.end());
  block.resize(2047);
  for (int i = 0; i < 3; ++i) cases[9].data.insert(cases[9].data.end(), block.begin(), block.end());
  // Keeping two bits leaves four byte values, so short repeats are frequent.
  for (uint8_t b : noise(8000, 9)) cases[10].data.push_back(b & 3);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream = reference::engine_lz_compress(c.data);
    size_t n = c.data.size();
    // The worst case is all literals: the header, n bytes and one flag byte per started group of
    // eight. Nine literals take 4 + 9 + 2 = 15 bytes.
    EXPECT_LE(stream.size(), 4 + n + (n + 7) / 8);
    uint32_t size = 0;
    uint8_t* out = lz_decompress(stream.data(), static_cast<uint32_t>(stream.size()), &size);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(size, n);
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out));
    mem_free(out);
  }
}

// The zeros need 1 literal, 147 matches of 34 and 1 last literal: 149 items with 19 flag bytes,
// 319 bytes in all. The repeated block costs about 1380, nearly all of it for the first 1000
// bytes, as later copies lie within the window.
TEST(Lz, StructuredInputsActuallyCompress) {
  Bytes zeros(5000, 0);
  EXPECT_LT(reference::engine_lz_compress(zeros).size(), 400u);  // 34 bytes per 2-byte match
  Bytes block = noise(1000, 10), data;
  for (int i = 0; i < 5; ++i) data.insert(data.end(), block.begin(), block.end());
  EXPECT_LT(reference::engine_lz_compress(data).size(), 1600u);
}

TEST(Lz, MalformedStreamsAreRejectedWithoutLeaks) {
  // Each refusal says which of the three things went wrong: no room for the length, a length the
  // stream cannot describe, or items that end early or copy from outside the output.
  constexpr const char* kShort = "shorter than its length field";
  constexpr const char* kClaim = "more than it can describe";
  constexpr const char* kItems = "ends early or copies from before the start";
  // The last case decodes 'a' and then 0x1000, a match of 5, which would make 6 bytes where 5 were
  // promised. The two cases before it use offsets 1 and 7 when only one byte exists, so only
  // offset 0 would be valid.
  struct Case {
    const char* name;
    Bytes stream;
    const char* reason;
  } cases[] = {
      {"shorter than the header", {0x01, 0x00, 0x00}, kShort},
      {"header only, data promised", {0x01, 0x00, 0x00, 0x00}, kClaim},
      {"length the stream cannot describe", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 'a', 'b'}, kClaim},
      {"one byte over the bound", {103, 0, 0, 0, 0x02, 'a', 0x00, 0xF8, 0x00, 0x00}, kClaim},
      {"missing literal", {0x02, 0, 0, 0, 0x00, 'a'}, kItems},
      {"missing flag byte", {0x09, 0, 0, 0, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, kItems},
      {"half a match code", {0x0A, 0, 0, 0, 0x02, 'a', 0x00}, kItems},
      {"match before any output", {0x05, 0, 0, 0, 0x01, 0x00, 0x00}, kItems},
      {"match from the current position", {0x05, 0, 0, 0, 0x02, 'a', 0x01, 0x00}, kItems},
      {"match from ahead", {0x05, 0, 0, 0, 0x02, 'a', 0x07, 0x00}, kItems},
      {"match running past n", {0x05, 0, 0, 0, 0x02, 'a', 0x00, 0x10}, kItems},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemStats before = stats();
    // A nonzero start value shows that a refusal itself sets the size to 0.
    uint32_t size = 12345;
    Refusal why{};
    EXPECT_EQ(lz_decompress(c.stream.data(), static_cast<uint32_t>(c.stream.size()), &size, &why),
              nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(why.kind, REFUSAL_MALFORMED);
    EXPECT_NE(std::string(why.text).find(c.reason), std::string::npos) << why.text;
    MemStats after = stats();
    EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
    // Comparing the difference of the counters lets a refusal allocate, provided it releases
    // everything again.
    EXPECT_EQ(after.n_allocations - after.n_deallocations,
              before.n_allocations - before.n_deallocations);
  }
  uint32_t size = 12345;
  EXPECT_EQ(lz_decompress(nullptr, 0, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST(Lz, ImpossibleLengthIsRefusedBeforeAllocating) {
  // The length field reads 0x80000000, about 2 GiB promised by 7 bytes. An unchanged allocation
  // count shows the refusal came before any tracked block was requested.
  const uint8_t stream[] = {0x00, 0x00, 0x00, 0x80, 0x00, 'a'};
  MemStats before = stats();
  uint32_t size = 1;
  EXPECT_EQ(lz_decompress(stream, sizeof stream, &size), nullptr);
  EXPECT_EQ(stats().n_allocations, before.n_allocations);
}

// The size argument is honoured: a good stream cut short is rejected, not read past.
TEST(Lz, TruncatedStreamsAreRejected) {
  // The encoder leaves no spare bytes at the end, so each proper prefix, the empty one included,
  // lacks something needed for the 300 bytes.
  Bytes stream = reference::engine_lz_compress(noise(300, 11));
  for (size_t cut = 0; cut < stream.size(); ++cut) {
    Bytes head(stream.begin(), stream.begin() + cut);
    uint32_t size = 7;
    uint8_t* out = lz_decompress(head.data(), static_cast<uint32_t>(head.size()), &size);
    EXPECT_EQ(out, nullptr) << cut;
    EXPECT_EQ(size, 0u);
    mem_free(out);
  }
}
