/*
 * Tests the small utilities: the hash, the program parameters and the byte-order helpers. The
 * parameters are global state that each params_init replaces, so what holds before the first call
 * is captured in constants during static initialisation and checked later, whatever order the
 * tests run in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <quarn/utils.h>

using namespace quarn;

namespace {

// Read during static initialisation, before any test can call params_init.
const uint32_t kCountBeforeInit = params_count();
const int32_t kFindBeforeInit = params_find("x");

}  // namespace

// The published SMHasher verification code of MurmurHash2: hash the keys {}, {0}, {0, 1}, ...
// {0, ..., 254} with seed 256 - length, then hash the 256 results (as little-endian words)
// with seed 0.
TEST(Hash, MatchesThePublishedVerificationValue) {
  uint8_t key[256];
  uint8_t hashes[256 * 4];
  for (uint32_t i = 0; i < 256; ++i) {
    key[i] = static_cast<uint8_t>(i);
    // Only the first i bytes are hashed, so key[i], just written, first counts in the next round:
    // i = 1 hashes {0} with seed 255.
    uint32_t h = hash_murmur(key, i, 256 - i);
    for (int b = 0; b < 4; ++b) hashes[i * 4 + b] = static_cast<uint8_t>(h >> (8 * b));
  }
  EXPECT_EQ(hash_murmur(hashes, sizeof hashes, 0), 0x27864C1Eu);
}

TEST(Hash, EmptyInputWithSeedZeroIsZeroAndUnalignedDataHashesAlike) {
  EXPECT_EQ(hash_murmur("", 0, 0), 0u);
  // The leading x puts the sentence one byte into the array. Its 43 bytes are ten 4-byte words and
  // a tail of 3, so both parts of the hash are used.
  const char text[] = "xThe quick brown fox jumps over the lazy dog";
  std::string aligned(text + 1);
  EXPECT_EQ(hash_murmur(text + 1, 43, 9), hash_murmur(aligned.data(), 43, 9));
  EXPECT_NE(hash_murmur(text + 1, 43, 9), hash_murmur(text + 1, 43, 10));
}

TEST(Params, EmptyBeforeInit) {
  EXPECT_EQ(kCountBeforeInit, 0u);
  EXPECT_EQ(kFindBeforeInit, -1);
}

TEST(Params, LookupByPositionAndText) {
  const char* argv[] = {"prog", "-w", "x"};
  params_init(3, argv);
  EXPECT_EQ(params_count(), 2u);
  EXPECT_STREQ(params_get(0), "-w");
  EXPECT_STREQ(params_get(1), "x");
  EXPECT_EQ(params_find("x"), 1);
  EXPECT_EQ(params_find("-w"), 0);
  EXPECT_EQ(params_find("-W"), -1);
  EXPECT_EQ(params_find("prog"), -1);  // the program name is never searched
  EXPECT_EQ(params_find(""), -1);

  const char* repeated[] = {"prog", "a", "b", "a"};
  params_init(4, repeated);
  // Among duplicates the lowest position wins.
  EXPECT_EQ(params_find("a"), 0);

  const char* only_name[] = {"prog"};
  params_init(1, only_name);
  EXPECT_EQ(params_count(), 0u);
  EXPECT_EQ(params_find("prog"), -1);
  // Without even a program name the count must be 0, not 0 - 1 wrapped to a huge unsigned number.
  params_init(0, nullptr);
  EXPECT_EQ(params_count(), 0u);
  EXPECT_EQ(params_find("prog"), -1);
}

TEST(Endian, LittleEndianHostKeepsValues) {
  if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) GTEST_SKIP() << "big-endian host";
  EXPECT_EQ(endian_swap2(0x1234), 0x1234);
  EXPECT_EQ(endian_swap4(0x12345678u), 0x12345678u);
}
