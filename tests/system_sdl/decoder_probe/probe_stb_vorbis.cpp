// stb_vorbis as the engine includes it (the same packaged source), on the probe's heap and
// without the engine's checks. The C library's headers it uses come first, so that the macros
// below rename the decoder's own calls and not the library's declarations.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "probe.h"

#define malloc(size) probe::heap_alloc(size)
#define realloc(block, size) probe::heap_realloc((block), (size))
#define free(block) probe::heap_free(block)
#include <stb_vorbis.h>
#undef malloc
#undef realloc
#undef free

namespace probe {

std::string vorbis_decode(const std::string& bytes) {
  int error = 0;
  stb_vorbis* decoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &error, nullptr);
  if (!decoder) return "refused: error " + std::to_string(error);
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  std::string samples;
  short buffer[4096];
  for (;;) {
    const int frames =
        stb_vorbis_get_samples_short_interleaved(decoder, info.channels, buffer, 4096);
    if (frames <= 0) break;
    samples.append(reinterpret_cast<const char*>(buffer),
                   sizeof(short) * static_cast<size_t>(frames * info.channels));
  }
  stb_vorbis_close(decoder);
  const size_t frames = samples.size() / sizeof(short) / static_cast<size_t>(info.channels);
  return "decoded " + std::to_string(info.channels) + " channels " +
         std::to_string(info.sample_rate) + " Hz " + std::to_string(frames) + " frames " +
         digest(samples.data(), samples.size());
}

}  // namespace probe
