/*
 * Checks the random functions against values rebuilt from std::rand. Both sides draw from the same
 * library generator, so a test first seeds it and computes the expected values, then reseeds with
 * rand_init and calls the functions in the same order. A stray draw in between would shift all
 * later values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include <quarn/utils.h>

using namespace quarn;

namespace {

// The three library results that rand_uint consumes next, combined as documented.
uint32_t composed_from_rand() {
  // Separate statements fix the order of the draws; inside one expression the calls could run in
  // any order. The parts supply 12, 12 and 8 bits, which fill 32 bits without overlap.
  uint32_t r1 = static_cast<uint32_t>(std::rand());
  uint32_t r2 = static_cast<uint32_t>(std::rand());
  uint32_t r3 = static_cast<uint32_t>(std::rand());
  return (r1 & 0xFFF) + (r2 & 0xFFF) * 4096u + (r3 & 0xFF) * 16777216u;
}

const uint32_t kSeeds[] = {0, 1, 42, 0xDEADBEEF};

}  // namespace

TEST(Random, UintCombinesThreeLibraryResults) {
  for (uint32_t seed : kSeeds) {
    std::srand(seed);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(composed_from_rand());
    rand_init(seed);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rand_uint(), expected[i]) << seed << " #" << i;
  }
}

TEST(Random, SameSeedSameSequence) {
  rand_init(7);
  std::vector<uint32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(rand_uint());
  rand_init(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rand_uint(), first[i]);
  rand_init(8);
  std::vector<uint32_t> other;
  for (int i = 0; i < 20; ++i) other.push_back(rand_uint());
  EXPECT_NE(first, other);
}

TEST(Random, FloatIsTheUintScaledBy2ToMinus32) {
  for (uint32_t seed : kSeeds) {
    std::srand(seed);
    std::vector<float> expected;
    for (int i = 0; i < 50; ++i) {
      // A double holds the 32-bit value exactly, so the only rounding is the one to float. It can
      // round up: 0xFFFFFFFF gives 1.0f, which is why 1 is an allowed result.
      expected.push_back(static_cast<float>(std::ldexp(double(composed_from_rand()), -32)));
    }
    rand_init(seed);
    for (int i = 0; i < 50; ++i) {
      float f = rand_float();
      EXPECT_EQ(f, expected[i]);
      EXPECT_TRUE(f >= 0.0f && f <= 1.0f);
    }
  }
}

TEST(Random, FloatRange) {
  rand_init(3);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(rand_float_range(2, 2), 2.0f);
  for (int i = 0; i < 1000; ++i) {
    float up = rand_float_range(-1, 3);
    EXPECT_TRUE(up >= -1 && up <= 3) << up;
    float down = rand_float_range(5, 4);  // from min down towards max
    EXPECT_TRUE(down <= 5 && down >= 4) << down;
  }
  std::srand(11);
  float u = static_cast<float>(std::ldexp(double(composed_from_rand()), -32));
  rand_init(11);
  // The result is min + u * (max - min): u = 0.25 would give 12.5 here, and a negative span simply
  // walks downwards.
  EXPECT_EQ(rand_float_range(10, 20), 10 + u * 10);
}

TEST(Random, IntIsHalfOpenByPlainModulo) {
  rand_init(5);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(rand_int(0, 1), 0);
  struct Range {
    int32_t min, max;
  } ranges[] = {{-5, 5}, {0, 20}, {0, 11}};
  for (const Range& r : ranges) {
    std::set<int32_t> seen;
    // The seed is fixed, so the outcome is repeatable, and 5000 draws for at most 20 values leave
    // room for each to appear.
    for (int i = 0; i < 5000; ++i) {
      int32_t v = rand_int(r.min, r.max);
      ASSERT_TRUE(v >= r.min && v < r.max) << v;
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(r.max - r.min)) << r.min << ".." << r.max;
  }
  // The span is an unsigned difference, so the full signed range works too.
  for (int32_t seed : {1, 2, 3}) {
    std::srand(seed);
    uint32_t u1 = composed_from_rand(), u2 = composed_from_rand();
    rand_init(seed);
    // The span is 0xFFFFFFFF and 0x80000000 is INT32_MIN as unsigned, so the sum wraps: a
    // remainder of 0x80000000 gives 0.
    EXPECT_EQ(rand_int(INT32_MIN, INT32_MAX), static_cast<int32_t>(0x80000000u + u1 % 0xFFFFFFFFu));
    EXPECT_EQ(rand_int(-1000, 1000), -1000 + static_cast<int32_t>(u2 % 2000));
  }
}

// A span of 0 cannot serve as a divisor, so this case has to be settled before the modulo.
TEST(Random, IntWithAnEmptyRangeReturnsMin) {
  EXPECT_EQ(rand_int(7, 7), 7);
  EXPECT_EQ(rand_int(-3, -3), -3);
  EXPECT_EQ(rand_int(INT32_MIN, INT32_MIN), INT32_MIN);
}
