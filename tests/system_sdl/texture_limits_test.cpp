// Image files the decoder must not take on trust: images too large to be textures (a few hundred
// kilobytes of PNG can stand for gigabytes of pixels; their size is read from the header and
// they are refused before anything is decoded), and layouts that this stb_image mishandles,
// checked or mended before it sees them.
#include <gtest/gtest.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "png_fixtures.h"
#include "system_sdl/texture/texture_internal.h"
#include "support/bytes.h"
#include "support/machine_watch.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Peak resident memory of this process so far, in megabytes.
double peak_rss_mb() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// Without a window the decoder knows no GL limit: 16384 a side, TEX_MAX_PIXELS (8192 x 8192)
// in all.
TEST(TextureLimits, DecoderRefusesOversizedImagesFromTheirHeader) {
  struct Case {
    uint32_t width, height;
    bool refused;
  };
  TimedChecks timed;
  const Case cases[] = {
      {16384, 16384, true},  // 1 GB of RGBA from 261 KB of PNG
      {16384, 8192, true},   // twice the pixel budget
      {32768, 1, true},      // one side too long for any texture
      {8192, 8192, false},   // exactly the budget
      {16384, 1, false},     // exactly the longest side
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
    SCOPED_TRACE(what);
    const std::string png = grey_png(c.width, c.height);
    const double cpu_before = cpu_seconds();
    const double rss_before = peak_rss_mb();
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &width,
                                 &height, &why);
    const double cpu = cpu_seconds() - cpu_before;
    const double rss_growth = peak_rss_mb() - rss_before;
    if (c.refused) {
      EXPECT_EQ(pixels, nullptr);
      ASSERT_NE(why.kind, REFUSAL_NONE);
      EXPECT_NE(std::string(why.text).find("image of " + what + " pixels is too large"),
                std::string::npos)
          << why.text;
      // Nothing was decoded: no time spent and no memory taken. CPU time, not wall time, so a
      // busy machine does not count; an emulator does.
      char figures[80];
      std::snprintf(figures, sizeof figures, "CPU %.3f s to refuse it", cpu);
      timed.check(what + " refused", false, figures, [&] { EXPECT_LT(cpu, 0.1); });
      EXPECT_LT(rss_growth, 16.0);
    } else {
      ASSERT_NE(pixels, nullptr) << why.text;
      EXPECT_EQ(width, static_cast<int>(c.width));
      EXPECT_EQ(height, static_cast<int>(c.height));
      tex_decode_free(pixels);
    }
  }
  timed.finish();
}

// The loader reads an image's size from its header before decoding it and names the first fault
// in this order: not a power of two, then too large (a side beyond the GL's limit, or more pixels
// than TEX_MAX_PIXELS). A power-of-two texture within the budget loads.
TEST(TextureLimits, LoaderChecksHeaderSizesInOrder) {
  ScratchDir dir;
  struct Case {
    const char* file;
    std::string png;
    std::string error;  // empty: it loads
  };
  const Case cases[] = {
      {"square5000.png", grey_png(5000, 5000), "Texture dimensions is not power of 2"},
      {"wide.png", grey_png(32768, 2),
       "Unable to decode image wide.png: image of 32768 x 2 pixels is too large (at most 16384 a "
       "side and 67108864 in all)"},
      {"large.png", grey_png(8192, 4096), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(c.file, c.png);
    const auto load = [&] {
      video_init(64, 64, "texture limits test");
      uint32_t width = 0, height = 0;
      tex_size(tex_load(c.file), &width, &height);
      std::printf("%u x %u\n", width, height);
    };
    if (!c.error.empty()) {
      expect_fatal(load, c.error);
      continue;
    }
    const ChildResult r = run_in_child(load);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "8192 x 4096\n");
  }
}

// Writes a pattern over the stack below the caller, so that bytes a decoder reads without ever
// having written them show as that pattern rather than as whatever was left there: a fault that
// comes and goes from run to run shows every time.
__attribute__((noinline)) void paint_stack() {
  volatile uint8_t junk[256 * 1024];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = 0xA5;
}

