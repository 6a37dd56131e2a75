// The Ogg Vorbis decoder used by the music streams, compiled once here; every other source sees
// only its declarations (STB_VORBIS_HEADER_ONLY). It is stb_vorbis 1.22, from libstb-dev
// 0.0~git20220908.8b5f1f3+ds-1, whose fault guarded here (its allocations zero-filled, below) is
// shown on the bare decoder by DecoderFaults.VorbisGlue (tests/system_sdl/decoder_faults_test.cpp);
// when that case fails, the packaged decoder has mended it and the zero-fill can go.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
// The decoder's setup allocations are zero-filled: when one fails part-way through a list (a
// comment count a bad file makes huge), its clean-up frees every entry of that list, and the
// entries it never reached must be null rather than whatever the heap held.
#include <stdlib.h>
#define malloc(size) calloc(1, (size))
#include <stb_vorbis.h>
#undef malloc

namespace quarn {
#pragma GCC diagnostic pop

}  // namespace quarn
