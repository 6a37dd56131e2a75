#include "png_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "support/support.h"

namespace platform_test {

void make_png(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<Rgba>& pixels, const std::string& kind) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
  std::string raw;
  for (Rgba p : pixels) {
    for (int shift = 0; shift < 32; shift += 8) raw.push_back(static_cast<char>(p >> shift));
  }
  const std::string raw_path = path + ".rgba";
  testing_support::write_file(raw_path, raw);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string command =
      "convert -size " + size + " -depth 8 rgba:'" + raw_path + "' " + kind + "'" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::remove(raw_path.c_str());
}

void make_solid_png(const std::string& path, uint32_t width, uint32_t height, Rgba color) {
  make_png(path, width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, color));
}

namespace {

void _put32(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

void _chunk(std::string* png, const char* type, const std::string& data) {
  _put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png->append(body);
  _put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                          static_cast<uInt>(body.size()))));
}

}  // namespace

std::string grey_png(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  _put32(&header, width);
  _put32(&header, height);
  header +=
      std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, no filter, no interlace
  _chunk(&png, "IHDR", header);
  // Row by row: a filter byte and the row's zeros.
  z_stream z = {};
  deflateInit(&z, 9);
  std::vector<unsigned char> row(static_cast<size_t>(width) + 1, 0), out(1 << 16);
  std::string data;
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  _chunk(&png, "IDAT", data);
  _chunk(&png, "IEND", "");
  return png;
}

PngKind png_kind(const std::string& path) {
  const std::string bytes = testing_support::read_file(path);
  PngKind kind;
  if (bytes.size() > 25) {
    kind.bit_depth = static_cast<unsigned char>(bytes[24]);
    kind.color_type = static_cast<unsigned char>(bytes[25]);
  }
  return kind;
}

}  // namespace platform_test
