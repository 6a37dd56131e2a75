// Guards stb_vorbis 1.22, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1. DecoderFaults.OggHeaders
// (tests/system_sdl/decoder_faults_test.cpp) shows each fault below on the bare decoder; a case
// that fails once a packaged decoder has mended its fault tells which part of this check can go.
// The header check that runs before stb_vorbis opens an Ogg Vorbis stream. The decoder takes the
// lengths, counts and table sizes of the three header packets on trust: it sizes allocations
// from them in an int, keeps reading zeros past the end of a packet, and on a failed allocation
// its clean-up walks lists it never filled. Here the same packets are read from the same pages,
// with every length checked against the bytes present, and the fields that size the decoder's
// tables are checked against what those sizes can hold.
// The decoder also turns a lookup table's powers into ints where they do not fit, so that what it
// reads would depend on the processor: such tables are refused too.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "system_sdl/audio/audio_internal.h"

namespace quarn {

namespace {

constexpr const char* kNotVorbis = "not an Ogg Vorbis file";
constexpr const char* kTruncated = "Ogg page cut short";
constexpr const char* kBadPage = "malformed Ogg page";
constexpr const char* kCommentOverrun = "comment header longer than its packet";
constexpr const char* kSetupOverrun = "setup header longer than its packet";
constexpr const char* kSetupTooLarge = "setup header tables too large";

// The decoder passes its allocation sizes as an int and rounds them up to a multiple of 8.
constexpr uint64_t kLargestAllocation = static_cast<uint64_t>(INT_MAX) - 7;

constexpr uint32_t kPageHeaderBytes = 27;
constexpr uint8_t kContinuedPacket = 1;
constexpr uint8_t kFirstPage = 2;
constexpr uint32_t kIdentificationBytes = 30;

using system_sdl_internal::_ogg_read;
using system_sdl_internal::OggModes;
using system_sdl_internal::OggSource;

// Packets out of consecutive pages, as the decoder reads them: a packet is the run of segments up
// to and including the first one shorter than 255 bytes, and may go on over the next page, which
// then says it continues a packet. A bit reader on top reads the fields least significant bit
// first.
struct PacketReader {
  OggSource* source;
  uint8_t lacing[255];
  uint8_t page_flags;
  uint32_t segment_count;
  uint32_t next_segment;
  uint32_t left_in_segment;  // bytes of the current segment not read yet
  bool last_segment;         // the current segment ends the packet
  const char* failure;       // why the pages could not be read, or null
  uint64_t bits;
  uint32_t bit_count;
  bool past_end;  // a field was read past the end of its packet
};

bool _read_page(PacketReader* reader, bool continues_packet) {
  uint8_t header[kPageHeaderBytes];
  if (!_ogg_read(reader->source, header, sizeof(header))) {
    reader->failure = kTruncated;
    return false;
  }
  const uint8_t flags = header[5];
  const uint8_t segment_count = header[26];
  if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0 || segment_count == 0) {
    reader->failure = kBadPage;
    return false;
  }
  if (((flags & kContinuedPacket) != 0) != continues_packet) {
    reader->failure = kBadPage;
    return false;
  }
  if (!_ogg_read(reader->source, reader->lacing, segment_count)) {
    reader->failure = kTruncated;
    return false;
  }
  reader->page_flags = flags;
  reader->segment_count = segment_count;
  reader->next_segment = 0;
  return true;
}

// The first page holds the identification packet alone, in one segment of 30 bytes; anything
// else the decoder refuses.
bool _begin_stream(PacketReader* reader) {
  if (!_read_page(reader, false) || (reader->page_flags & kFirstPage) == 0 ||
      reader->segment_count != 1 || reader->lacing[0] != kIdentificationBytes) {
    reader->failure = kNotVorbis;
    return false;
  }
  return true;
}

void _begin_packet(PacketReader* reader) {
  reader->left_in_segment = 0;
  reader->last_segment = false;
  reader->bits = 0;
  reader->bit_count = 0;
  reader->past_end = false;
}

// The next byte of the packet, or -1 at its end or when the pages fail.
int _packet_byte(PacketReader* reader) {
  while (reader->left_in_segment == 0) {
    if (reader->last_segment || reader->failure) return -1;
    if (reader->next_segment == reader->segment_count) {
      // The packet goes on in the next page, which says so.
      if (!_read_page(reader, true)) return -1;
    }
    const uint8_t length = reader->lacing[reader->next_segment++];
    reader->last_segment = length < 255;
    reader->left_in_segment = length;
  }
  uint8_t byte = 0;
  if (!_ogg_read(reader->source, &byte, 1)) {
    reader->failure = kTruncated;
    return -1;
  }
  --reader->left_in_segment;
  return byte;
}

// Moves to the start of the next packet: the rest of this one is read and dropped, and a packet
// that starts on a fresh page needs that page.
bool _next_packet(PacketReader* reader) {
  while (_packet_byte(reader) >= 0) {
  }
  if (reader->failure) return false;
  _begin_packet(reader);
  if (reader->next_segment == reader->segment_count && !_read_page(reader, false)) return false;
  return true;
}

// Skips `count` bytes of the packet; false when the packet ends first.
bool _skip_bytes(PacketReader* reader, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (_packet_byte(reader) < 0) return false;
  }
  return true;
}