// PNG layouts this stb_image mishandles. Palette indices past the end of the palette (invalid,
// but common) read the decoder's palette array where nothing was written: every such index must
// come out as opaque black. An empty first image-data chunk made the decoder copy zero bytes to
// a null pointer (undefined; it stops the sanitizer build): it must decode as if it were not
// there. The file the decoder is given instead is a valid PNG: ImageMagick, which checks every
// chunk's checksum, reads the same pixels from it.
TEST(TextureLimits, PngLayouts) {
  ScratchDir dir;
  constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlack = 0xFF000000;
  const std::string red_green = png_chunk("PLTE", std::string("\xFF\0\0\0\xFF\0", 6));
  const std::string red = png_chunk("PLTE", std::string("\xFF\0\0", 3));
  // 16 x 16 pixels of 8 bits and 4 x 4 of 4 bits, pixel i having index i.
  std::string indices8, indices4;
  for (int y = 0; y < 16; ++y) {
    indices8 += '\0';  // filter: none
    for (int x = 0; x < 16; ++x) indices8 += static_cast<char>(16 * y + x);
  }
  for (int y = 0; y < 4; ++y) {
    indices4 += '\0';
    indices4 += static_cast<char>((4 * y) << 4 | (4 * y + 1));
    indices4 += static_cast<char>((4 * y + 2) << 4 | (4 * y + 3));
  }
  // Expected pixels: the palette's colours for the first indices, black for the rest.
  const auto palette = [=](std::vector<uint32_t> first, size_t count) {
    first.resize(count, kBlack);
    return first;
  };
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  struct Case {
    const char* what;
    std::string png;
    std::vector<uint32_t> pixels;  // RGBA, red in the low byte; empty when refused
    const char* reason;
  };
  const Case cases[] = {
      {"8-bit indices past a palette of two",
       png_file(16, 16, 8, PNG_PALETTE, indices8, {red_green}), palette({kRed, kGreen}, 256),
       nullptr},
      {"4-bit indices past a palette of one", png_file(4, 4, 4, PNG_PALETTE, indices4, {red}),
       palette({kRed}, 16), nullptr},
      {"indices past a palette with transparency",
       png_file(16, 16, 8, PNG_PALETTE, indices8, {red_green, png_chunk("tRNS", "\x80\x40")}),
       palette({0x800000FF, 0x4000FF00}, 256), nullptr},
      {"transparency for more entries than the palette has",
       png_file(16, 16, 8, PNG_PALETTE, indices8, {red_green, png_chunk("tRNS", "\x80\x40\x20")}),
       {},
       "bad tRNS len"},
      // PNG forbids a second palette; each one lengthened would let a file of tiny palettes grow
      // sixty-fold in the mending.
      {"two palettes", png_file(16, 16, 8, PNG_PALETTE, indices8, {red_green, red}), {},
       "PNG with more than one PLTE"},
      {"empty image-data chunk first",
       png_file(2, 1, 8, PNG_RGB, std::string("\0\xFF\0\0\0\xFF\0", 7), {png_chunk("IDAT", "")}),
       {kRed, kGreen},
       nullptr},
      {"only an empty image-data chunk",
       signature + png_chunk("IHDR", png_ihdr(2, 1, 8, PNG_RGB)) + png_chunk("IDAT", "") +
           png_chunk("IEND", ""),
       {},
       "no IDAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 0, height = 0;
    Refusal why{};
    paint_stack();
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(c.png.data()), c.png.size(),
                                 &width, &height, &why);
    if (c.reason) {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_STREQ(why.text, c.reason);
      continue;
    }
    ASSERT_NE(pixels, nullptr) << why.text;
    ASSERT_EQ(static_cast<size_t>(width) * static_cast<size_t>(height), c.pixels.size());
    size_t wrong = 0;
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      uint32_t got = 0;
      std::memcpy(&got, pixels + 4 * i, 4);
      if (got != c.pixels[i] && wrong++ < 4) {
        ADD_FAILURE() << "pixel " << i << ": " << std::hex << got << " instead of " << c.pixels[i];
      }
    }
    EXPECT_EQ(wrong, 0u);
    uint8_t* mended = nullptr;
    size_t mended_size = 0;
    ASSERT_TRUE(system_sdl_internal::_tex_png_mend(reinterpret_cast<const uint8_t*>(c.png.data()),
                                                   c.png.size(), &mended, &mended_size, nullptr));
    ASSERT_NE(mended, nullptr);
    write_file("mended.png", std::string(reinterpret_cast<char*>(mended), mended_size));
    mem_free(mended);
    ASSERT_EQ(std::system("convert -regard-warnings mended.png -depth 8 RGBA:mended.rgba"), 0);
    EXPECT_EQ(read_file("mended.rgba"),
              std::string(reinterpret_cast<char*>(pixels), c.pixels.size() * 4));
    tex_decode_free(pixels);
  }
}

