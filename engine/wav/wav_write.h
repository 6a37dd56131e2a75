// The WAV writer that the tools and the tests share, beside the engine's reader: canonical files
// (a 16-byte "fmt " chunk and the "data" chunk right behind it, a 44-byte header), and the pieces
// they are made of, so that a test can build an uncommon or damaged layout from the same parts.
// Not part of the installed engine, which only reads WAV: it is linked from the static library
// quarn_formats.
//
//   std::string wav = wav_encode({WAV_TAG_PCM, 2, 8000, 16}, samples);  // samples as stored
//   std::string beat = wav_encode_pcm16(1, 44100, pcm.data(), pcm.size());  // host order
//
// The writer makes bytes; putting them into a file, and what to say when that fails, is the
// caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

// The format tags a "fmt " chunk names its encoding by.
constexpr uint16_t WAV_TAG_PCM = 0x0001;
constexpr uint16_t WAV_TAG_EXTENSIBLE = 0xFFFE;

// What a "fmt " chunk says about the samples.
struct WavFormat {
  uint16_t tag = WAV_TAG_PCM;
  uint16_t channels = 1;
  uint32_t sample_rate = 22050;
  uint16_t bits_per_sample = 16;
};

// One RIFF chunk: its id (four characters), the body's size, the body, and the pad byte that
// follows a body of odd size.
std::string wav_chunk(const std::string& id, const std::string& body);
// The 16-byte body of a "fmt " chunk; block alignment and byte rate follow from the format.
std::string wav_format_body(const WavFormat& format);
// "RIFF", the size of what follows, "WAVE" and the chunks as given, in order.
std::string wav_riff(const std::vector<std::string>& chunks);
// A canonical file holding `samples` as given (the bytes of the data chunk, in the file's
// little-endian order). An odd number of bytes ends the file without a pad byte.
std::string wav_encode(const WavFormat& format, const std::string& samples);
// A canonical file of 16-bit integer PCM from `count` samples in host order (channels
// interleaved), stored little-endian whatever the host.
std::string wav_encode_pcm16(uint16_t channels, uint32_t sample_rate, const int16_t* samples,
                             size_t count);

}  // namespace quarn
