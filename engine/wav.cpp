// WAV reader: the canonical 44-byte-header layout only.
#include "engine/wav.h"

#include <cstring>

#include "engine/memory.h"
#include "engine/utils.h"

namespace {

// Chunk identifiers as read little-endian from disk: the four characters in natural order.
constexpr uint32_t kRiffId = 0x46464952;  // "RIFF"
constexpr uint32_t kWaveId = 0x45564157;  // "WAVE"
constexpr uint32_t kFmtId = 0x20746D66;   // "fmt "
constexpr uint32_t kDataId = 0x61746164;  // "data"

// A fatal error unwinds through here when a test or fuzz harness makes fatal errors throw, so
// the open file and the half-read data are released on the way out; on the normal path the
// process ends and these never run.
struct OpenFile {
  FileHandle file;
  ~OpenFile() {
    if (file) file_close(file);
  }
};

struct PendingData {
  uint8_t* data;
  ~PendingData() { mem_free(data); }
};

}  // namespace

WavData* wav_load(const char* path) {
  OpenFile in{file_open(path)};

  if (file_read_uint32(in.file) != kRiffId) LOG_ERROR("Bad file type");
  file_read_uint32(in.file);  // RIFF chunk size: not needed, the data chunk says how much
  if (file_read_uint32(in.file) != kWaveId) LOG_ERROR("Bad wave id");

  if (file_read_uint32(in.file) != kFmtId) LOG_ERROR("Not format chunk");
  file_read_uint32(in.file);  // format chunk size: taken to be 16
  file_read_uint16(in.file);  // format tag: not examined
  const uint32_t channels = file_read_uint16(in.file);
  const uint32_t sample_rate = file_read_uint32(in.file);
  file_read_uint32(in.file);  // bytes per second
  file_read_uint16(in.file);  // block alignment
  const uint32_t bits_per_sample = file_read_uint16(in.file);

  if (file_read_uint32(in.file) != kDataId) LOG_ERROR("Bad data id");
  const uint32_t size = file_read_uint32(in.file);

  // A header may claim up to 4 GiB; refuse before allocating rather than after, so a damaged
  // or hostile file cannot make the reader grab memory the file could never fill.
  const uint32_t position = 44;
  const uint32_t file_bytes = file_size(in.file);
  if (file_bytes < position || size > file_bytes - position) {
    LOG_ERROR("File reading error. Unexpected EOF?");
  }

  PendingData pending{static_cast<uint8_t*>(mem_alloc(size, __FILE__, __LINE__))};
  file_read(in.file, pending.data, size);

  WavData* wav = static_cast<WavData*>(mem_alloc(sizeof(WavData), __FILE__, __LINE__));
  wav->sample_rate = sample_rate;
  wav->bits_per_sample = bits_per_sample;
  wav->channels = channels;
  wav->size = size;
  wav->data = pending.data;
  pending.data = nullptr;

  // Files store 16-bit samples little-endian; only a big-endian host has to turn them round.
  if (bits_per_sample == 16 && endian_swap2(1) != 1) {
    for (uint32_t i = 0; i + 1 < size; i += 2) {
      uint16_t sample;
      std::memcpy(&sample, wav->data + i, 2);
      sample = endian_swap2(sample);
      std::memcpy(wav->data + i, &sample, 2);
    }
  }
  return wav;  // the file is closed by `in`
}

void wav_free(WavData* wav) {
  mem_free(wav->data);
  wav->data = nullptr;
  mem_free(wav);
}
