// WAV reader: the canonical 44-byte-header layout only.
#include <quarn/wav.h>

#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>

namespace {

// Chunk identifiers as read little-endian from disk: the four characters in natural order.
constexpr uint32_t kRiffId = 0x46464952;  // "RIFF"
constexpr uint32_t kWaveId = 0x45564157;  // "WAVE"
constexpr uint32_t kFmtId = 0x20746D66;   // "fmt "
constexpr uint32_t kDataId = 0x61746164;  // "data"

constexpr const char* kShortFile = "File reading error. Unexpected EOF?";

struct WavHeader {
  uint16_t channels;
  uint32_t sample_rate;
  uint16_t bits_per_sample;
  uint32_t data_size;
};

// Reads the header field by field in file order, so an input cut short anywhere gives the same
// answer a reader going through the file would. Null when the header is sound, else the fault.
const char* _read_header(ByteReader* in, WavHeader* h) {
  uint32_t id = 0, ignored32 = 0;
  uint16_t ignored16 = 0;
  if (!bytes_read_uint32(in, &id)) return kShortFile;
  if (id != kRiffId) return "Bad file type";
  // RIFF chunk size: not needed, the data chunk says how much follows.
  if (!bytes_read_uint32(in, &ignored32) || !bytes_read_uint32(in, &id)) return kShortFile;
  if (id != kWaveId) return "Bad wave id";
  if (!bytes_read_uint32(in, &id)) return kShortFile;
  if (id != kFmtId) return "Not format chunk";
  if (!bytes_read_uint32(in, &ignored32) ||  // format chunk size: taken to be 16
      !bytes_read_uint16(in, &ignored16) ||  // format tag: not examined
      !bytes_read_uint16(in, &h->channels) || !bytes_read_uint32(in, &h->sample_rate) ||
      !bytes_read_uint32(in, &ignored32) ||  // bytes per second
      !bytes_read_uint16(in, &ignored16) ||  // block alignment
      !bytes_read_uint16(in, &h->bits_per_sample) || !bytes_read_uint32(in, &id)) {
    return kShortFile;
  }
  if (id != kDataId) return "Bad data id";
  // A header may claim up to 4 GiB: the claim is held against the bytes there before anything
  // that size is allocated.
  if (!bytes_read_uint32(in, &h->data_size) || h->data_size > in->size - in->offset) {
    return kShortFile;
  }
  return nullptr;
}

}  // namespace

WavData* wav_parse(const uint8_t* bytes, size_t size, Refusal* why) {
  ByteReader in{bytes, size, 0};
  WavHeader h{};
  if (const char* failure = _read_header(&in, &h)) {
    refusal_set(why, REFUSAL_MALFORMED, "%s", failure);
    return nullptr;
  }
  const uint32_t data_size = h.data_size;
  const uint32_t bits_per_sample = h.bits_per_sample;

  WavData* wav = static_cast<WavData*>(mem_alloc(sizeof(WavData), __FILE__, __LINE__));
  wav->sample_rate = h.sample_rate;
  wav->bits_per_sample = bits_per_sample;
  wav->channels = h.channels;
  wav->size = data_size;
  wav->data = static_cast<uint8_t*>(mem_alloc(data_size, __FILE__, __LINE__));
  bytes_read(&in, wav->data, data_size);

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