// A PNG chunk whose length runs past the end of the file. This stb_image sizes its buffer for the
// image data by the length an IDAT chunk claims before it reads a byte of it: 84 bytes claiming
// 0x4100000F made it allocate (and the engine's zero-filling clear) about a gigabyte, which took
// seconds. Such a chunk is refused by the chunk walk, cheaply, naming the chunk and the length.
// The end of a file that is only short of what no decoder reads (IEND's checksum), and bytes after
// IEND, are no reason to refuse it.
TEST(TextureLimits, PngChunksRunningPastTheEndAreRefused) {
  ScratchDir dir;
  // 3 x 2 RGB pixels, as png_file lays them out: the signature (8 bytes), IHDR (25), then IDAT
  // with its length at byte 33.
  std::string rows;
  for (int y = 0; y < 2; ++y) {
    rows += '\0';
    for (int x = 0; x < 3; ++x)
      rows += {static_cast<char>(x * 60), static_cast<char>(y * 60), '\x80'};
  }
  const std::string valid = png_file(3, 2, 8, PNG_RGB, rows);
  ASSERT_EQ(valid.substr(37, 4), "IDAT");
  const auto claiming = [&](uint32_t length) {
    std::string png = valid;
    for (int i = 0; i < 4; ++i) png[33 + i] = static_cast<char>(length >> (24 - 8 * i));
    return png;
  };
  const std::string bomb = claiming(0x4100000F);
  ASSERT_EQ(bomb.size(), 84u);
  // The same file is kept in the fuzzer's corpus, where the decoder-fault test finds it.
  EXPECT_EQ(read_file(source_dir() + "/fuzz/corpus/tex/idat_length_past_end.png"), bomb);
  const size_t idat_size = valid.size() - 33 - 12 - 12;  // less IDAT's frame and IEND
  const std::string text = png_chunk("tEXt", std::string("Comment\0hello", 13));
  std::string long_text = valid.substr(0, 33) + text + valid.substr(33);
  long_text[33 + 3] = '\x7F';  // tEXt claims 127 bytes where 13 follow before the file's end

  const auto past_the_end = [](const std::string& chunk, size_t length) {
    return "PNG chunk " + chunk + " at byte 33 claims " + std::to_string(length) +
           " bytes, past the end of the file";
  };
  struct Case {
    const char* what;
    std::string png;
    std::string reason;  // empty: decodes
  };
  const Case cases[] = {
      {"image data claiming 0x4100000F bytes", bomb, past_the_end("IDAT", 0x4100000F)},
      // The data, its checksum and IEND follow the chunk's type: one byte more runs past them.
      {"image data claiming one byte more than the file holds",
       claiming(static_cast<uint32_t>(idat_size + 4 + 12 + 1)),
       past_the_end("IDAT", idat_size + 17)},
      {"a text chunk running past the end", long_text, past_the_end("tEXt", 127)},
      {"the file cut after a chunk's length and type", valid.substr(0, 41),
       past_the_end("IDAT", idat_size)},
      // Bytes of the type that are no letters are shown as question marks.
      {"a chunk type of bytes that are no letters",
       valid.substr(0, 33) + std::string("\x40\0\0\0\x01\xFFzZ", 8),
       past_the_end("??zZ", 1u << 30)},
      {"whole", valid, ""},
      {"without IEND's checksum", valid.substr(0, valid.size() - 4), ""},
      {"with bytes after IEND", valid + "trailing bytes", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double cpu_before = cpu_seconds();
    const double rss_before = peak_rss_mb();
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(c.png.data()), c.png.size(),
                                 &width, &height, &why);
    const double cpu = cpu_seconds() - cpu_before;
    const double rss_growth = peak_rss_mb() - rss_before;
    if (!c.reason.empty()) {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_EQ(why.kind, REFUSAL_MALFORMED);
      EXPECT_EQ(why.text, c.reason);
      // Refused before the decoder allocated anything by the claimed length (CPU time, not wall
      // time, so a busy machine does not count).
      EXPECT_LT(cpu, 0.1);
      EXPECT_LT(rss_growth, 16.0);
    } else {
      ASSERT_NE(pixels, nullptr) << why.text;
      EXPECT_EQ(width, 3);
      EXPECT_EQ(height, 2);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(pixels) + 4, 4),
                std::string("\x3C\0\x80\xFF", 4));
    }
    tex_decode_free(pixels);
  }
}

