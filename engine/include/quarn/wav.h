/// @defgroup wav wav
/// @brief Reads a RIFF/WAVE file of integer PCM samples into memory, for upload into a sound
/// buffer.
///
/// @code
/// WavData* wav = wav_load("zarnel_assets/beat.wav");
/// upload(wav->data, wav->size, wav->channels, wav->bits_per_sample, wav->sample_rate);
/// wav_free(wav);
/// @endcode
///
/// The file is read chunk by chunk: the "fmt " chunk (plain PCM, 16 bytes or longer, or the
/// extensible form with the PCM sub-format) and the "data" chunk, in either order, wherever they
/// stand; other chunks are skipped with their pad byte, and nothing after the data is read once
/// the format is known. Compressed and floating-point encodings and 64-bit containers are refused
/// with a reason that names them.
/// Ownership: the record and its sample data are tracked allocations (<quarn/memory.h>) owned by
/// the caller and released together with wav_free. Failure: wav_parse returns null and a reason;
/// for wav_load a file that is missing, cut short or refused is a fatal error (the reason logged,
/// process ended), so wav_load never returns null.
/// @{
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/utils.h>

/// @}

namespace quarn {

/// @addtogroup wav
/// @{

/// A WAV file's format and samples, as wav_parse and wav_load hand them out; release with
/// wav_free.
struct WavData {
  uint32_t sample_rate;      ///< frames per second
  uint32_t bits_per_sample;  ///< 8 (unsigned samples) or 16 (signed), as stored; others allowed
  uint32_t channels;         ///< interleaved in `data`
  uint32_t size;             ///< bytes of sample data
  uint8_t* data;             ///< `size` bytes; 16-bit samples in host byte order
};

/// Reads a whole WAV file held in memory. Null when it is refused; `why` (may be null) then says
/// why. The layout: "Bad file type" (no "RIFF"), "Bad wave id" (no "WAVE"), "Not format chunk"
/// (no "fmt " chunk), "Bad data id" (no "data" chunk), "File reading error. Unexpected EOF?" (a
/// chunk, the data's included, claims more bytes than follow, or the file ends before the RIFF
/// size says), "More than one format chunk", "More than one data chunk" (two before the format:
/// ambiguous), and a format chunk too short for its form (REFUSAL_MALFORMED). An encoding other
/// than integer PCM and an RF64/BW64 container are REFUSAL_UNSUPPORTED, the text naming them.
/// Bit depth, channel count and rate are not judged here. Never fatal.
WavData* wav_parse(const uint8_t* bytes, size_t size, Refusal* why);
/// Reads the whole file through wav_parse; every failure is fatal with the reason as its line.
WavData* wav_load(const char* path);
/// Releases the sample data and the record.
void wav_free(WavData* wav);

/// @}
}  // namespace quarn
