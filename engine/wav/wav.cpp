// WAV reader: a RIFF/WAVE file walked chunk by chunk for its format and its integer PCM data.
#include <quarn/wav.h>

#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>

#include "wav/wav_internal.h"

namespace quarn {

using wav_internal::WavDataEnd;
using wav_internal::WavLayout;

namespace {

// Chunk identifiers as read little-endian from disk: the four characters in natural order.
constexpr uint32_t kRiffId = 0x46464952;  // "RIFF"
constexpr uint32_t kRf64Id = 0x34364652;  // "RF64"
constexpr uint32_t kBw64Id = 0x34365742;  // "BW64"
constexpr uint32_t kWaveId = 0x45564157;  // "WAVE"
constexpr uint32_t kFmtId = 0x20746D66;   // "fmt "
constexpr uint32_t kDataId = 0x61746164;  // "data"

constexpr const char* kShortFile = "File reading error. Unexpected EOF?";

constexpr uint16_t kTagPcm = 0x0001;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr uint32_t kFormatSize = 16;            // tag, channels, rate, byte rate, block, bits
constexpr uint32_t kExtensibleFormatSize = 40;  // ... extension size, valid bits, mask, GUID
constexpr uint32_t kSubFormatAt = 24;           // the GUID's offset in an extensible format
// An extensible format names its encoding by a GUID; the standard ones are the encoding's
// format tag in the first two bytes followed by these fourteen.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Encoding {
  uint16_t tag;
  const char* name;
};
// Encodings met in WAV files in the wild, named in refusals so that a user learns what the file
// holds instead of being told it is broken.
constexpr Encoding kEncodings[] = {
    {0x0002, "Microsoft ADPCM"},
    {0x0003, "IEEE float"},
    {0x0006, "A-law"},
    {0x0007, "mu-law"},
    {0x0011, "IMA ADPCM"},
    {0x0031, "GSM 6.10"},
    {0x0050, "MPEG"},
    {0x0055, "MPEG layer 3"},
};

// What the chunk walk has found so far.
struct WavHeader {
  bool has_format;
  bool has_data;
  WavLayout layout;
};

bool _unsupported_encoding(uint16_t tag, const char* source, Refusal* why) {
  for (const Encoding& e : kEncodings) {
    if (e.tag == tag) {
      return refusal_set(why, REFUSAL_UNSUPPORTED,
                         "Unsupported WAV encoding %s (%s 0x%04X): only integer PCM is played",
                         e.name, source, tag);
    }
  }
  return refusal_set(why, REFUSAL_UNSUPPORTED,
                     "Unsupported WAV encoding with %s 0x%04X: only integer PCM is played", source,
                     tag);
}

// The body of a "fmt " chunk. Integer PCM is accepted in its plain form (16 bytes, or longer
// with an extension that PCM does not use) and in the extensible form with the PCM sub-format;
// bit depths and channel counts are left to the caller, which knows what it can play.
bool _read_format(const uint8_t* body, uint32_t size, WavHeader* h, Refusal* why) {
  if (size < kFormatSize) {
    return refusal_set(why, REFUSAL_MALFORMED, "Format chunk of %u bytes is too short", size);
  }
  ByteReader in{body, size, 0};
  uint16_t tag = 0, ignored16 = 0;
  uint32_t ignored32 = 0;
  bytes_read_uint16(&in, &tag);
  bytes_read_uint16(&in, &h->layout.channels);
  bytes_read_uint32(&in, &h->layout.sample_rate);
  bytes_read_uint32(&in, &ignored32);  // bytes per second
  bytes_read_uint16(&in, &ignored16);  // block alignment
  bytes_read_uint16(&in, &h->layout.bits_per_sample);
  if (tag == kTagExtensible) {
    if (size < kExtensibleFormatSize) {
      return refusal_set(why, REFUSAL_MALFORMED, "Extensible format chunk of %u bytes is too short",
                         size);
    }
    const uint8_t* guid = body + kSubFormatAt;
    if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) {
      return refusal_set(why, REFUSAL_UNSUPPORTED,
                         "Unsupported WAV encoding with extensible sub-format "
                         "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X: "
                         "only integer PCM is played",
                         guid[3], guid[2], guid[1], guid[0], guid[5], guid[4], guid[7], guid[6],
                         guid[8], guid[9], guid[10], guid[11], guid[12], guid[13], guid[14],
                         guid[15]);
    }
    tag = static_cast<uint16_t>(guid[0] | guid[1] << 8);
    if (tag != kTagPcm) return _unsupported_encoding(tag, "extensible sub-format", why);
  } else if (tag != kTagPcm) {
    return _unsupported_encoding(tag, "format tag", why);
  }
  h->has_format = true;
  return true;
}

