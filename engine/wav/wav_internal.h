// The WAV reader's chunk walk on its own, without the copy of the samples that wav_parse hands
// out. Not part of the public interface: besides wav.cpp only the tests and the tools that read
// sound captures back (which may be files of any length, or left unfinished) use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/utils.h>

namespace quarn {

namespace wav_internal {

// Where a WAV file's integer PCM samples lie in its bytes, and what they are.
struct WavLayout {
  uint16_t channels;
  uint32_t sample_rate;
  uint16_t bits_per_sample;
  size_t data_offset;  // of the first sample byte
  uint32_t data_size;  // bytes of samples, as little-endian as the file holds them
};

// How the walk takes a data chunk whose size does not fit the bytes present.
enum WavDataEnd : uint32_t {
  // Past the end is a file cut short: refused, as wav_parse refuses it.
  WAV_DATA_AS_STATED,
  // A size of 0 or past the end runs to the end of the bytes. A writer that streams (OpenAL
  // Soft's WAV output among them) writes placeholder sizes first and the real ones when it is
  // closed; a file whose writer was stopped before that still holds every sample it wrote.
  WAV_DATA_TO_END,
};

// The walk of wav_parse: the same files accepted, the same refusals with the same reasons, except
// for the data chunk's size under WAV_DATA_TO_END. Never fatal; nothing is allocated.
bool _read_layout(const uint8_t* bytes, size_t size, WavDataEnd data_end, WavLayout* layout,
                  Refusal* why);

}  // namespace wav_internal

}  // namespace quarn