// The chunk walk lets every valid PNG through: the tree's own pictures and ImageMagick's kinds
// (interlaced, 1-bit grey, palette with transparency, 16 bits a channel, text chunks, image data
// split over many IDAT chunks) decode as ImageMagick reads them (16-bit channels within one step
// of its rounding).
TEST(TextureLimits, ValidPngsStillDecode) {
  ScratchDir dir;
  ASSERT_EQ(std::system(
                "convert -size 64x48 gradient:red-blue -interlace PNG PNG24:interlaced.png && "
                "convert -size 40x30 pattern:checkerboard -monochrome -depth 1 PNG:grey1.png && "
                "convert -size 32x32 xc:none -fill '#FF000080' -draw 'circle 16,16 16,4' "
                "PNG8:palette_alpha.png && "
                "convert -size 33x17 gradient:yellow-navy -alpha set -channel A -evaluate set 60% "
                "+channel -depth 16 PNG64:deep.png && "
                "convert -size 16x16 xc:orange -set comment 'made for the test' "
                "-define png:include-chunk=tEXt,zTXt PNG32:text.png && "
                "convert -size 512x512 xc: +noise Random -define png:compression-level=0 "
                "PNG24:many_idat.png"),
            0);
  std::vector<std::string> files = {"interlaced.png", "grey1.png", "palette_alpha.png",
                                    "deep.png",       "text.png",  "many_idat.png"};
  // How many IDAT chunks the uncompressed noise was split into: a walk that stopped early would
  // pass a file like this one without looking at most of its chunks.
  const std::string many = read_file("many_idat.png");
  size_t idat_chunks = 0;
  for (size_t at = many.find("IDAT"); at != std::string::npos; at = many.find("IDAT", at + 4)) {
    ++idat_chunks;
  }
  EXPECT_GT(idat_chunks, 10u);
  for (const char* folder : {"zarnel_assets", "gui_style", "examples/assets", "packaging/icons",
                             "docs", "docs/examples"}) {
    const std::string cmd = "ls " + source_dir() + "/" + folder + "/*.png > list.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << folder;
    for (const std::string& path : read_lines("list.txt")) files.push_back(path);
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string png = read_file(file);
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels =
        tex_decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &width, &height, &why);
    ASSERT_NE(pixels, nullptr) << why.text;
    ASSERT_EQ(std::system(("convert '" + file + "' -depth 8 RGBA:expected.rgba").c_str()), 0);
    const std::string expected = read_file("expected.rgba");
    ASSERT_EQ(expected.size(), static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      worst = std::max(worst, std::abs(pixels[i] - static_cast<uint8_t>(expected[i])));
    }
    EXPECT_LE(worst, 1);
    tex_decode_free(pixels);
  }
}

