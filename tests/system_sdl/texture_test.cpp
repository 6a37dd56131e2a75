// The texture pool: sharing by path, reference counts, slot reuse, the load limit, image sizes
// and kinds, and the fatal errors (each in a child process with its own window).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "png_fixtures.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using platform_test::make_png;
using platform_test::make_solid_png;
using platform_test::png_kind;
using platform_test::Rgba;
using testing_support::expect_fatal;
using testing_support::FatalOutcome;
using testing_support::Image;
using testing_support::read_lines;
using testing_support::ScratchDir;

namespace {

constexpr uint32_t kWindow = 128;
constexpr Rgba kWhite = 0xFFFFFFFF;

size_t CountLine(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::open_test_window(kWindow, kWindow, "platform texture test", "texture.log");
  }
  void TearDown() override { testing_support::close_test_window(); }
  // Draws the texture at 1:1 with its top-left at (x, y).
  void DrawAt(TexHandle tex, float x, float y) {
    RectF dest{x, y, 0, 0};
    video_draw_rect(tex, 0, nullptr, &dest, kWhite);
  }

  ScratchDir scratch_;
};

TEST_F(TextureTest, SharedByPathCountedAndSlotsReused) {
  make_solid_png("a.png", 4, 4, 0xFF0000FF);
  make_solid_png("b.png", 4, 4, 0xFF00FF00);
  make_solid_png("c.png", 4, 4, 0xFFFF0000);

  const TexHandle a = tex_load("a.png");
  EXPECT_EQ(a, 0u);  // first load after video_init_ex
  EXPECT_EQ(tex_load("a.png"), a);
  const TexHandle a_other = tex_load("./a.png");  // same file, another string
  EXPECT_NE(a_other, a);
  const TexHandle b = tex_load("b.png");
  EXPECT_EQ(b, 2u);

  // The first free keeps the shared texture alive and drawable.
  tex_free(a);
  DrawAt(a, 10, 10);
  video_present();
  EXPECT_EQ(testing_support::read_frame().rgb(11, 11), 0x0000FFu);
  EXPECT_EQ(video_stats()->texture_loads, 3u);

  // The second free releases slot 0; the next fresh load takes it, and the count goes on.
  tex_free(a);
  const TexHandle c = tex_load("c.png");
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(tex_load("a.png"), 3u);  // a fresh load again: the lowest free slot is 3
  DrawAt(c, 10, 10);
  video_present();
  EXPECT_EQ(testing_support::read_frame().rgb(11, 11), 0xFF0000u);
  EXPECT_EQ(video_stats()->texture_loads, 5u);
  for (TexHandle h : {a_other, b, c, 3u}) tex_free(h);

  // One line per fresh load: the shared load logged nothing.
  log_close();
  const auto lines = read_lines("texture.log");
  EXPECT_EQ(CountLine(lines, "INFO: Loading texture from file a.png"), 2u);
  EXPECT_EQ(CountLine(lines, "INFO: Loading texture from file ./a.png"), 1u);
  log_init("texture_end.log", LOG_LEVEL_INFO);
}

// A handle out of range or of a free slot is ignored with a warning: a second free does not wrap
// the count of a slot loaded again later, and the size of nothing is 0 x 0.
TEST_F(TextureTest, HandlesThatNameNoTextureAreIgnored) {
  make_solid_png("a.png", 4, 4, 0xFF0000FF);
  const TexHandle a = tex_load("a.png");
  tex_free(a);
  tex_free(a);
  tex_free(TEX_POOL_SIZE);
  uint32_t w = 9, h = 9;
  tex_size(a, &w, &h);
  EXPECT_EQ(w + h, 0u);
  const TexHandle again = tex_load("a.png");
  EXPECT_EQ(again, a);
  tex_size(again, &w, &h);
  EXPECT_EQ(w, 4u);
  tex_free(again);
  log_close();
  EXPECT_EQ(testing_support::log_warnings("texture.log"),
            (std::vector<std::string>{"WARNING: tex_free: invalid texture handle 0",
                                      "WARNING: tex_free: invalid texture handle 64",
                                      "WARNING: tex_size: invalid texture handle 0"}));
}

