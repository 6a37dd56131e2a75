// What the sound sources of system_sdl share: the rates OpenAL takes, and the checks an Ogg
// Vorbis file passes before the decoder sees it. Not part of the public interface: only
// engine/system_sdl/*.cpp (and the tests and fuzz harnesses) use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/utils.h>

namespace system_sdl_internal {

// A sample rate OpenAL takes for a buffer: 1 to 2^31 - 1.
bool _rate_playable(uint32_t rate);

// Reads the three header packets of an Ogg Vorbis stream (identification, comment, setup) page by
// page, the way the decoder will, and refuses what the decoder would trust and fail on: lengths
// and counts that claim more bytes than their packet holds, a setup header that runs past the end
// of its packet, and tables whose allocation would overflow the decoder's sizes. Never fatal: on
// refusal returns false and fills *why. Files the decoder would refuse on its own may pass.
bool _ogg_headers_sound(const uint8_t* bytes, size_t size, Refusal* why);
// The same for a file on disk; reads only as far as the end of the setup header.
bool _ogg_file_headers_sound(const char* path, Refusal* why);

}  // namespace system_sdl_internal
