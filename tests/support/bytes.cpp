/*
 * Builds and edits binary files in memory for tests: WAV format data, font files, Ogg pages and
 * PNG images. Small helpers append, read or overwrite integers in the byte order each format
 * needs, and the larger functions assemble headers and bodies from them. Checksums come last,
 * because they cover bytes that must already be final; Ogg and PNG use different CRC variants, so
 * the two are not interchangeable.
 */
#include "support/bytes.h"

#include <zlib.h>

using namespace quarn;

namespace testing_support {

void put16(std::string* out, uint32_t v) {
  // Low byte first; bits above the lowest 16 are dropped, so 0x12345 is stored as 45 23.
  for (int i = 0; i < 2; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

void put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

std::string le16(uint32_t v) {
  std::string out;
  put16(&out, v);
  return out;
}

std::string le32(uint32_t v) {
  std::string out;
  put32(&out, v);
  return out;
}

uint16_t get16(const std::string& bytes, size_t at) {
  // The casts to uint8_t stop a char of 0x80 or more from spreading its sign over the other byte.
  // at() throws if either index is out of range.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(at)) |
                               static_cast<uint8_t>(bytes.at(at + 1)) << 8);
}

uint32_t get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

void set32(std::string* bytes, size_t at, uint32_t v) {
  // Overwrites four existing bytes and never grows the string; at() throws when they are not all
  // there.
  for (int i = 0; i < 4; ++i) bytes->at(at + i) = static_cast<char>(v >> (8 * i));
}

void put32_be(std::string* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift));
}

std::string wav_fmt_extensible_body(const WavFormat& f) {
  WavFormat outer = f;
  // The outer tag announces the extended form, while the real tag follows later as the start of
  // the 16-byte subformat.
  outer.tag = WAV_TAG_EXTENSIBLE;
  std::string out = wav_format_body(outer);
  put16(&out, 22);  // extension size
  put16(&out, f.bits_per_sample);
  // Speaker mask: front centre for mono, front left and right for stereo, unassigned for other
  // counts.
  put32(&out, f.channels == 1 ? 0x4u : f.channels == 2 ? 0x3u : 0u);
  put16(&out, f.tag);
  // The explicit length is needed because the literal contains zero bytes. Together with the mask,
  // the bit count and the tag it makes up the 22 bytes announced above.
  out += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return out;
}

std::string bft_file(const std::string& sheet, const std::vector<BftRecord>& glyphs, int height,
                     const std::string& magic) {
  // Swaps the first four bytes for magic; one of another length shifts everything after it.
  return bft_encode(height, sheet, glyphs).replace(0, 4, magic);
}

// Ogg's CRC takes the high bit first, starts at 0 and has no final xor, unlike zlib's crc32.
uint32_t ogg_crc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The lacing is written as given and not checked against data. A 300-byte packet needs the two
// lacing bytes 255 and 45. The count is stored in one byte, so at most 255 entries fit.
std::string ogg_page(uint8_t flags, uint64_t granule, uint32_t sequence, const std::string& lacing,
                     const std::string& data, uint32_t serial) {
  std::string page = "OggS";
  page.push_back(0);  // version
  page.push_back(static_cast<char>(flags));
  put32(&page, static_cast<uint32_t>(granule));
  put32(&page, static_cast<uint32_t>(granule >> 32));
  put32(&page, serial);
  put32(&page, sequence);
  put32(&page, 0);  // checksum, filled in below
  page.push_back(static_cast<char>(lacing.size()));
  page += lacing + data;
  // The checksum is defined over the page with its own field zero, so it is computed before byte
  // 22 is filled.
  set32(&page, 22, ogg_crc(page));
  return page;
}

void ogg_fix_crc(std::string* bytes, size_t at) {
  const size_t segments = static_cast<uint8_t>(bytes->at(at + 26));
  // A page is 27 fixed bytes, the lacing table and the sum of its entries: lacing 255 and 45 give
  // 27 + 2 + 300 = 329.
  size_t size = 27 + segments;
  for (size_t i = 0; i < segments; ++i) size += static_cast<uint8_t>(bytes->at(at + 27 + i));
  // Clear the old checksum first, or it would be counted into the new one.
  set32(bytes, at + 22, 0);
  set32(bytes, at + 22, ogg_crc(bytes->substr(at, size)));
}

std::vector<std::string> ogg_split_pages(const std::string& file) {
  std::vector<std::string> pages;
  size_t at = 0;
  // Fewer than 27 bytes cannot hold a page header, so such a tail is left out of the result.
  while (at + 27 <= file.size()) {
    const size_t segments = static_cast<uint8_t>(file[at + 26]);
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += static_cast<uint8_t>(file[at + 27 + i]);
    pages.push_back(file.substr(at, size));
    at += size;
  }
  return pages;
}

std::string ogg_with_empty_last_page(const std::string& file) {
  std::vector<std::string> pages = ogg_split_pages(file);
  // A reference, so the edits below reach the joined output. The file must hold at least one page.
  std::string& last = pages.back();
  last[5] = static_cast<char>(last[5] & ~OGG_LAST_PAGE);
  // The flag byte is covered by the checksum, which has to be renewed after the change.
  ogg_fix_crc(&last, 0);
  const uint64_t granule = get32(last, 6) | static_cast<uint64_t>(get32(last, 10)) << 32;
  std::string out;
  for (const std::string& page : pages) out += page;
  // The added page repeats the granule position and serial and takes the next sequence number, so
  // it continues the same stream without data.
  return out + ogg_page(OGG_LAST_PAGE, granule, get32(last, 18) + 1, "", "", get32(last, 14));
}

std::string png_chunk(const std::string& type, const std::string& data) {
  std::string out;
  // The length counts the data alone, whereas the CRC also covers the type.
  put32_be(&out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32_be(&out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                             static_cast<uInt>(body.size()))));
  return out;
}

std::string png_ihdr(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type) {
  std::string out;
  put32_be(&out, width);
  put32_be(&out, height);
  out += static_cast<char>(bit_depth);
  out += static_cast<char>(color_type);
  out += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  return out;
}

std::string zlib_deflate(const std::string& raw) {
  // compressBound gives the worst case; compress2 then sets size to the bytes used and the string
  // is cut to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// The rows must already carry a filter byte each. Extra chunks go between IHDR and IDAT, where a
// palette belongs.
std::string png_file(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t color_type,
                     const std::string& rows, const std::vector<std::string>& chunks) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += png_chunk("IHDR", png_ihdr(width, height, bit_depth, color_type));
  for (const std::string& c : chunks) png += c;
  png += png_chunk("IDAT", zlib_deflate(rows));
  png += png_chunk("IEND", "");
  return png;
}

std::string grey_png(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += png_chunk("IHDR", png_ihdr(width, height, 8, PNG_GREY));
  // Row by row, a filter byte and the row's zeros: the rows are never all in memory at once.
  z_stream z = {};
  deflateInit(&z, 9);
  std::vector<unsigned char> row(static_cast<size_t>(width) + 1, 0), out(1 << 16);
  std::string data;
  // One turn more than there are rows: the last supplies no input and finishes the stream.
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      // A completely filled buffer may mean more output is waiting, so the loop repeats until
      // space is left over.
      data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  png += png_chunk("IDAT", data);
  png += png_chunk("IEND", "");
  return png;
}

}  // namespace testing_support
