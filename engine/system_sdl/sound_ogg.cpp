// The music streams' Ogg Vorbis files: opened through the checks that guard the decoder, then
// decoded one stream buffer at a time, round and round.
#include <climits>
#include <cstring>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "system_sdl/vorbis_internal.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

struct SoundOgg {
  stb_vorbis* decoder;
  int channels;  // 1 or 2
  uint32_t sample_rate;
};

namespace {

using system_sdl_internal::_rate_playable;

SoundOgg* _ogg_checked(stb_vorbis* decoder, int* channels, Refusal* why) {
  *channels = 0;
  if (!decoder) {
    refusal_set(why, REFUSAL_MALFORMED, "not an Ogg Vorbis file");
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  *channels = info.channels;
  // The buffers only come in mono and stereo; more channels would play as garbled stereo.
  if (info.channels < 1 || info.channels > 2) {
    stb_vorbis_close(decoder);
    refusal_set(why, REFUSAL_CHANNELS, "unsupported channel count %d", info.channels);
    if (why) why->value = static_cast<uint32_t>(info.channels);
    return nullptr;
  }
  if (!_rate_playable(info.sample_rate)) {
    stb_vorbis_close(decoder);
    refusal_set(why, REFUSAL_SAMPLE_RATE, "unsupported sample rate %u", info.sample_rate);
    if (why) why->value = info.sample_rate;
    return nullptr;
  }
  SoundOgg* ogg = static_cast<SoundOgg*>(mem_alloc(sizeof(SoundOgg), __FILE__, __LINE__));
  ogg->decoder = decoder;
  ogg->channels = info.channels;
  ogg->sample_rate = info.sample_rate;
  return ogg;
}

}  // namespace

SoundOgg* sound_ogg_open_file(const char* path, int* channels, Refusal* why) {
  int error = 0;
  // The decoder trusts the header packets' lengths and sizes: they are checked first.
  *channels = 0;
  if (!system_sdl_internal::_ogg_file_headers_sound(path, why)) return nullptr;
  return _ogg_checked(stb_vorbis_open_filename(path, &error, nullptr), channels, why);
}

SoundOgg* sound_ogg_open_memory(const uint8_t* bytes, size_t size, int* channels, Refusal* why) {
  int error = 0;
  stb_vorbis* decoder = nullptr;
  *channels = 0;
  // stb_vorbis counts the input in an int.
  if (size <= static_cast<size_t>(INT_MAX)) {
    if (!system_sdl_internal::_ogg_headers_sound(bytes, size, why)) return nullptr;
    decoder = stb_vorbis_open_memory(bytes, static_cast<int>(size), &error, nullptr);
  }
  return _ogg_checked(decoder, channels, why);
}

uint32_t sound_ogg_sample_rate(const SoundOgg* ogg) { return ogg->sample_rate; }

uint32_t sound_ogg_decode_piece(SoundOgg* ogg, int16_t* buffer) {
  const int channels = ogg->channels;
  const int frames = stb_vorbis_get_samples_short_interleaved(ogg->decoder, channels, buffer,
                                                              SOUND_STREAM_BUFFER_VALUES);
  const int full = SOUND_STREAM_BUFFER_VALUES / channels;
  if (frames < full) {
    stb_vorbis_seek_start(ogg->decoder);
    const uint32_t used_values = static_cast<uint32_t>(frames * channels);
    std::memset(buffer + used_values, 0,
                (SOUND_STREAM_BUFFER_VALUES - used_values) * sizeof(int16_t));
  }
  return static_cast<uint32_t>(frames);
}

void sound_ogg_close(SoundOgg* ogg) {
  if (!ogg) return;
  stb_vorbis_close(ogg->decoder);
  mem_free(ogg);
}