// Walks the chunks after "RIFF" <size> "WAVE" until both the format and the data are known;
// chunks the reader does not need are skipped with their pad byte. The data may come before the
// format. Once both are known nothing further is read, so whatever a file keeps after its data
// (tags, cue points, junk) does not matter. Every size is held against the bytes present before
// anything is allocated.
bool _read_header(ByteReader* in, WavDataEnd data_end, WavHeader* h, Refusal* why) {
  uint32_t id = 0, riff_size = 0;
  if (!bytes_read_uint32(in, &id)) return refusal_set(why, REFUSAL_MALFORMED, "%s", kShortFile);
  if (id == kRf64Id || id == kBw64Id) {
    return refusal_set(why, REFUSAL_UNSUPPORTED,
                       "Unsupported container %.4s (64-bit RIFF): only RIFF WAV files are read",
                       reinterpret_cast<const char*>(in->bytes));
  }
  if (id != kRiffId) return refusal_set(why, REFUSAL_MALFORMED, "Bad file type");
  if (!bytes_read_uint32(in, &riff_size) || !bytes_read_uint32(in, &id)) {
    return refusal_set(why, REFUSAL_MALFORMED, "%s", kShortFile);
  }
  if (id != kWaveId) return refusal_set(why, REFUSAL_MALFORMED, "Bad wave id");

  while (!(h->has_format && h->has_data)) {
    uint32_t size = 0;
    if (!bytes_read_uint32(in, &id) || !bytes_read_uint32(in, &size)) break;
    const size_t left = in->size - in->offset;
    if (id == kDataId && data_end == wav_internal::WAV_DATA_TO_END && (size == 0 || size > left)) {
      size = left > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(left);
    }
    if (size > left) return refusal_set(why, REFUSAL_MALFORMED, "%s", kShortFile);
    if (id == kFmtId) {
      if (h->has_format) return refusal_set(why, REFUSAL_MALFORMED, "More than one format chunk");
      if (!_read_format(in->bytes + in->offset, size, h, why)) return false;
    } else if (id == kDataId) {
      // Two blocks of samples before any format: which one is the sound is anybody's guess.
      if (h->has_data) return refusal_set(why, REFUSAL_MALFORMED, "More than one data chunk");
      h->has_data = true;
      h->layout.data_offset = in->offset;
      h->layout.data_size = size;
    }
    in->offset += size;
    if (size % 2 == 1 && in->offset < in->size) in->offset += 1;
  }
  if (h->has_format && h->has_data) return true;
  // The walk ran out of bytes. The RIFF size, not trusted for the walk (streaming writers leave
  // it wrong), tells a cut file from a whole one that lacks a chunk.
  if (static_cast<uint64_t>(riff_size) + 8 > in->size) {
    return refusal_set(why, REFUSAL_MALFORMED, "%s", kShortFile);
  }
  return refusal_set(why, REFUSAL_MALFORMED, h->has_format ? "Bad data id" : "Not format chunk");
}

}  // namespace

bool wav_internal::_read_layout(const uint8_t* bytes, size_t size, WavDataEnd data_end,
                                WavLayout* layout, Refusal* why) {
  ByteReader in{bytes, size, 0};
  WavHeader h{};
  if (!_read_header(&in, data_end, &h, why)) return false;
  *layout = h.layout;
  return true;
}

WavData* wav_parse(const uint8_t* bytes, size_t size, Refusal* why) {
  WavLayout layout{};
  if (!wav_internal::_read_layout(bytes, size, wav_internal::WAV_DATA_AS_STATED, &layout, why)) {
    return nullptr;
  }
  const uint32_t data_size = layout.data_size;
  const uint32_t bits_per_sample = layout.bits_per_sample;

  WavData* wav = static_cast<WavData*>(mem_alloc(sizeof(WavData), __FILE__, __LINE__));
  wav->sample_rate = layout.sample_rate;
  wav->bits_per_sample = bits_per_sample;
  wav->channels = layout.channels;
  wav->size = data_size;
  wav->data = static_cast<uint8_t*>(mem_alloc(data_size, __FILE__, __LINE__));
  if (data_size > 0) std::memcpy(wav->data, bytes + layout.data_offset, data_size);

  // Files store 16-bit samples little-endian; only a big-endian host has to turn them round.
  if (bits_per_sample == 16 && endian_swap2(1) != 1) {
    for (uint32_t i = 0; i + 1 < data_size; i += 2) {
      uint16_t sample;
      std::memcpy(&sample, wav->data + i, 2);
      sample = endian_swap2(sample);
      std::memcpy(wav->data + i, &sample, 2);
    }
  }
  return wav;
}

WavData* wav_load(const char* path) {
  uint32_t size = 0;
  uint8_t* bytes = file_read_all(path, &size);
  Refusal why{};
  WavData* wav = wav_parse(bytes, size, &why);
  mem_free(bytes);
  if (!wav) LOG_ERROR("%s", why.text);
  return wav;
}

void wav_free(WavData* wav) {
  mem_free(wav->data);
  wav->data = nullptr;
  mem_free(wav);
}

}  // namespace quarn