// Binary PNM files this stb_image mishandles, refused before decoding: 16-bit samples (it reads
// past the end of its own buffer turning them into RGBA), a cut file (it ignores the short read
// and hands back its unfilled buffer as pixels; found by the fuzzer), and a header number too
// long for an int (its sum overflows). 8-bit files, whole, still load.
TEST(TextureLimits, PnmHeadersAreCheckedBeforeDecoding) {
  ScratchDir dir;
  ASSERT_EQ(std::system("convert -size 4x4 xc:red -depth 16 PPM:rgb16.ppm && "
                        "convert -size 4x4 xc:gray -depth 16 PGM:grey16.pgm && "
                        "convert -size 4x4 xc:red -depth 8 PPM:rgb8.ppm"),
            0);
  const std::string rgb8 = read_file("rgb8.ppm");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // null: decodes
  };
  const Case cases[] = {
      {"16-bit colour", read_file("rgb16.ppm"), "16-bit PNM images are not supported"},
      {"16-bit grey", read_file("grey16.pgm"), "16-bit PNM images are not supported"},
      {"8-bit colour", rgb8, nullptr},
      {"8-bit colour cut by one byte", rgb8.substr(0, rgb8.size() - 1), "PNM file truncated"},
      {"header only", "P6\n4 4\n255\n", "PNM file truncated"},
      {"width too long for an int", "P5\n99999999999 1\n255\n\x01", "PNM header number too large"},
      {"maximum value above 65535", "P5 1 1 70000\n\x01\x01", "max value > 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                 &width, &height, &why);
    if (c.reason) {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_STREQ(why.text, c.reason);
    } else {
      ASSERT_NE(pixels, nullptr) << why.text;
      EXPECT_EQ(width, 4);
      EXPECT_EQ(pixels[0], 255);  // red
      EXPECT_EQ(pixels[3], 255);  // opaque
    }
    tex_decode_free(pixels);
  }
}

// Fills freed heap blocks of the sizes given with a pattern, so that a decoder's next
// allocations of those sizes start out holding it (the allocator hands back what was freed last)
// rather than whatever happened to be there.
void paint_heap(const std::vector<size_t>& sizes) {
  for (int round = 0; round < 8; ++round) {
    std::vector<void*> blocks;
    for (size_t size : sizes) {
      blocks.push_back(std::malloc(size));
      std::memset(blocks.back(), 0xA5, size);
    }
    for (void* block : blocks) std::free(block);
  }
}

// This stb_image reads an uncompressed TGA's rows without looking whether the file holds them,
// and TGA has no signature to check a file by: a cut file's missing rows came back as whatever
// the heap held (found by the fuzzer). The decoder's allocations are zero-filled, so they come
// out black, the same on every run.
TEST(TextureLimits, CutTgaRowsComeOutBlack) {
  ScratchDir dir;
  ASSERT_EQ(std::system("convert -size 4x4 xc:red -compress none TGA:red.tga"), 0);
  const std::string tga = read_file("red.tga");
  ASSERT_EQ(tga.size(), 18u + 4 * 4 * 3);
  // Rows are stored bottom up: without its last 12 bytes the file lacks the top row.
  const std::string cut = tga.substr(0, tga.size() - 12);
  int width = 0, height = 0;
  Refusal why{};
  paint_heap({4 * 4 * 3, 4 * 4 * 4});
  uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &width,
                               &height, &why);
  ASSERT_NE(pixels, nullptr) << why.text;
  ASSERT_EQ(width * height, 16);
  for (int i = 0; i < 16; ++i) {
    uint32_t got = 0;
    std::memcpy(&got, pixels + 4 * i, 4);
    EXPECT_EQ(got, i < 4 ? 0xFF000000u : 0xFF0000FFu) << "pixel " << i;
  }
  tex_decode_free(pixels);
}

