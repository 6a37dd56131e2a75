// libFuzzer harness for the Ogg Vorbis path the sound pool takes with a music file: open the
// bytes with the checks of sound_load_stream (channels, rate), then decode a few buffers through
// the stream refill, past the end and round again. Refused input must come with a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <quarn/system_sdl.h>

extern "C" void stb_vorbis_close(stb_vorbis* f);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int channels = 0;
  Refusal why{};
  stb_vorbis* decoder = sound_ogg_open_memory(data, size, &channels, &why);
  if (!decoder) {
    if (why.kind == REFUSAL_NONE || std::strlen(why.text) == 0) std::abort();
    return 0;
  }
  if (channels < 1 || channels > 2) std::abort();
  static int16_t buffer[SOUND_STREAM_BUFFER_VALUES];
  for (int piece = 0; piece < 6; ++piece) {
    const uint32_t frames = sound_ogg_decode_piece(decoder, channels, buffer);
    if (frames * static_cast<uint32_t>(channels) > SOUND_STREAM_BUFFER_VALUES) std::abort();
  }
  stb_vorbis_close(decoder);
  return 0;
}