TEST_F(TextureTest, SizesAndImageKindsComeBackAsRgba) {
  make_solid_png("wide.png", 64, 1, 0xFF336699);
  make_solid_png("dot.png", 1, 1, 0xFF00FF00);
  uint32_t w = 0, h = 0;
  const TexHandle wide = tex_load("wide.png");
  tex_size(wide, &w, &h);
  EXPECT_EQ(w, 64u);
  EXPECT_EQ(h, 1u);
  const TexHandle dot = tex_load("dot.png");
  tex_size(dot, &w, &h);
  EXPECT_EQ(w, 1u);
  EXPECT_EQ(h, 1u);

  // Four pixels per image, drawn at 1:1 over black. Grey with alpha blends with the source
  // alpha, so the expected screen colour is the grey times alpha / 255.
  const std::vector<Rgba> colors = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF3264C8,
                                    0xFF1E140A, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  const std::vector<Rgba> greys = {0xFF000000, 0x80404040, 0xFF808080, 0x00FFFFFF,
                                   0xFF0A0A0A, 0x40C8C8C8, 0xFF1E1E1E, 0xFF282828};
  struct Kind {
    const char* file;
    const char* option;
    const std::vector<Rgba>* pixels;
    int bit_depth, color_type;
  };
  const Kind kinds[] = {
      {"palette.png", "PNG8:", &colors, 8, 3},
      {"rgb.png", "PNG24:", &colors, 8, 2},
      {"rgb16.png", "-depth 16 PNG48:", &colors, 16, 2},
      {"grey_alpha.png", "-define png:color-type=4 PNG:", &greys, 8, 4},
  };
  std::vector<TexHandle> handles;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const Kind& k = kinds[i];
    make_png(k.file, 4, 2, *k.pixels, k.option);
    EXPECT_EQ(png_kind(k.file).bit_depth, k.bit_depth) << k.file;
    EXPECT_EQ(png_kind(k.file).color_type, k.color_type) << k.file;
    handles.push_back(tex_load(k.file));
    DrawAt(handles.back(), 10, 10 + 10 * static_cast<float>(i));
  }
  DrawAt(wide, 10, 60);
  DrawAt(dot, 80, 60);
  video_present();

  const Image& img = testing_support::read_frame();
  for (size_t i = 0; i < std::size(kinds); ++i) {
    for (uint32_t p = 0; p < 8; ++p) {
      const Rgba c = (*kinds[i].pixels)[p];
      const uint32_t alpha = c >> 24;
      Rgba expected = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (c >> shift) & 0xFF;
        expected |= ((channel * alpha + 127) / 255) << shift;
      }
      const uint32_t x = 10 + p % 4, y = 10 + 10 * static_cast<uint32_t>(i) + p / 4;
      const uint32_t got = img.rgb(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        const int diff =
            static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(diff), 2) << kinds[i].file << " pixel " << p << ": got " << std::hex
                                     << got << " expected " << expected;
      }
    }
  }
  EXPECT_EQ(img.rgb(10, 60), 0x336699u);
  EXPECT_EQ(img.rgb(73, 60), 0x336699u);
  EXPECT_EQ(img.rgb(74, 60), 0u);
  EXPECT_EQ(img.rgb(10, 61), 0u);
  EXPECT_EQ(img.rgb(80, 60), 0x00FF00u);
  EXPECT_EQ(img.rgb(81, 60), 0u);

  for (TexHandle handle : handles) tex_free(handle);
  tex_free(wide);
  tex_free(dot);
}

// Radiance HDR images load like the other kinds, mapped to 8 bits a channel: on screen as
// ImageMagick renders them with the decoder's mapping (gamma 2.2, no sRGB curve), within a step
// of rounding. 16 pixels wide the scanlines are run-length coded, 4 wide they are flat.
TEST_F(TextureTest, HdrImagesLoadLikeTheOtherKinds) {
  const char* const names[] = {"rle.hdr", "flat.hdr"};
  ASSERT_EQ(std::system("convert -size 16x8 gradient:orange-navy -seed 7 +noise Random rle.hdr && "
                        "convert -size 4x4 gradient:white-black -seed 8 +noise Random flat.hdr"),
            0);
  std::vector<TexHandle> handles;
  for (size_t i = 0; i < std::size(names); ++i) {
    handles.push_back(tex_load(names[i]));
    DrawAt(handles.back(), 10, 10 + 20 * static_cast<float>(i));
  }
  video_present();
  const Image& img = testing_support::read_frame();
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_EQ(std::system((std::string("convert ") + names[i] +
                           " -set colorspace sRGB -gamma 2.2 -depth 8 RGBA:expected.rgba")
                              .c_str()),
              0);
    const std::string expected = testing_support::read_file("expected.rgba");
    uint32_t w = 0, h = 0;
    tex_size(handles[i], &w, &h);
    ASSERT_EQ(expected.size(), size_t{w} * h * 4);
    int worst = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t* got = img.px(static_cast<int>(10 + x), static_cast<int>(10 + 20 * i + y));
        for (int c = 0; c < 3; ++c) {
          const int want = static_cast<uint8_t>(expected[(y * w + x) * 4 + c]);
          worst = std::max(worst, std::abs(got[c] - want));
        }
      }
    }
    EXPECT_LE(worst, 1);
  }
  for (TexHandle handle : handles) tex_free(handle);
}

// A window in the child of expect_fatal, whose log is already open.
void OpenFatalWindow() { video_init_ex(64, 64, 64, 64, "platform texture fatal test", false); }