// Radiance HDR images decode to 8 bits a channel as ImageMagick renders them when asked for the
// decoder's mapping (each channel to the power 1 / 2.2, no sRGB curve): then the two differ only
// in rounding, by one step. (With its default sRGB curve ImageMagick's dark values differ by up
// to 21 steps, so that comparison could not tell a wrong exponent from a right one.) This
// stb_image's run-length decoder never advances on a count of zero, and a file cut short reads
// as zero counts from the cut on: both hung it for good, and a flat file cut short came back
// with pixels from whatever its stack held. Those are refused before decoding.
TEST(TextureLimits, HdrImagesDecodeAndThoseThatHangAreRefused) {
  ScratchDir dir;
  // 32 pixels wide: run-length scanlines; 4 wide: flat ones (the writer, like the decoder, keeps
  // run-length coding for 8 to 32767 pixels).
  ASSERT_EQ(std::system("convert -size 32x16 gradient:black-white -seed 3 +noise Random rle.hdr && "
                        "convert -size 4x8 gradient:red-blue -seed 4 +noise Random flat.hdr"),
            0);
  for (const char* name : {"rle.hdr", "flat.hdr"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(std::system((std::string("convert ") + name +
                           " -set colorspace sRGB -gamma 2.2 -depth 8 RGBA:expected.rgba")
                              .c_str()),
              0);
    const std::string hdr = read_file(name);
    const std::string expected = read_file("expected.rgba");
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(hdr.data()), hdr.size(), &width,
                                 &height, &why);
    ASSERT_NE(pixels, nullptr) << why.text;
    ASSERT_EQ(expected.size(), static_cast<size_t>(width * height * 4));
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i)
      worst = std::max(worst, std::abs(pixels[i] - static_cast<uint8_t>(expected[i])));
    EXPECT_LE(worst, 1);
    tex_decode_free(pixels);
  }

  // The run-length file byte by byte: its header, then per scanline the mark 2 2 and the width
  // (0 32), then each channel's runs (count above 128: one value that many times less 128) and
  // dumps (count up to 128: that many values).
  const std::string rle = read_file("rle.hdr");
  const size_t data = rle.find("+X 32\n") + 6;
  const std::string header = rle.substr(0, data);
  ASSERT_EQ(rle.substr(data, 4), std::string("\x02\x02\x00\x20", 4));
  const std::string flat = read_file("flat.hdr");
  // Counts of zero from the first scanline on: the decoder reads count after count without
  // filling a pixel, and past the end it reads zeros for ever.
  std::string zero_counts = rle;
  std::fill(zero_counts.begin() + static_cast<long>(data) + 4, zero_counts.end(), '\0');
  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  };
  const Case cases[] = {
      {"run-length counts of zero", zero_counts,
       "HDR image with a run-length count of zero (row 1)"},
      {"cut after the first scanline's mark", header + std::string("\x02\x02\x00\x20", 4),
       "HDR image cut short (in row 1 of 16)"},
      {"cut in the middle", rle.substr(0, data + (rle.size() - data) / 2), nullptr},
      {"cut one byte short", rle.substr(0, rle.size() - 1),
       "HDR image cut short (in row 16 of 16)"},
      // A scanline without the mark: the decoder reads the whole image flat from there on.
      {"no mark, then nothing", header + "\x80\x80\x80\x81",
       "HDR image cut short (in row 1 of 16)"},
      {"flat, one pixel short", flat.substr(0, flat.size() - 4),
       "HDR image cut short (in row 8 of 8)"},
      {"flat, cut after three rows", flat.substr(0, flat.size() - 5 * 4 * 4),
       "HDR image cut short (in row 4 of 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(),
                                 &width, &height, &why);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(why.kind, REFUSAL_MALFORMED);
    if (c.reason) {
      EXPECT_STREQ(why.text, c.reason);
    } else {
      EXPECT_EQ(std::string(why.text).rfind("HDR image cut short (in row ", 0), 0u) << why.text;
    }
    tex_decode_free(pixels);
  }
}