bool _read_u32(PacketReader* reader, uint32_t* value) {
  uint32_t result = 0;
  for (int i = 0; i < 4; ++i) {
    const int byte = _packet_byte(reader);
    if (byte < 0) return false;
    result |= static_cast<uint32_t>(byte) << (8 * i);
  }
  *value = result;
  return true;
}

// `count` bits (at most 32), least significant first; 0 once the packet has ended.
uint32_t _bits(PacketReader* reader, uint32_t count) {
  while (reader->bit_count < count) {
    const int byte = _packet_byte(reader);
    if (byte < 0) {
      reader->past_end = true;
      return 0;
    }
    reader->bits |= static_cast<uint64_t>(byte) << reader->bit_count;
    reader->bit_count += 8;
  }
  const uint32_t value = static_cast<uint32_t>(reader->bits & ((uint64_t{1} << count) - 1));
  reader->bits >>= count;
  reader->bit_count -= count;
  return value;
}

// The packet type byte and "vorbis".
bool _packet_header(PacketReader* reader, int type) {
  if (_packet_byte(reader) != type) return false;
  for (const char* c = "vorbis"; *c; ++c) {
    if (_packet_byte(reader) != static_cast<uint8_t>(*c)) return false;
  }
  return true;
}

// Bits needed to hold `value`, 0 for 0 (the format's ilog).
uint32_t _ilog(int32_t value) {
  uint32_t bits = 0;
  while (value > 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

// Whether a plain cast of `value` to int, as the decoder makes it, is defined: only for values
// that truncate into the int range (never for NaN or infinity).
bool _int_cast_defined(double value) { return value > -2147483649.0 && value < 2147483648.0; }

// The decoder's own count of values in a lookup-1 codebook (computed its way, in floats, so the
// number of values read here matches the number it reads), or -1 where it refuses. On the way it
// casts r^dimensions and (r + 1)^dimensions to int. Beyond the int range those casts are
// undefined and processors answer differently (x86-64 gives INT_MIN, arm64 saturates to INT_MAX),
// so the decoder's count, and with it the header it parses, would depend on the machine. Such a
// power needs 31 or more dimensions on a book of few entries, which no real file has: it is
// refused, like a count the decoder refuses itself.
int _lookup1_values(int entries, int dimensions) {
  const double root =
      std::floor(std::exp(static_cast<float>(std::log(static_cast<float>(entries))) / dimensions));
  if (!_int_cast_defined(root)) return -1;
  int r = static_cast<int>(root);
  const double next = std::floor(std::pow(static_cast<float>(r) + 1, dimensions));
  if (!_int_cast_defined(next)) return -1;
  if (static_cast<int>(next) <= entries) ++r;
  if (std::pow(static_cast<float>(r) + 1, dimensions) <= entries) return -1;
  const double power = std::floor(std::pow(static_cast<float>(r), dimensions));
  if (!_int_cast_defined(power) || static_cast<int>(power) > entries) return -1;
  return r;
}

// Codebook sizes the floors and residues refer to.
struct BookShape {
  uint32_t entries;
  uint32_t dimensions;
};

const char* _check_comment(PacketReader* reader) {
  if (!_packet_header(reader, 3)) return kNotVorbis;
  uint32_t vendor_length = 0;
  if (!_read_u32(reader, &vendor_length) || !_skip_bytes(reader, vendor_length)) {
    return kCommentOverrun;
  }
  uint32_t comment_count = 0;
  if (!_read_u32(reader, &comment_count)) return kCommentOverrun;
  // Each comment is at least its 4-byte length, so a count the packet cannot hold ends here
  // before it is used for anything.
  for (uint32_t i = 0; i < comment_count; ++i) {
    uint32_t length = 0;
    if (!_read_u32(reader, &length) || !_skip_bytes(reader, length)) return kCommentOverrun;
  }
  if (_packet_byte(reader) < 0) return kCommentOverrun;  // framing
  return nullptr;
}

const char* _check_codebook(PacketReader* reader, BookShape* shape) {
  if (_bits(reader, 24) != 0x564342) return kNotVorbis;
  const uint32_t dimensions = _bits(reader, 16);
  const uint32_t entries = _bits(reader, 24);
  shape->entries = entries;
  shape->dimensions = dimensions;
  if (dimensions == 0 && entries != 0) return kNotVorbis;
  const bool ordered = _bits(reader, 1) != 0;
  bool sparse = !ordered && _bits(reader, 1) != 0;
  uint32_t present = 0;
  if (ordered) {
    uint32_t length = _bits(reader, 5) + 1;
    for (uint32_t entry = 0; entry < entries; ++length) {
      const uint32_t run = _bits(reader, _ilog(static_cast<int32_t>(entries - entry)));
      if (length >= 32 || run > entries - entry) return kNotVorbis;
      entry += run;
    }
    present = entries;
  } else {
    for (uint32_t entry = 0; entry < entries && !reader->past_end; ++entry) {
      if (!sparse || _bits(reader, 1) != 0) {
        ++present;
        if (_bits(reader, 5) + 1 == 32) return kNotVorbis;
      }
    }
  }
  if (reader->past_end) return kSetupOverrun;
  // A sparse book with a quarter or more of its entries present is kept whole.
  if (sparse && present >= (entries >> 2)) sparse = false;
  const uint32_t lookup_type = _bits(reader, 4);
  if (lookup_type > 2) return kNotVorbis;
  if (lookup_type == 0) return nullptr;
  _bits(reader, 32);  // minimum value
  _bits(reader, 32);  // delta value
  const uint32_t value_bits = _bits(reader, 4) + 1;
  _bits(reader, 1);  // sequence flag
  // The expanded values take one float per entry (per present entry for a sparse book) and
  // dimension; the decoder sizes that in an int.
  const uint64_t expanded = uint64_t{4} * (sparse ? present : entries) * dimensions;
  uint64_t values = 0;
  if (lookup_type == 1) {
    if (entries == 0) return kNotVorbis;
    const int count = _lookup1_values(static_cast<int>(entries), static_cast<int>(dimensions));
    if (count <= 0) return kNotVorbis;
    values = static_cast<uint64_t>(count);
    if (expanded > kLargestAllocation) return kSetupTooLarge;
  } else {
    values = uint64_t{entries} * dimensions;
    if (values == 0) return kNotVorbis;
    if (uint64_t{4} * values > kLargestAllocation) return kSetupTooLarge;
  }
  for (uint64_t i = 0; i < values && !reader->past_end; ++i) _bits(reader, value_bits);
  return reader->past_end ? kSetupOverrun : nullptr;
}

const char* _check_setup(PacketReader* reader, uint32_t channels, OggModes* modes) {
  if (!_packet_header(reader, 5)) return kNotVorbis;
  const uint32_t book_count = _bits(reader, 8) + 1;
  BookShape books[256];
  for (uint32_t i = 0; i < book_count; ++i) {
    if (const char* failure = _check_codebook(reader, &books[i])) return failure;
  }
  const uint32_t time_count = _bits(reader, 6) + 1;
  for (uint32_t i = 0; i < time_count; ++i) {
    if (_bits(reader, 16) != 0) return kNotVorbis;
  }
  const uint32_t floor_count = _bits(reader, 6) + 1;
  for (uint32_t i = 0; i < floor_count; ++i) {
    // The decoder takes only floor type 1.
    if (_bits(reader, 16) != 1) return kNotVorbis;
    const uint32_t partitions = _bits(reader, 5);
    uint32_t partition_class[32];
    int32_t max_class = -1;
    for (uint32_t j = 0; j < partitions; ++j) {
      partition_class[j] = _bits(reader, 4);
      if (static_cast<int32_t>(partition_class[j]) > max_class) {
        max_class = static_cast<int32_t>(partition_class[j]);
      }
    }
    uint32_t class_dimensions[16];
    for (int32_t j = 0; j <= max_class; ++j) {
      class_dimensions[j] = _bits(reader, 3) + 1;
      const uint32_t subclasses = _bits(reader, 2);
      if (subclasses != 0 && _bits(reader, 8) >= book_count) return kNotVorbis;
      for (uint32_t k = 0; k < (1u << subclasses); ++k) {
        if (static_cast<int32_t>(_bits(reader, 8)) - 1 >= static_cast<int32_t>(book_count)) {
          return kNotVorbis;
        }
      }
    }
    _bits(reader, 2);  // multiplier
    const uint32_t range_bits = _bits(reader, 4);
    for (uint32_t j = 0; j < partitions; ++j) {
      for (uint32_t k = 0; k < class_dimensions[partition_class[j]]; ++k) _bits(reader, range_bits);
    }
  }
  const uint32_t residue_count = _bits(reader, 6) + 1;
  for (uint32_t i = 0; i < residue_count; ++i) {
    if (_bits(reader, 16) > 2) return kNotVorbis;
    const uint32_t begin = _bits(reader, 24);
    const uint32_t end = _bits(reader, 24);
    if (end < begin) return kNotVorbis;
    _bits(reader, 24);  // partition size
    const uint32_t classifications = _bits(reader, 6) + 1;
    const uint32_t class_book = _bits(reader, 8);
    if (class_book >= book_count) return kNotVorbis;
    uint32_t cascade[64];
    for (uint32_t j = 0; j < classifications; ++j) {
      const uint32_t low = _bits(reader, 3);
      const uint32_t high = _bits(reader, 1) != 0 ? _bits(reader, 5) : 0;
      cascade[j] = high * 8 + low;
    }
    for (uint32_t j = 0; j < classifications; ++j) {
      for (uint32_t k = 0; k < 8; ++k) {
        if ((cascade[j] & (1u << k)) != 0 && _bits(reader, 8) >= book_count) return kNotVorbis;
      }
    }
  }
  const uint32_t mapping_count = _bits(reader, 6) + 1;
  for (uint32_t i = 0; i < mapping_count; ++i) {
    if (_bits(reader, 16) != 0) return kNotVorbis;
    const uint32_t submaps = _bits(reader, 1) != 0 ? _bits(reader, 4) + 1 : 1;
    if (_bits(reader, 1) != 0) {
      const uint32_t steps = _bits(reader, 8) + 1;
      if (steps > channels) return kNotVorbis;
      const uint32_t channel_bits = _ilog(static_cast<int32_t>(channels) - 1);
      for (uint32_t k = 0; k < steps; ++k) {
        const uint32_t magnitude = _bits(reader, channel_bits);
        const uint32_t angle = _bits(reader, channel_bits);
        if (magnitude >= channels || angle >= channels || magnitude == angle) return kNotVorbis;
      }
    }
    if (_bits(reader, 2) != 0) return kNotVorbis;
    if (submaps > 1) {
      for (uint32_t j = 0; j < channels; ++j) {
        if (_bits(reader, 4) >= submaps) return kNotVorbis;
      }
    }
    for (uint32_t j = 0; j < submaps; ++j) {
      _bits(reader, 8);
      if (_bits(reader, 8) >= floor_count || _bits(reader, 8) >= residue_count) return kNotVorbis;
    }
  }
  const uint32_t mode_count = _bits(reader, 6) + 1;
  modes->count = mode_count;
  for (uint32_t i = 0; i < mode_count; ++i) {
    modes->long_block[i] = _bits(reader, 1) != 0;
    if (_bits(reader, 16) != 0 || _bits(reader, 16) != 0) return kNotVorbis;
    if (_bits(reader, 8) >= mapping_count) return kNotVorbis;
  }
  return reader->past_end ? kSetupOverrun : nullptr;
}

const char* _check_headers(OggSource* source, OggModes* modes) {
  PacketReader reader{};
  reader.source = source;
  if (!_begin_stream(&reader)) return reader.failure;
  _begin_packet(&reader);
  if (!_packet_header(&reader, 1)) return reader.failure ? reader.failure : kNotVorbis;
  uint32_t version = 0;
  if (!_read_u32(&reader, &version) || version != 0) return kNotVorbis;
  const int channels = _packet_byte(&reader);
  if (channels <= 0) return kNotVorbis;

  if (!_next_packet(&reader)) return reader.failure;
  const char* failure = _check_comment(&reader);
  if (reader.failure) return reader.failure;
  if (failure) return failure;

  if (!_next_packet(&reader)) return reader.failure;
  failure = _check_setup(&reader, static_cast<uint32_t>(channels), modes);
  return reader.failure ? reader.failure : failure;
}

}  // namespace

namespace system_sdl_internal {

bool _ogg_headers_sound(const uint8_t* bytes, size_t size, Refusal* why) {
  OggSource source{bytes, size, 0, nullptr};
  OggModes modes{};
  const char* failure = _check_headers(&source, &modes);
  if (failure) return refusal_set(why, REFUSAL_MALFORMED, "%s", failure);
  return true;
}

bool _ogg_stream_headers_sound(FILE* file, size_t size, Refusal* why, OggModes* modes) {
  OggSource source{nullptr, size, 0, file};
  OggModes unused{};
  const char* failure = _check_headers(&source, modes ? modes : &unused);
  if (failure) return refusal_set(why, REFUSAL_MALFORMED, "%s", failure);
  return true;
}

}  // namespace system_sdl_internal

}  // namespace quarn
