// libFuzzer harness for the Ogg Vorbis path the sound pool takes with a music file: open the
// bytes with the checks of sound_load_stream (pages and their checksums, links of a chained file,
// headers, channels, rate), then decode buffers through the stream refill, past the end and round
// again. Refused input must come with a reason.
//
// Mutated bytes almost never keep their page's checksum, so nearly every input would stop at the
// checksum check. An input refused there is opened a second time with its checksums made right,
// so the pages, the headers and the decoder behind them are fuzzed as well.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <quarn/system_sdl.h>
#include "system_sdl/audio/audio_internal.h"

using namespace quarn;

namespace {

// Pieces decoded of each opened input: a short file loops within them, a chained one moves from
// link to link.
constexpr int kPieces = 8;

void _open_and_decode(const uint8_t* data, size_t size, Refusal* why) {
  int channels = 0;
  SoundOgg* ogg = sound_ogg_open_memory(data, size, &channels, why);
  if (!ogg) {
    if (why->kind == REFUSAL_NONE || std::strlen(why->text) == 0) std::abort();
    return;
  }
  if (channels < 1 || channels > 2 || sound_ogg_sample_rate(ogg) == 0) std::abort();
  static int16_t buffer[SOUND_STREAM_BUFFER_VALUES];
  for (int piece = 0; piece < kPieces; ++piece) {
    const uint32_t frames = sound_ogg_decode_piece(ogg, buffer);
    if (frames * static_cast<uint32_t>(channels) > SOUND_STREAM_BUFFER_VALUES) std::abort();
  }
  sound_ogg_close(ogg);
}

// Writes the right checksum into every page that lies whole in the bytes, walking from page to
// page as long as they follow one another.
void _repair_checksums(std::vector<uint8_t>* bytes) {
  size_t at = 0;
  while (bytes->size() - at >= 27 && std::memcmp(bytes->data() + at, "OggS", 4) == 0) {
    uint8_t* page = bytes->data() + at;
    const size_t segments = page[26];
    if (bytes->size() - at < 27 + segments) return;
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += page[27 + i];
    if (bytes->size() - at < length) return;
    std::memset(page + 22, 0, 4);
    const uint32_t crc = system_sdl_internal::_ogg_crc(0, page, length);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Refusal why{};
  _open_and_decode(data, size, &why);
  if (std::strstr(why.text, "fails its checksum") == nullptr) return 0;
  std::vector<uint8_t> repaired(data, data + size);
  _repair_checksums(&repaired);
  Refusal again{};
  _open_and_decode(repaired.data(), repaired.size(), &again);
  // Every page that was checked is right now: no checksum can fail any more.
  if (std::strstr(again.text, "fails its checksum") != nullptr) std::abort();
  return 0;
}
