// Byte builders for hand-made fixtures: little-endian numbers, and the smallest well-formed
// files of each format the engine reads, so that a test spells out only the bytes it changes.
// WAV and ".bft" files come from the writers the tools use too (wav/wav_write.h and
// font/bft_write.h, included here).
//
//   std::string wav = wav_encode({WAV_TAG_PCM, 2, 8000, 16}, std::string(400, '\0'));
//   std::string bft = bft_file("s.png", {{'A', 0, 0, 4, 4, 0, 0, 5}});
//   std::string page = ogg_page(OGG_FIRST_PAGE, 0, 0, lacing, packet);
//   std::string png = png_file(2, 2, PNG_RGBA, filtered_rows);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/bft_write.h"
#include "wav/wav_write.h"

namespace testing_support {

// ---- Little-endian numbers ---------------------------------------------------------------------

// Appends `v` as 2 or 4 little-endian bytes.
void put16(std::string* out, uint32_t v);
void put32(std::string* out, uint32_t v);
// The same as a string of their own.
std::string le16(uint32_t v);
std::string le32(uint32_t v);
// Reads or overwrites a little-endian number at byte `at`.
uint16_t get16(const std::string& bytes, size_t at);
uint32_t get32(const std::string& bytes, size_t at);
void set32(std::string* bytes, size_t at, uint32_t v);
// Big-endian, as PNG stores its numbers.
void put32_be(std::string* out, uint32_t v);

// ---- RIFF/WAVE ---------------------------------------------------------------------------------

// The 40-byte body of an extensible "fmt " chunk whose sub-format is `format.tag` with the
// standard GUID tail (1: integer PCM, 3: IEEE float); valid bits equal the container's, the
// channel mask is the usual one for mono and stereo.
std::string wav_fmt_extensible_body(const quarn::WavFormat& format);

// ---- Bitmap fonts (".bft") --------------------------------------------------------------------

// A whole font with a line height of 12 unless told otherwise; `magic` replaces "FONT", for a
// file that is not a font.
std::string bft_file(const std::string& sheet, const std::vector<quarn::BftRecord>& glyphs,
                     int height = 12, const std::string& magic = "FONT");

// ---- Ogg pages ---------------------------------------------------------------------------------

constexpr uint8_t OGG_CONTINUED = 1;   // the first packet goes on from the previous page
constexpr uint8_t OGG_FIRST_PAGE = 2;  // beginning of a stream
constexpr uint8_t OGG_LAST_PAGE = 4;   // end of a stream
constexpr uint32_t OGG_TEST_SERIAL = 0x5A524E4Cu;
// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, initial value 0,
// computed with the checksum field zero.
uint32_t ogg_crc(const std::string& page);
// A page with the given header flags, granule position, sequence number, lacing values and
// data; the checksum is filled in.
std::string ogg_page(uint8_t flags, uint64_t granule, uint32_t sequence, const std::string& lacing,
                     const std::string& data, uint32_t serial = OGG_TEST_SERIAL);
// Writes the right checksum into the page that starts at `at`; its length comes from its lacing.
void ogg_fix_crc(std::string* bytes, size_t at);
// The pages of a well-formed file, in order, each with its header, lacing and data.
std::vector<std::string> ogg_split_pages(const std::string& file);
// The file with its end-of-stream flag moved off the last page onto an empty page of its own
// behind it (same serial and granule position, next sequence number), as some muxers write it.
std::string ogg_with_empty_last_page(const std::string& file);

// ---- PNG ---------------------------------------------------------------------------------------

constexpr uint8_t PNG_GREY = 0, PNG_RGB = 2, PNG_PALETTE = 3, PNG_RGBA = 6;
// One chunk: length, type, data and the CRC over type and data.
std::string png_chunk(const std::string& type, const std::string& data);
// The 13-byte IHDR body: size, bit depth, colour type, deflate, no filter, no interlace.
std::string png_ihdr(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type);
// zlib's deflate of `raw` at the best compression.
std::string zlib_deflate(const std::string& raw);
// Signature, IHDR, the chunks given (PLTE, tRNS, ...) and one IDAT of the deflated `rows`
// (each row its filter byte then its samples), then IEND.
std::string png_file(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type,
                     const std::string& rows, const std::vector<std::string>& chunks = {});
// A grey PNG of width x height black pixels, deflated row by row as tightly as zlib can: a few
// hundred bytes per megapixel, so a small file can stand for a huge image.
std::string grey_png(uint32_t width, uint32_t height);

}  // namespace testing_support