TEST(TextureFatal, SixtyFifthFreshLoadOverflowsEvenAfterFrees) {
  ScratchDir scratch;
  make_solid_png("keep.png", 2, 2, kWhite);
  make_solid_png("a.png", 2, 2, kWhite);
  const FatalOutcome run = expect_fatal(
      [] {
        OpenFatalWindow();
        const TexHandle keep = tex_load("keep.png");
        for (int i = 0; i < 63; ++i) tex_free(tex_load("a.png"));  // loads 2 to 64
        std::puts("64 loads done");
        // A path still in the pool only gains a reference.
        if (tex_load("keep.png") == keep) std::puts("shared after 64");
        std::fflush(stdout);
        tex_load("a.png");
      },
      "Texture pool overflow");
  EXPECT_NE(run.child.out.find("64 loads done"), std::string::npos);
  EXPECT_NE(run.child.out.find("shared after 64"), std::string::npos);
  EXPECT_EQ(CountLine(run.log, "INFO: Loading texture from file a.png"), 64u);
}

TEST(TextureFatal, BadImagesEndTheProcess) {
  ScratchDir scratch;
  make_solid_png("odd.png", 100, 64, kWhite);
  make_solid_png("tall.png", 64, 3, kWhite);
  testing_support::write_file("garbage.png", "this is not an image at all");
  testing_support::write_file("empty.png", "");
  ASSERT_EQ(std::system("convert -size 12x8 xc:orange odd.hdr && convert -size 16x16 "
                        "gradient:orange-navy whole.hdr"),
            0);
  const std::string whole_hdr = testing_support::read_file("whole.hdr");
  testing_support::write_file("cut.hdr", whole_hdr.substr(0, whole_hdr.size() - 1));
  struct Case {
    const char* path;
    std::string error;  // whole message, or its start when `prefix`
    bool prefix;
  };
  const Case cases[] = {
      {"odd.png", "Texture dimensions is not power of 2", false},
      {"tall.png", "Texture dimensions is not power of 2", false},
      {"garbage.png", "Unable to decode image garbage.png: ", true},
      {"empty.png", "Unable to decode image empty.png: ", true},
      {"odd.hdr", "Texture dimensions is not power of 2", false},
      {"cut.hdr", "Unable to decode image cut.hdr: HDR image cut short (in row 16 of 16)", false},
      {"missing.png", "Unable to open file missing.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error = c.error;
    if (c.prefix) {
      // The decoder's own reason ends the line; the core gives it without ending anything.
      const std::string bytes = testing_support::read_file(c.path);
      int w = -1, h = -1;
      Refusal why{};
      EXPECT_EQ(
          tex_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h, &why),
          nullptr);
      ASSERT_NE(why.kind, REFUSAL_NONE);
      EXPECT_GT(std::strlen(why.text), 0u);
      error += why.text;
    }
    expect_fatal(
        [&] {
          OpenFatalWindow();
          tex_load(c.path);
        },
        error);
  }
}

// tex_load's size rule on its own: powers of two from 1 up, anything else refused with the size.
TEST(TextureDecode, SizeCheckTakesPowersOfTwoOnly) {
  struct Case {
    int width, height;
    const char* text;  // empty: accepted
  };
  const Case cases[] = {
      {1, 1, ""},
      {64, 1, ""},
      {16384, 2, ""},
      {100, 64, "image of 100 x 64 pixels: its sides must be powers of 2"},
      {64, 3, "image of 64 x 3 pixels: its sides must be powers of 2"},
      {0, 4, "image of 0 x 4 pixels: its sides must be powers of 2"},
      {-8, 8, "image of -8 x 8 pixels: its sides must be powers of 2"},
      {INT_MIN, 1, "image of -2147483648 x 1 pixels: its sides must be powers of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Refusal why{};
    const bool accepted = *c.text == '\0';
    EXPECT_EQ(tex_size_check(c.width, c.height, &why), accepted);
    EXPECT_EQ(why.kind, accepted ? REFUSAL_NONE : REFUSAL_UNSUPPORTED);
    EXPECT_STREQ(why.text, c.text);
  }
}

// The decoder alone, without a window: any size, RGBA rows top to bottom.
TEST(TextureDecode, DecodesAnySizeWithoutAWindow) {
  ScratchDir scratch;
  make_solid_png("odd.png", 3, 5, 0xFF336699);
  const std::string bytes = testing_support::read_file("odd.png");
  int w = 0, h = 0;
  Refusal why{};
  uint8_t* pixels =
      tex_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h, &why);
  ASSERT_NE(pixels, nullptr) << why.text;
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 5);
  const uint8_t expected[4] = {0x99, 0x66, 0x33, 0xFF};  // 0xAABBGGRR
  EXPECT_EQ(std::memcmp(pixels + 4 * (3 * 5 - 1), expected, 4), 0);
  tex_decode_free(pixels);
}

}  // namespace
