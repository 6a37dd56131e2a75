/*
 * Checks the conversions between packed colours and HSV in both directions, the round trip through
 * both, and the blending of two packed colours. Each test walks its own table, and no state is
 * shared. The tables fix the packing as 0xAABBGGRR and hue as a fraction of a full turn.
 */
#include <gtest/gtest.h>

#include <limits>

#include <quarn/utils.h>

using namespace quarn;

// 0x00102030 is red 48, green 32, blue 16 with alpha 0: the spread is 32, so saturation is 32/48
// and hue is (32 - 16) / 32 / 6 = 1/12.
TEST(Color, RgbToHsv) {
  struct Case {
    Color c;
    Hsva expected;
  } cases[] = {
      {0xFF0000FF, {0, 1, 1, 1}},
      {0xFF00FF00, {1.0f / 3, 1, 1, 1}},
      {0xFFFF0000, {2.0f / 3, 1, 1, 1}},
      {0xFFFF00FF, {5.0f / 6, 1, 1, 1}},
      {0xFF00FFFF, {1.0f / 6, 1, 1, 1}},
      {0xFFFFFF00, {0.5f, 1, 1, 1}},
      {0xFF8000FF, {1 - (128.0f / 255) / 6, 1, 1, 1}},  // red sector with blue > green
      {0x00102030, {1.0f / 12, 2.0f / 3, 48.0f / 255, 0}},
      {0x80000000, {0, 0, 0, 128.0f / 255}},
      {0xFF808080, {0, 0, 128.0f / 255, 1}},  // grey: hue 0
  };
  for (const Case& c : cases) {
    Hsva h = rgb_to_hsv(c.c);
    SCOPED_TRACE(testing::Message() << std::hex << c.c);
    EXPECT_NEAR(h.h, c.expected.h, 1e-6f);
    EXPECT_NEAR(h.s, c.expected.s, 1e-6f);
    EXPECT_NEAR(h.v, c.expected.v, 1e-6f);
    EXPECT_NEAR(h.a, c.expected.a, 1e-6f);
  }
}

// Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 0x7F. Hue 1.1 lies in sector 6 (6.6),
// which reads as sector 0, so green is 0.6 * 255 = 0x99; a negative hue or sector 7 gives
// transparent white.
TEST(Color, HsvToRgb) {
  struct Case {
    float h, s, v, a;
    Color expected;
  } cases[] = {
      {0, 1, 1, 1, 0xFF0000FF},        {1, 1, 1, 1, 0xFF0000FF},
      {1.0f / 3, 1, 1, 1, 0xFF00FF00}, {0.5f, 0, 0.5f, 1, 0xFF7F7F7F},
      {0.9f, 0, 0.5f, 1, 0xFF7F7F7F},  {0, 0.5f, 0.8f, 0.5f, 0x7F6666CC},
      {-0.01f, 1, 1, 1, 0x00FFFFFF},   {1.2f, 1, 1, 1, 0x00FFFFFF},
      {1.1f, 1, 1, 0, 0x000099FF},     {0.75f, 1, 1, 1, 0xFFFF007F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hsv_to_rgb(c.h, c.s, c.v, c.a), c.expected) << c.h << " " << c.s << " " << c.v;
  }
}

TEST(Color, PrimariesAndGreysSurviveTheRoundTrip) {
  const Color colors[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF,
                          0xFF000000, 0x80FF00FF, 0x00FFFF00, 0xFF00FFFF};
  for (Color c : colors) {
    Hsva h = rgb_to_hsv(c);
    EXPECT_EQ(hsv_to_rgb(h.h, h.s, h.v, h.a), c) << std::hex << c;
  }
}

// All four channels blend, alpha included, and t outside 0 to 1 gives an end colour.
TEST(Color, Lerp) {
  struct Case {
    Color c1, c2;
    float t;
    Color expected;
  } cases[] = {
      {0xFF000000, 0xFFFFFFFF, 0.5f, 0xFF7E7E7E},
      {0x00000000, 0xFFFFFFFF, 0.999f, 0xFDFDFDFD},
      {0x00000000, 0xFFFFFFFF, 1.0f, 0xFFFFFFFF},
      {0x00000000, 0xFFFFFFFF, -3.0f, 0x00000000},
      {0x12345678, 0x9ABCDEF0, 0.0f, 0x12345678},
      {0x12345678, 0x9ABCDEF0, 7.0f, 0x9ABCDEF0},
      {0x12345678, 0x9ABCDEF0, std::numeric_limits<float>::quiet_NaN(), 0x12345678},
      {0x000000C8, 0x00000064, 0.5f, 0x00000096},  // a channel going down: 200 -> 150
      {0xFF00C800, 0x0000FF00, 0.5f, 0x8000E300},  // 255 -> 0 down and 200 -> 255 up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_lerp(c.c1, c.c2, c.t), c.expected) << std::hex << c.c1 << " " << c.c2;
  }
}
