// Guards stb_image 2.27, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1. DecoderFaults.PngChunks
// (tests/system_sdl/decoder_faults_test.cpp) shows each fault below on the bare decoder; a case
// that fails once a packaged decoder has mended its fault tells which part of this mend can go.
// The chunk check that runs before stb_image decodes a PNG. This stb_image trusts two things a
// PNG may get wrong. It keeps the palette in an array of 256 entries on its stack and fills only
// as many as the PLTE chunk holds, then looks up every pixel's index unchecked: an index past the
// palette (invalid, but common in the wild) turned into uninitialised stack bytes as pixels. And
// it copies each image-data chunk into a buffer it allocates only once it has bytes to keep, so
// an empty first IDAT was copied to a null pointer. The file is therefore mended in memory: a
// palette image's PLTE chunk is lengthened to 256 entries, the added ones opaque black (its chunk
// checksum made again), and empty IDAT chunks, which add nothing to the compressed stream, are
// left out. It also sizes its image-data buffer by the length an IDAT chunk claims before reading
// a byte of it, so 84 bytes claiming a gigabyte had it allocate (and clear) a gigabyte: a chunk
// whose data runs past the end of the file is refused here. Anything else goes to the decoder as
// it stands, to be judged there.
#include <cstdint>
#include <cstring>

#include <quarn/memory.h>
#include "system_sdl/texture/texture_internal.h"

