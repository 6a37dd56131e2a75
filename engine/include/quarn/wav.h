// wav — reads an uncompressed RIFF/WAVE file into memory, for upload into a sound buffer.
//
//   WavData* wav = wav_load("zarnel_assets/beat.wav");
//   upload(wav->data, wav->size, wav->channels, wav->bits_per_sample, wav->sample_rate);
//   wav_free(wav);
//
// Only the canonical layout is read: "RIFF", "WAVE", a 16-byte "fmt " chunk and the "data"
// chunk right behind it; other chunks are not skipped and the format tag is not looked at.
// Ownership: the record and its sample data are tracked allocations (<quarn/memory.h>) owned by
// the caller and released together with wav_free. Failure: wav_parse returns null and a reason;
// for wav_load a file that is missing, short or not in that layout is a fatal error (the reason
// logged, process ended), so wav_load never returns null.
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/utils.h>

struct WavData {
  uint32_t sample_rate;      // frames per second
  uint32_t bits_per_sample;  // 8 (unsigned samples) or 16 (signed), as stored; others allowed
  uint32_t channels;         // interleaved in `data`
  uint32_t size;             // bytes of sample data
  uint8_t* data;             // `size` bytes; 16-bit samples in host byte order
};

// Reads a whole WAV file held in memory. Null when it is short or not in the layout above;
// `why` (may be null) then names the fault: "Bad file type", "Bad wave id", "Not format
// chunk", "Bad data id" or "File reading error. Unexpected EOF?". Never fatal.
WavData* wav_parse(const uint8_t* bytes, size_t size, Refusal* why);
// Reads the whole file through wav_parse; every failure is fatal with the reason as its line.
WavData* wav_load(const char* path);
// Releases the sample data and the record.
void wav_free(WavData* wav);
