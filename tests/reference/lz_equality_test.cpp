// The engine's compressor gives exactly the stream of the exhaustive first-longest-match scan,
// and its decoder accepts, rejects and reproduces exactly what the plain decoder does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include "reference/inputs.h"
#include "reference/reference.h"
#include "support/lz_stream.h"

using namespace quarn;

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::LzItem;

// The decoded bytes, or nothing with `ok` false when the engine rejects the stream.
Bytes engine_decompress(const Bytes& stream, bool* ok) {
  uint32_t size = 0xDEADBEEF;
  uint8_t* out = lz_decompress(stream.data(), static_cast<uint32_t>(stream.size()), &size);
  *ok = out != nullptr;
  if (!out) {
    EXPECT_EQ(size, 0u);
    return {};
  }
  Bytes data(out, out + size);
  mem_free(out);
  return data;
}

// Random bytes over the first `letters` letters: long chains of equal starts and many ties.
Bytes small_alphabet(size_t size, uint32_t letters, uint32_t seed) {
  Bytes b = reference::noise(size, seed);
  for (auto& c : b) c = static_cast<uint8_t>('a' + c % letters);
  return b;
}

Bytes periodic(size_t size, size_t period) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>('A' + (i % period) * 7 % 26);
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Input {
  std::string name;
  Bytes data;
};

std::vector<Input> inputs() {
  std::vector<Input> in = {
      {"empty", {}},
      {"one byte", {0x61}},
      {"two bytes", {0x61, 0x61}},
      {"three equal bytes", Bytes(3, 0x61)},
      {"run of 40", Bytes(40, 0x61)},
      {"run of 5000", Bytes(5000, 0)},
      {"C headers", reference::header_text(200000)},
      {"noise", reference::noise(60000, 7)},
      {"picture", reference::picture_bytes(160, 96, 3)},
      {"text, noise, text", concat({reference::header_text(3000), reference::noise(2500, 9),
                                    reference::header_text(6000)})},
      {"window boundary 2048", reference::header_text(2048)},
      {"window boundary 2049", reference::header_text(2049)},
      {"window boundary 4097", small_alphabet(4097, 3, 5)},
  };
  for (uint32_t letters : {2u, 3u, 4u, 16u})
    in.push_back({"alphabet of " + std::to_string(letters), small_alphabet(30000, letters, letters)});
  for (size_t period : {1u, 2u, 3u, 5u, 33u, 34u, 35u, 2047u, 2048u, 2049u})
    in.push_back({"period " + std::to_string(period), periodic(9000, period)});
  for (size_t size = 0; size < 50; ++size)
    in.push_back({"short of " + std::to_string(size), small_alphabet(size, 2, 11)});
  return in;
}

}  // namespace

TEST(LzEquality, CompressorMatchesTheExhaustiveScanAndRoundTrips) {
  for (const Input& in : inputs()) {
    const Bytes stream = reference::engine_lz_compress(in.data);
    const Bytes want = reference::lz_compress(in.data.data(), static_cast<uint32_t>(in.data.size()));
    ASSERT_EQ(stream, want) << in.name;

    bool ok = false;
    EXPECT_EQ(engine_decompress(stream, &ok), in.data) << in.name;
    EXPECT_TRUE(ok) << in.name;
  }
}

// Damaged streams: each damage decodes to the same bytes as the plain decoder, or is rejected by
// both. Truncation, changed lengths and flipped flag or code bytes all reach the checks for
// reading past the stream, writing past n and copying from bytes not produced yet.
TEST(LzEquality, DecoderAgreesWithThePlainDecoderOnDamagedStreams) {
  const Bytes sources[] = {reference::header_text(20000), small_alphabet(12000, 3, 1),
                           reference::picture_bytes(48, 40, 2), Bytes(3000, 0x55)};
  MemStats before;
  mem_stats(&before);
  uint32_t state = 12345;
  auto random = [&state](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  int accepted = 0, rejected = 0;
  for (const Bytes& data : sources) {
    const Bytes good = reference::engine_lz_compress(data);
    std::vector<LzItem> matches;
    for (const LzItem& it : testing_support::lz_items(good)) {
      if (it.match) matches.push_back(it);
    }
    ASSERT_FALSE(matches.empty());
    for (int trial = 0; trial < 600; ++trial) {
      Bytes bad = good;
      switch (trial % 4) {
        case 0:  // cut short anywhere
          bad.resize(random(static_cast<uint32_t>(good.size())));
          break;
        case 1:  // a few bytes changed
          for (int k = 0; k < 1 + trial % 3; ++k)
            bad[4 + random(static_cast<uint32_t>(bad.size() - 4))] ^=
                static_cast<uint8_t>(1 + random(255));
          break;
        case 2: {  // a longer or shorter n
          uint32_t n = static_cast<uint32_t>(data.size()) + random(600) - 300;
          for (int i = 0; i < 4; ++i) bad[i] = static_cast<uint8_t>(n >> (8 * i));
          break;
        }
        case 3: {  // one match pointed at, just before or just after its own position
          const LzItem& m = matches[random(static_cast<uint32_t>(matches.size()))];
          int64_t src = static_cast<int64_t>(m.at) + static_cast<int64_t>(random(3)) - 1;
          int64_t offset = src - (m.at > 2048 ? m.at - 2048 : 0);
          if (offset < 0 || offset > 2047) break;
          bad[m.pos] = static_cast<uint8_t>(offset & 0xFF);
          bad[m.pos + 1] = static_cast<uint8_t>((bad[m.pos + 1] & 0xF8) | (offset >> 8));
          break;
        }
      }
      bool ok = false;
      Bytes got = engine_decompress(bad, &ok);
      Bytes want;
      bool want_ok = reference::lz_decompress(bad.data(), static_cast<uint32_t>(bad.size()), &want);
      ASSERT_EQ(ok, want_ok) << "trial " << trial;
      ASSERT_EQ(got, want) << "trial " << trial;
      (ok ? accepted : rejected) += 1;
    }
  }
  // Both outcomes must have been exercised for the comparison to mean anything.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(rejected, 100);
  MemStats after;
  mem_stats(&after);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
}
