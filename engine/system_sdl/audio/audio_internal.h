// The audio room of system_sdl: what the sound pool (sound.cpp) and the music streams
// (sound_ogg.cpp) share: the rates OpenAL takes, and the checks an Ogg Vorbis file passes before
// the decoder sees it (ogg_pages.cpp, ogg_headers.cpp). It calls no other room. Not part of the
// public interface: only engine/system_sdl/audio/ (and the tests and fuzz harnesses) use it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <quarn/system_sdl.h>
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

// The modes of a stream's setup header: an audio packet names its mode in the bits after its
// type bit (as many as `count - 1` needs), and a mode's packets are long blocks or short ones.
struct OggModes {
  uint32_t count;
  bool long_block[64];
};

// Reads the three header packets of an Ogg Vorbis stream (identification, comment, setup) page by
// page, the way the decoder will, and refuses what the decoder would trust and fail on: lengths
// and counts that claim more bytes than their packet holds, a setup header that runs past the end
// of its packet, and tables whose allocation would overflow the decoder's sizes. Never fatal: on
// refusal returns false and fills *why. Files the decoder would refuse on its own may pass.
bool _ogg_headers_sound(const uint8_t* bytes, size_t size, Refusal* why);
// The same for the next `size` bytes of an open file, from its current position; reads only as
// far as the end of the setup header. When they pass, *modes (if not null) holds the setup
// header's modes.
bool _ogg_stream_headers_sound(FILE* file, size_t size, Refusal* why, OggModes* modes = nullptr);

// Part of what the decoder reads of a link with damaged pages: bytes of the file, or bytes the
// page walk made (the header of a page it kept only part of).
struct OggPiece {
  uint32_t offset;  // in the file, or in the link's `made` bytes
  uint32_t length;
  bool made;
};

// One logical stream of an Ogg file. A chained file holds several, one after another (as
// `cat a.ogg b.ogg` makes it); each is decoded on its own. `length` counts the bytes from its
// first page to the end of its last page that holds data: empty pages behind it (one may carry
// the end-of-stream flag) are left out.
//
// A link with pages whose checksum fails is decoded from its pieces instead, which spell the
// link as if those pages had never been written: a damaged page is left out, and so are the
// packets it would have completed (cut from the end of the pages before it) and the rest of a
// packet it began (cut from the start of the pages after it). Pages cut that way get a header of
// their own with fewer segments; its checksum field is zero, as no decoder reads it.
//
// A long block's packet also says whether the blocks before and after it are long or short. This
// decoder shapes its windows and counts its samples by those flags, while the reference decoder
// goes by the blocks it actually puts next to each other; across a hole the flags name lost
// packets. So the packets on either side of each hole are read with their flags set to name the
// blocks that now neighbour them (a block with none after it as followed by a long one: it then
// ends at its centre, where the reference decoder ends it): `patches`, made by _ogg_seams once the
// link's modes are known.
struct OggPatch {
  uint32_t at;  // in the pieces
  uint8_t value;
};
struct OggLink {
  uint32_t offset;
  uint32_t length;
  OggPiece* pieces;  // tracked, piece_count of them; null for a link without damage
  uint32_t piece_count;
  uint8_t* made;           // tracked: the headers the pieces refer to
  uint32_t pieces_length;  // the pieces' bytes in all
  uint32_t* holes;         // tracked: where in the pieces pages were left out, ascending
  uint32_t hole_count;
  OggPatch* patches;  // tracked, patch_count of them
  uint32_t patch_count;
  bool seams_made;  // _ogg_seams has made the patches
};

// What the page walk found: the links in file order, and the damaged pages it left out.
struct OggLayout {
  OggLink* links;  // tracked, link_count >= 1 of them
  uint32_t link_count;
  SoundOggDamage* damage;  // tracked, damage_count of them, or null
  uint32_t damage_count;
};

// Reads every page of an Ogg file once, whole, before a decoder sees any of it. A page whose
// checksum fails is left out and listed (see OggLink), unless it holds part of a link's three
// header packets, is the file's first page, or leaves a link without a whole audio packet: those
// are refused, as are a page that is not whole when more pages follow it, pages of several
// streams interleaved, pages after a stream's last page, a page with data behind an empty one in
// the same stream, and files past 2^31 - 1 bytes. A page that is refused right after a damaged
// one is refused as that damaged page (a damaged page may have been a link's first, or its
// length may be wrong). Bytes after the last whole page that hold no further page are left
// alone (a cut-off page, a tag). On success fills *layout (release with _ogg_layout_free), a new
// link at each beginning-of-stream page. Never fatal: on refusal returns false, leaves *layout
// empty and fills *why.
bool _ogg_links(const uint8_t* bytes, size_t size, OggLayout* layout, Refusal* why);
// The same for an open file, read from its start; its position is left anywhere.
bool _ogg_file_links(FILE* file, OggLayout* layout, Refusal* why);
// Releases what a layout holds and empties it.
void _ogg_layout_free(OggLayout* layout);
// Makes the patches of a link with holes (see OggLink) from its pieces, read through `pieces`
// (a stream over them, left anywhere), and the modes of its setup header. False when memory is
// short.
bool _ogg_seams(FILE* pieces, OggLink* link, const OggModes& modes);
// Ogg's page checksum (CRC-32, polynomial 0x04C11DB7, no reflection) of `size` more bytes,
// going on from `crc` (0 for a page's first byte; the page's own checksum field counts as zero).
uint32_t _ogg_crc(uint32_t crc, const uint8_t* bytes, size_t size);

}  // namespace system_sdl_internal

}  // namespace quarn
