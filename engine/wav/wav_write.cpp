// The WAV writer shared by the tools and the tests (quarn_formats; not in the engine library).
#include "wav/wav_write.h"

namespace quarn {

namespace {

// Shifts pick the bytes low first, so host byte order never matters; bits above the low 16 are
// dropped.
void _put16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void _put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A chunk header and body without the pad byte: the canonical layout never pads its data.
std::string _chunk_unpadded(const std::string& id, const std::string& body) {
  std::string out = id;
  _put32(&out, static_cast<uint32_t>(body.size()));
  return out + body;
}

}  // namespace

std::string wav_chunk(const std::string& id, const std::string& body) {
  std::string out = _chunk_unpadded(id, body);
  // The pad comes after the size was written and is not counted in it: a 3-byte body states 3 but
  // takes 12 bytes.
  if (body.size() % 2 == 1) out.push_back('\0');
  return out;
}

std::string wav_format_body(const WavFormat& f) {
  // Bits round up to whole bytes per sample: 12-bit stereo gives 2 * (19 / 8) = 4.
  const uint32_t block = f.channels * ((f.bits_per_sample + 7u) / 8u);
  std::string out;
  _put16(&out, f.tag);
  _put16(&out, f.channels);
  _put32(&out, f.sample_rate);
  _put32(&out, f.sample_rate * block);
  _put16(&out, block);
  _put16(&out, f.bits_per_sample);
  return out;
}

std::string wav_riff(const std::vector<std::string>& chunks) {
  // Starting the body with the form type makes the RIFF size count those 4 bytes; a canonical file
  // states 36 plus its sample bytes.
  std::string body = "WAVE";
  for (const std::string& c : chunks) body += c;
  std::string out = "RIFF";
  _put32(&out, static_cast<uint32_t>(body.size()));
  return out + body;
}

std::string wav_encode(const WavFormat& format, const std::string& samples) {
  return wav_riff({wav_chunk("fmt ", wav_format_body(format)), _chunk_unpadded("data", samples)});
}

std::string wav_encode_pcm16(uint16_t channels, uint32_t sample_rate, const int16_t* samples,
                             size_t count) {
  std::string data;
  data.reserve(count * 2);
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (size_t i = 0; i < count; ++i) _put16(&data, static_cast<uint16_t>(samples[i]));
  return wav_encode({WAV_TAG_PCM, channels, sample_rate, 16}, data);
}

}  // namespace quarn
