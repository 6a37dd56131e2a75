// libFuzzer harness for the Ogg Vorbis path the sound pool takes with a music file: open the
// bytes with the checks of sound_load_stream (channels, rate), then decode a few buffers through
// the stream refill, past the end and round again. Refused input must come with a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <quarn/system_sdl.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int channels = 0;
  Refusal why{};
  SoundOgg* ogg = sound_ogg_open_memory(data, size, &channels, &why);
  if (!ogg) {
    if (why.kind == REFUSAL_NONE || std::strlen(why.text) == 0) std::abort();
    return 0;
  }
  if (channels < 1 || channels > 2) std::abort();
  static int16_t buffer[SOUND_STREAM_BUFFER_VALUES];
  for (int piece = 0; piece < 6; ++piece) {
    const uint32_t frames = sound_ogg_decode_piece(ogg, buffer);
    if (frames * static_cast<uint32_t>(channels) > SOUND_STREAM_BUFFER_VALUES) std::abort();
  }
  sound_ogg_close(ogg);
  return 0;
}
