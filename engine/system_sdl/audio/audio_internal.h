// The audio room of system_sdl: what the sound pool (sound.cpp) and the music streams
// (sound_ogg.cpp) share: the rates OpenAL takes, and the checks an Ogg Vorbis file passes before
// the decoder sees it (ogg_pages.cpp, ogg_headers.cpp). It calls no other room. Not part of the
// public interface: only engine/system_sdl/audio/ (and the tests and fuzz harnesses) use it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <quarn/utils.h>

namespace quarn {

namespace system_sdl_internal {

// A sample rate OpenAL takes for a buffer: 1 to 2^31 - 1. OpenAL takes a rate as a positive int:
// 0 and anything from 2^31 up are refused at upload, and would only surface later, blamed on
// another sound. Defined here, as both the sample loader and the streams ask it.
inline bool _rate_playable(uint32_t rate) {
  return rate >= 1 && rate <= static_cast<uint32_t>(INT_MAX);
}

// Where the checks read an Ogg file from: a block of memory, or an open file from its position
// then; either way at most `size` bytes, front to back. `pos` counts the bytes read.
struct OggSource {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
  FILE* file;
};
// Reads the next `count` bytes; false, reading nothing that counts, if fewer are left.
bool _ogg_read(OggSource* source, uint8_t* out, size_t count);

// Reads the three header packets of an Ogg Vorbis stream (identification, comment, setup) page by
// page, the way the decoder will, and refuses what the decoder would trust and fail on: lengths
// and counts that claim more bytes than their packet holds, a setup header that runs past the end
// of its packet, and tables whose allocation would overflow the decoder's sizes. Never fatal: on
// refusal returns false and fills *why. Files the decoder would refuse on its own may pass.
bool _ogg_headers_sound(const uint8_t* bytes, size_t size, Refusal* why);
// The same for the next `size` bytes of an open file, from its current position; reads only as
// far as the end of the setup header.
bool _ogg_stream_headers_sound(FILE* file, size_t size, Refusal* why);

// One logical stream of an Ogg file. A chained file holds several, one after another (as
// `cat a.ogg b.ogg` makes it); each is decoded on its own. `length` counts the bytes from its
// first page to the end of its last page that holds data: empty pages behind it (one may carry
// the end-of-stream flag) are left out.
struct OggLink {
  uint32_t offset;
  uint32_t length;
};

// Reads every page of an Ogg file once, whole, before a decoder sees any of it, and refuses a
// page whose checksum fails, a page that is not whole when more pages follow it, pages of
// several streams interleaved, pages after a stream's last page, a page with data behind an
// empty one in the same stream, and files past 2^31 - 1 bytes. Bytes after the last whole page
// that hold no further page are left alone (a cut-off page, a tag). On success *links is a
// tracked array (mem_free) of *count >= 1 links in file order, a new one at each
// beginning-of-stream page. Never fatal: on refusal returns false and fills *why.
bool _ogg_links(const uint8_t* bytes, size_t size, OggLink** links, uint32_t* count,
                Refusal* why);
// The same for an open file, read from its start; its position is left anywhere.
bool _ogg_file_links(FILE* file, OggLink** links, uint32_t* count, Refusal* why);
// Ogg's page checksum (CRC-32, polynomial 0x04C11DB7, no reflection) of `size` more bytes,
// going on from `crc` (0 for a page's first byte; the page's own checksum field counts as zero).
uint32_t _ogg_crc(uint32_t crc, const uint8_t* bytes, size_t size);

}  // namespace system_sdl_internal

}  // namespace quarn