namespace quarn {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFrame = 12;  // length, type and checksum around a chunk's data
constexpr size_t kChunkHead = 8;    // length and type, before the data
constexpr uint32_t kIhdrLength = 13;
constexpr uint8_t kPaletteColorType = 3;
constexpr uint32_t kPaletteBytes = 256 * 3;

constexpr uint32_t _type(const char (&name)[5]) {
  return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
         static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}
constexpr uint32_t kIhdr = _type("IHDR");
constexpr uint32_t kPlte = _type("PLTE");
constexpr uint32_t kTrns = _type("tRNS");
constexpr uint32_t kIdat = _type("IDAT");
constexpr uint32_t kIend = _type("IEND");

uint32_t _get_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void _put_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// PNG's chunk checksum (CRC-32, reflected polynomial 0xEDB88320) over type and data; a few
// hundred bytes are all it ever covers here, so it goes bit by bit.
uint32_t _chunk_crc(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// What the walk decided for one chunk.
enum class Edit { KEEP, PAD_PALETTE, DROP };

struct PngWalk {
  const uint8_t* bytes;
  size_t size;
  size_t end;  // where the walk stopped: what follows is copied as it stands
  bool palette_image;
  uint32_t palettes;         // PLTE chunks so far
  uint32_t palette_entries;  // of the PLTE
  bool image_data;           // a non-empty IDAT has come
  size_t mended_size;
  bool changes;
};

// The edit for the chunk of `type` and `length` (its data at `data`); false when the file is to
// be refused. A transparency chunk longer than its palette is: the decoder refuses it by the
// palette's own length, which lengthening the palette would hide. So is a second palette (which
// PNG forbids): each one lengthened would let a file of tiny PLTE chunks grow sixty-fold.
bool _edit(PngWalk& w, uint32_t type, uint32_t length, const uint8_t* data, Edit* edit,
           Refusal* why) {
  *edit = Edit::KEEP;
  if (type == kIhdr && length == kIhdrLength) w.palette_image = data[9] == kPaletteColorType;
  if (!w.palette_image && type != kIdat) return true;
  if (type == kPlte) {
    if (w.palettes++ > 0) return refusal_set(why, REFUSAL_MALFORMED, "PNG with more than one PLTE");
    // An empty or ragged palette is left for the decoder to refuse.
    if (length % 3 == 0) w.palette_entries = length / 3;
    if (length % 3 == 0 && length > 0 && length < kPaletteBytes) *edit = Edit::PAD_PALETTE;
  } else if (type == kTrns && !w.image_data && w.palette_entries > 0 &&
             length > w.palette_entries) {
    return refusal_set(why, REFUSAL_MALFORMED, "bad tRNS len");
  } else if (type == kIdat) {
    if (length == 0) *edit = Edit::DROP;
    w.image_data = w.image_data || length > 0;
  }
  return true;
}

// The chunk type for a reason: its four bytes, each one that is no ASCII letter as '?'.
void _type_name(uint32_t type, char name[5]) {
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(type >> (24 - 8 * i));
    name[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
  }
  name[4] = '\0';
}

// Walks the chunks up to IEND, sizing the mended copy. False with the reason when the file is
// refused. A chunk whose data runs past the end of the file is (the decoder would size a buffer
// by the length it claims); one short of nothing but its checksum (a file cut in IEND's) ends the
// walk, and the rest goes to the decoder as it stands.
bool _walk(PngWalk& w, Refusal* why) {
  size_t at = sizeof kSignature;
  w.mended_size = w.size;
  while (w.size - at >= kChunkHead) {
    const uint32_t length = _get_be32(w.bytes + at);
    const uint32_t type = _get_be32(w.bytes + at + 4);
    if (length > w.size - at - kChunkHead) {
      char name[5];
      _type_name(type, name);
      return refusal_set(why, REFUSAL_MALFORMED,
                         "PNG chunk %s at byte %zu claims %u bytes, past the end of the file", name,
                         at, length);
    }
    if (kChunkFrame + length > w.size - at) break;
    Edit edit = Edit::KEEP;
    if (!_edit(w, type, length, w.bytes + at + 8, &edit, why)) return false;
    if (edit == Edit::PAD_PALETTE) w.mended_size += kPaletteBytes - length;
    if (edit == Edit::DROP) w.mended_size -= kChunkFrame;
    w.changes = w.changes || edit != Edit::KEEP;
    at += kChunkFrame + length;
    if (type == kIend) break;
  }
  w.end = at;
  return true;
}

// Writes the mended copy: the same walk again, each chunk kept, lengthened or left out.
void _write(const PngWalk& w, uint8_t* out) {
  std::memcpy(out, w.bytes, sizeof kSignature);
  size_t at = sizeof kSignature, put = sizeof kSignature;
  PngWalk again = w;
  again.palette_image = false;
  again.palettes = 0;
  again.palette_entries = 0;
  again.image_data = false;
  while (at < w.end) {
    const uint32_t length = _get_be32(w.bytes + at);
    const uint32_t type = _get_be32(w.bytes + at + 4);
    Edit edit = Edit::KEEP;
    _edit(again, type, length, w.bytes + at + 8, &edit, nullptr);
    if (edit == Edit::PAD_PALETTE) {
      _put_be32(out + put, kPaletteBytes);
      std::memcpy(out + put + 4, w.bytes + at + 4, 4 + length);
      std::memset(out + put + 8 + length, 0, kPaletteBytes - length);
      _put_be32(out + put + 8 + kPaletteBytes, _chunk_crc(out + put + 4, 4 + kPaletteBytes));
      put += kChunkFrame + kPaletteBytes;
    } else if (edit == Edit::KEEP) {
      std::memcpy(out + put, w.bytes + at, kChunkFrame + length);
      put += kChunkFrame + length;
    }
    at += kChunkFrame + length;
  }
  std::memcpy(out + put, w.bytes + at, w.size - at);
}

}  // namespace

namespace system_sdl_internal {

bool _tex_png_mend(const uint8_t* bytes, size_t size, uint8_t** mended, size_t* mended_size,
                   Refusal* why) {
  *mended = nullptr;
  *mended_size = 0;
  if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) {
    return true;
  }
  PngWalk walk = {};
  walk.bytes = bytes;
  walk.size = size;
  if (!_walk(walk, why)) return false;
  if (!walk.changes) return true;
  *mended = static_cast<uint8_t*>(mem_alloc(walk.mended_size, __FILE__, __LINE__));
  *mended_size = walk.mended_size;
  _write(walk, *mended);
  return true;
}

}  // namespace system_sdl_internal

}  // namespace quarn
