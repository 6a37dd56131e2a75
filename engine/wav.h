// wav — reads an uncompressed RIFF/WAVE file into memory, for upload into a sound buffer.
//
//   WavData* wav = wav_load("zarnel_assets/beat.wav");
//   upload(wav->data, wav->size, wav->channels, wav->bits_per_sample, wav->sample_rate);
//   wav_free(wav);
//
// Only the canonical layout is read: "RIFF", "WAVE", a 16-byte "fmt " chunk and the "data"
// chunk right behind it; other chunks are not skipped and the format tag is not looked at.
// Ownership: the record and its sample data are tracked allocations (engine/memory.h) owned by
// the caller and released together with wav_free. Failure: a file that is missing, short or
// not in that layout is a fatal error (logged, process ends); wav_load never returns null.
#pragma once

#include <cstdint>

struct WavData {
  uint32_t sample_rate;      // frames per second
  uint32_t bits_per_sample;  // 8 (unsigned samples) or 16 (signed), as stored; others allowed
  uint32_t channels;         // interleaved in `data`
  uint32_t size;             // bytes of sample data
  uint8_t* data;             // `size` bytes; 16-bit samples in host byte order
};

// Reads the whole file; every failure is fatal.
WavData* wav_load(const char* path);
// Releases the sample data and the record.
void wav_free(WavData* wav);
