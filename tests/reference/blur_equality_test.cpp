// gfx_blur and both of its pass implementations give exactly the clamped, tap-by-tap blur on
// every edge case of the interior/edge split: images narrower or lower than the kernel, just
// wide enough for one interior pixel, widths that leave a remainder after four-pixel steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quarn/gfx_utils.h>
#include "gfx_utils/blur_internal.h"
#include "reference/inputs.h"
#include "reference/reference.h"

using namespace quarn;

namespace {

using Image = std::vector<Color>;

struct Size {
  int32_t width, height;
};

const Size kSizes[] = {{1, 1},  {1, 9},  {9, 1},   {2, 2},   {3, 5},  {6, 6},   {7, 7},
                       {8, 3},  {10, 4}, {11, 12}, {13, 9},  {14, 2}, {64, 33}, {37, 70},
                       {71, 1}, {1, 71}, {257, 131}};

struct Content {
  const char* name;
  Image (*make)(Size, uint32_t);
};

Image noise(Size s, uint32_t seed) {
  std::vector<uint8_t> b = reference::noise(static_cast<size_t>(s.width) * s.height * 4, seed);
  Image img(b.size() / 4);
  for (size_t i = 0; i < img.size(); ++i)
    img[i] = b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | static_cast<Color>(b[4 * i + 3]) << 24;
  return img;
}

Image picture(Size s, uint32_t seed) {
  return reference::picture(static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height), seed);
}

// Channels at 0 and 255 only: the largest sums and the sharpest steps.
Image extremes(Size s, uint32_t seed) {
  Image img = noise(s, seed);
  for (Color& c : img) c = (c & 0x01010101u) * 0xFF;
  return img;
}

Image white(Size s, uint32_t) { return Image(static_cast<size_t>(s.width) * s.height, 0xFFFFFFFFu); }

const Content kContents[] = {
    {"noise", noise}, {"picture", picture}, {"extremes", extremes}, {"white", white}};

std::string label(const Content& c, Size s) {
  return std::string(c.name) + " " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

}  // namespace

TEST(BlurEquality, EngineBlurMatchesTheClampedBlur) {
  for (const Content& content : kContents) {
    for (Size s : kSizes) {
      Image want = content.make(s, 5);
      Image got = want;
      reference::blur(want.data(), s.width, s.height);
      gfx_blur(got.data(), s.width, s.height);
      ASSERT_EQ(got, want) << label(content, s);
    }
  }
}

TEST(BlurEquality, PortableAndSse2PassesMatchTheClampedBlur) {
  struct Path {
    const char* name;
    void (*blur)(Color*, Color*, int32_t, int32_t);
  };
  std::vector<Path> paths = {{"portable", gfx_utils_internal::_blur_portable}};
#if defined(__SSE2__)
  paths.push_back({"sse2", gfx_utils_internal::_blur_sse2});
#endif
  for (const Path& path : paths) {
    for (const Content& content : kContents) {
      for (Size s : kSizes) {
        Image want = content.make(s, 8);
        Image got = want;
        Image scratch(got.size());
        reference::blur(want.data(), s.width, s.height);
        path.blur(got.data(), scratch.data(), s.width, s.height);
        ASSERT_EQ(got, want) << path.name << ", " << label(content, s);
      }
    }
  }
#if defined(__x86_64__)
  EXPECT_TRUE(gfx_utils_internal::kBlurHasSse2) << "x86-64 always has SSE2";
#endif
}

// The blur gives the same bytes on every processor, whichever pass implementation it takes there
// (SSE2 on x86-64, the portable one elsewhere): digests of its output on pictures of 16 sizes up to
// 1920 x 1080, made on x86-64 and committed here. The digest is FNV-1a over the pixels' bytes.
TEST(BlurEquality, SameBytesOnEveryProcessor) {
  struct Case {
    int32_t width, height;
    uint64_t digest;
  };
  const Case cases[] = {
      {1, 1, 0x7825D284E622EFFFu},     {2, 3, 0xD8114311AB1C2871u},
      {3, 2, 0x856418DD9AD106C7u},     {7, 7, 0xB13240C305D0FFA1u},
      {8, 8, 0x4FED59DE7E098143u},     {9, 5, 0x54C4039AA7FE7C8Eu},
      {13, 17, 0x736E758455C721CDu},   {16, 9, 0x5389813BBC68CF6Fu},
      {31, 33, 0x7F2B9D1366090154u},   {64, 64, 0x0E6E5AF9D9BB551Cu},
      {100, 75, 0xEA9D55AE1491D19Eu},  {127, 129, 0x5060E2DC54C2DD3Fu},
      {320, 240, 0x1D16A1823EF9A4B1u}, {333, 111, 0xA916A264B06ACD26u},
      {640, 480, 0x4F5EE39839442097u}, {1920, 1080, 0x53425844F310941Du},
  };
  for (const Case& c : cases) {
    Image img = picture({c.width, c.height}, static_cast<uint32_t>(c.width * 7919 + c.height));
    gfx_blur(img.data(), c.width, c.height);
    uint64_t digest = 0xCBF29CE484222325u;
    for (Color pixel : img) {
      for (int byte = 0; byte < 4; ++byte) {
        digest = (digest ^ ((pixel >> (8 * byte)) & 0xFF)) * 0x100000001B3u;
      }
    }
    EXPECT_EQ(digest, c.digest) << c.width << "x" << c.height << ": 0x" << std::hex << digest;
  }
}
