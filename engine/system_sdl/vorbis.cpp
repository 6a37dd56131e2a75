// The Ogg Vorbis decoder used by the music streams, compiled once here; every other source sees
// only its declarations (STB_VORBIS_HEADER_ONLY).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