// A JPEG segment: marker, big-endian length, body.
std::string jpeg_segment(uint8_t marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                     static_cast<char>(length & 0xFF)} +
         body;
}

// The frame header of an 8 x 8 baseline JPEG: component ids 1, 2, ..., each sampled 1 x 1 with
// its quantization table from `quantization_tables`.
std::string jpeg_frame(const std::vector<int>& quantization_tables) {
  std::string body("\x08\x00\x08\x00\x08", 5);
  body += static_cast<char>(quantization_tables.size());
  for (size_t i = 0; i < quantization_tables.size(); ++i) {
    body += {static_cast<char>(i + 1), '\x11', static_cast<char>(quantization_tables[i])};
  }
  return jpeg_segment(0xC0, body);
}

// An 8 x 8 JPEG put together from its segments: quantization table 0, the frame (by default one
// grey component), `tables` (whole DHT segments), and one scan of component 1 that names DC
// table `dc` and AC table `ac`.
std::string crafted_jpeg(const std::string& tables, int dc, int ac,
                         const std::string& frame = jpeg_frame({0})) {
  const std::string quantization = jpeg_segment(0xDB, std::string(1, '\0') + std::string(64, 1));
  const std::string scan = jpeg_segment(
      0xDA, std::string{1, 1, static_cast<char>(dc << 4 | ac), 0, 63, 0});
  return "\xFF\xD8" + quantization + frame + tables + scan + std::string(8, '\0') + "\xFF\xD9";
}

// A DHT segment of one table: class 0 (DC) or 1 (AC), its slot, and the number of codes of each
// length from 1 to 16 bits, followed by as many symbols.
std::string huffman_table(int table_class, int slot, const std::vector<int>& counts) {
  std::string body(1, static_cast<char>(table_class << 4 | slot));
  int symbols = 0;
  for (int count : counts) {
    body += static_cast<char>(count);
    symbols += count;
  }
  for (int i = 0; i < symbols; ++i) body += static_cast<char>(i);
  return jpeg_segment(0xC4, body);
}

