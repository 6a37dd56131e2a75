// libFuzzer harness for the Ogg Vorbis path the sound pool takes with a music file: open the
// bytes with the checks of sound_load_stream (pages and their checksums, links of a chained file,
// headers, channels, rate), then decode buffers through the stream refill, past the end and round
// again. Refused input must come with a reason; the damaged pages skipped must be listed in file
// order, each inside the input.
//
// Mutated bytes almost never keep their page's checksum, so nearly every input has damaged pages:
// as it stands it goes through the skipping of damaged pages (and the pieces the decoder then
// reads). So that the pages, the headers and the decoder behind them are fuzzed as well, an input
// with a damaged page is opened a second time with its checksums made right.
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

// Whether the input has a damaged page: one was skipped, or refused.
bool _open_and_decode(const uint8_t* data, size_t size) {
  int channels = 0;
  Refusal why{};
  SoundOgg* ogg = sound_ogg_open_memory(data, size, &channels, &why);
  if (!ogg) {
    if (why.kind == REFUSAL_NONE || std::strlen(why.text) == 0) std::abort();
    return std::strstr(why.text, "fails its checksum") != nullptr;
  }
  if (channels < 1 || channels > 2 || sound_ogg_sample_rate(ogg) == 0) std::abort();
  uint32_t damaged = 0;
  const SoundOggDamage* damage = sound_ogg_damage(ogg, &damaged);
  for (uint32_t i = 0; i < damaged; ++i) {
    if (damage[i].byte >= size ||
        (i > 0 && (damage[i].page <= damage[i - 1].page || damage[i].byte <= damage[i - 1].byte))) {
      std::abort();
    }
  }
  static int16_t buffer[SOUND_STREAM_BUFFER_VALUES];
  for (int piece = 0; piece < kPieces; ++piece) {
    const uint32_t frames = sound_ogg_decode_piece(ogg, buffer);
    if (frames * static_cast<uint32_t>(channels) > SOUND_STREAM_BUFFER_VALUES) std::abort();
  }
  sound_ogg_close(ogg);
  return damaged > 0;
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
  if (!_open_and_decode(data, size)) return 0;
  std::vector<uint8_t> repaired(data, data + size);
  _repair_checksums(&repaired);
  // Every page that was checked is right now: none can be damaged any more.
  if (_open_and_decode(repaired.data(), repaired.size())) std::abort();
  return 0;
}