// This stb_image trusts a JPEG's tables: a Huffman table's code counts may add up to more than
// its 256 symbols (the surplus is written over the decoder's other tables), a scan may name a
// Huffman or quantization table that was never defined, and a frame component may be coded by no
// scan (the decoder then works from uninitialised memory; the fuzzer found both kinds). All are
// refused before decoding, and so is arithmetic coding, which it cannot decode; real baseline and
// progressive JPEGs, whose scans name tables defined between scans, still decode.
TEST(TextureLimits, JpegMarkersAreCheckedBeforeDecoding) {
  ScratchDir dir;
  std::vector<int> one_code(16, 0);
  one_code[0] = 1;
  std::vector<int> oversized(16, 0);
  for (int bits = 9; bits <= 16; ++bits) oversized[bits - 1] = 255;  // 2040 codes, a valid tree
  const std::string dc0 = huffman_table(0, 0, one_code);
  const std::string ac0 = huffman_table(1, 0, one_code);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // null: decodes
    RefusalKind kind = REFUSAL_MALFORMED;
  };
  // Tables defined after the scan that uses them do not count.
  std::string late = crafted_jpeg("", 0, 0);
  late.insert(late.size() - 2, dc0 + ac0);
  std::vector<Case> all = {
      {"both tables defined", crafted_jpeg(dc0 + ac0, 0, 0), nullptr},
      {"table of 2040 codes", crafted_jpeg(huffman_table(0, 0, oversized) + ac0, 0, 0),
       "JPEG Huffman table with more than 256 symbols"},
      // Before the frame header the table is built even when the image is only measured.
      {"table of 2040 codes before the frame",
       "\xFF\xD8" + huffman_table(1, 2, oversized) + crafted_jpeg(dc0 + ac0, 0, 0).substr(2),
       "JPEG Huffman table with more than 256 symbols"},
      {"AC table 1 undefined", crafted_jpeg(dc0 + ac0, 0, 1),
       "JPEG scan uses an undefined Huffman table"},
      {"DC table 3 undefined", crafted_jpeg(dc0 + ac0, 3, 0),
       "JPEG scan uses an undefined Huffman table"},
      {"tables only after the scan", late, "JPEG scan uses an undefined Huffman table"},
      // The decoder would multiply by, or build pixels from, memory it never wrote.
      {"quantization table 1 undefined", crafted_jpeg(dc0 + ac0, 0, 0, jpeg_frame({1})),
       "JPEG scan uses an undefined quantization table"},
      {"component 2 of 3 in no scan", crafted_jpeg(dc0 + ac0, 0, 0, jpeg_frame({0, 0, 0})),
       "JPEG image component that no scan codes"},
  };
  ASSERT_EQ(std::system("convert -size 16x16 gradient:red-blue -quality 90 baseline.jpg && "
                        "convert -size 16x16 gradient:red-blue -interlace JPEG progressive.jpg"),
            0);
  all.push_back({"baseline from ImageMagick", read_file("baseline.jpg"), nullptr});
  all.push_back({"progressive from ImageMagick", read_file("progressive.jpg"), nullptr});
  // Arithmetic coding: this stb_image knows only Huffman-coded frames and would call the frame
  // header an unknown marker.
  ASSERT_EQ(std::system("convert -size 8x8 gradient:red-blue PPM:in.ppm && "
                        "cjpeg -arithmetic in.ppm > arithmetic.jpg && "
                        "cjpeg -arithmetic -progressive in.ppm > arithmetic_progressive.jpg"),
            0);
  for (const char* file : {"arithmetic.jpg", "arithmetic_progressive.jpg"}) {
    all.push_back(
        {file, read_file(file), "arithmetic-coded JPEG is not supported", REFUSAL_UNSUPPORTED});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    int width = 0, height = 0;
    Refusal why{};
    uint8_t* pixels = tex_decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                 &width, &height, &why);
    if (c.reason) {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_STREQ(why.text, c.reason);
      EXPECT_EQ(why.kind, c.kind);
    } else {
      ASSERT_NE(pixels, nullptr) << why.text;
      EXPECT_GE(width, 8);
      EXPECT_EQ(pixels[3], 255);  // opaque
    }
    tex_decode_free(pixels);
  }
}

// In the game the refusal is a fatal error that names the file and the size, reached in well
// under a second of CPU time with little memory.
TEST(TextureLimits, BombIsAFatalErrorNamingFileAndSize) {
  ScratchDir dir;
  write_file("bomb.png", grey_png(16384, 16384));
  const FatalOutcome outcome = expect_fatal(
      [] {
        video_init(64, 64, "texture limits test");
        // The CPU time from here on and the child's own peak memory, said on the way out (the
        // children of earlier tests, which load large textures, must not count).
        static double mark = cpu_seconds();
        std::atexit([] {
          std::printf("load cpu %.3f peak %.1f\n", cpu_seconds() - mark, peak_rss_mb());
        });
        tex_load("bomb.png");
      },
      "Unable to decode image bomb.png: image of 16384 x 16384 pixels is too large (at most 16384 "
      "a side and 67108864 in all)");
  double load_cpu = 99, peak_mb = 9999;
  ASSERT_EQ(std::sscanf(outcome.child.out.c_str(), "load cpu %lf peak %lf", &load_cpu, &peak_mb),
            2)
      << outcome.child.out;
  TimedChecks timed;
  char figures[80];
  std::snprintf(figures, sizeof figures, "CPU %.3f s from the load to the end", load_cpu);
  timed.check("the refusal", false, figures, [&] { EXPECT_LT(load_cpu, 1.0); });
  // The whole child, window and GL driver included, stays far below the gigabyte of pixels.
  EXPECT_LT(peak_mb, 400.0);
  const auto& log = outcome.log;
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "INFO: Loading texture from file bomb.png");
  timed.finish();
}

}  // namespace
