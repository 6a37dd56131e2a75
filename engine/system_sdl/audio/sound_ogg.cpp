// The music streams' Ogg Vorbis files: opened through the checks that guard the decoder, then
// decoded one stream buffer at a time, link after link of a chained file, round and round.
//
// The decoder is given one link at a time and never a byte beyond it: from memory it is opened
// on the link's bytes alone; from a file, which it reads on its own, each packet is asked for
// only while it has not reached the link's end. So it never meets a second stream's pages, and
// never the empty pages a link may end with. A link with damaged pages is read through a stream
// of its own that serves the link's pieces (see OggLink) from the file or from memory, so the
// decoder never meets a damaged page either.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "system_sdl/audio/audio_internal.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace quarn {

using system_sdl_internal::OggLayout;
using system_sdl_internal::OggLink;
using system_sdl_internal::OggPatch;
using system_sdl_internal::OggPiece;

struct SoundOgg {
  const uint8_t* bytes;  // the file in memory, or null
  FILE* file;            // or the open file
  OggLink* links;        // layout.links, link_count of them
  uint32_t link_count;
  OggLayout layout;      // what the page walk found: the links and the damaged pages
  uint32_t link;        // the link being decoded
  stb_vorbis* first;    // the first link's decoder: open for good, each pass starts with it
  stb_vorbis* decoder;  // the current link's decoder (the first one, or one of its own)
  float** frame;        // the decoder's last frame, one array per channel
  int frame_length;     // frames in it
  int frame_used;       // frames of it already copied out
  int channels;         // 1 or 2
  uint32_t sample_rate;
};

namespace {

using system_sdl_internal::_rate_playable;

// A link with damaged pages as its decoder reads it: the link's pieces one after another.
struct PieceStream {
  const SoundOgg* ogg;
  const OggLink* link;
  uint64_t pos;
};

ssize_t _pieces_read(void* cookie, char* out, size_t size) {
  PieceStream* stream = static_cast<PieceStream*>(cookie);
  const OggLink& link = *stream->link;
  size_t done = 0;
  uint64_t start = 0;  // where piece i starts in the stream
  for (uint32_t i = 0; i < link.piece_count && done < size; ++i) {
    const OggPiece& piece = link.pieces[i];
    const uint64_t end = start + piece.length;
    if (stream->pos >= start && stream->pos < end) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(size - done, end - stream->pos));
      const uint64_t from = piece.offset + (stream->pos - start);
      if (piece.made) {
        std::memcpy(out + done, link.made + from, count);
      } else if (stream->ogg->bytes) {
        std::memcpy(out + done, stream->ogg->bytes + from, count);
      } else if (std::fseek(stream->ogg->file, static_cast<long>(from), SEEK_SET) != 0 ||
                 std::fread(out + done, 1, count, stream->ogg->file) != count) {
        return done > 0 ? static_cast<ssize_t>(done) : -1;
      }
      done += count;
      stream->pos += count;
    }
    start = end;
  }
  const uint64_t from = stream->pos - done;
  for (uint32_t i = 0; i < link.patch_count; ++i) {
    const OggPatch& patch = link.patches[i];
    if (patch.at >= from && patch.at < stream->pos)
      out[patch.at - from] = static_cast<char>(patch.value);
  }
  return static_cast<ssize_t>(done);
}

// The C libraries spell the offset type of a stream's seek differently (off64_t, off_t); it is
// taken from the slot this function fills.
template <typename Offset>
int _pieces_seek(void* cookie, Offset* offset, int whence) {
  PieceStream* stream = static_cast<PieceStream*>(cookie);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(stream->pos);
  if (whence == SEEK_END) base = stream->link->pieces_length;
  const int64_t target = base + static_cast<int64_t>(*offset);
  if (target < 0) return -1;
  stream->pos = static_cast<uint64_t>(target);
  *offset = static_cast<Offset>(target);
  return 0;
}

int _pieces_close(void* cookie) {
  mem_free(cookie);
  return 0;
}

// A read-only stream over the pieces of link `link`, at its start; null if none can be made.
FILE* _open_pieces(const SoundOgg* ogg, const OggLink& link) {
  PieceStream* stream =
      static_cast<PieceStream*>(mem_alloc(sizeof(PieceStream), __FILE__, __LINE__));
  *stream = PieceStream{ogg, &link, 0};
  cookie_io_functions_t functions{};
  functions.read = _pieces_read;
  functions.seek = _pieces_seek;
  functions.close = _pieces_close;
  FILE* file = fopencookie(stream, "rb", functions);
  if (!file) mem_free(stream);
  return file;
}

// The bytes the decoder of a link reads through a file: the link's own, or its pieces'.
uint32_t _read_length(const OggLink& link) {
  return link.pieces ? link.pieces_length : link.length;
}

// A decoder for link `index`, after the header check; null with the reason when either refuses.
stb_vorbis* _open_link(const SoundOgg* ogg, uint32_t index, Refusal* why) {
  OggLink& link = ogg->links[index];
  int error = 0;
  if (link.pieces) {
    // The decoder owns the stream and closes it with itself, also when it refuses to open.
    FILE* pieces = _open_pieces(ogg, link);
    if (!pieces) {
      refusal_set(why, REFUSAL_MALFORMED, "cannot read the file");
      return nullptr;
    }
    // The header check reads no packet a hole's patches change: they are made after it, and
    // the stream starts again without what it read ahead.
    system_sdl_internal::OggModes modes{};
    if (!system_sdl_internal::_ogg_stream_headers_sound(pieces, link.pieces_length, why,
                                                        &modes) ||
        (!link.seams_made && !system_sdl_internal::_ogg_seams(pieces, &link, modes)) ||
        std::fseek(pieces, 0, SEEK_SET) != 0) {
      if (why && why->kind == REFUSAL_NONE)
        refusal_set(why, REFUSAL_MALFORMED, "cannot read the file");
      std::fclose(pieces);
      return nullptr;
    }
    stb_vorbis* decoder =
        stb_vorbis_open_file_section(pieces, 1, &error, nullptr, link.pieces_length);
    if (!decoder) refusal_set(why, REFUSAL_MALFORMED, "not an Ogg Vorbis file");
    return decoder;
  }
  if (ogg->bytes) {
    if (!system_sdl_internal::_ogg_headers_sound(ogg->bytes + link.offset, link.length, why)) {
      return nullptr;
    }
    stb_vorbis* decoder = stb_vorbis_open_memory(ogg->bytes + link.offset,
                                                 static_cast<int>(link.length), &error, nullptr);
    if (!decoder) refusal_set(why, REFUSAL_MALFORMED, "not an Ogg Vorbis file");
    return decoder;
  }
  if (std::fseek(ogg->file, static_cast<long>(link.offset), SEEK_SET) != 0 ||
      !system_sdl_internal::_ogg_stream_headers_sound(ogg->file, link.length, why) ||
      std::fseek(ogg->file, static_cast<long>(link.offset), SEEK_SET) != 0) {
    if (why && why->kind == REFUSAL_NONE)
      refusal_set(why, REFUSAL_MALFORMED, "cannot read the file");
    return nullptr;
  }
  stb_vorbis* decoder = stb_vorbis_open_file_section(ogg->file, 0, &error, nullptr, link.length);
  if (!decoder) refusal_set(why, REFUSAL_MALFORMED, "not an Ogg Vorbis file");
  return decoder;
}

// Moves the decoding to link `index`: the first link's decoder starts over, any other link gets
// a decoder of its own in place of the previous one. False when that link cannot be opened
// (it could when the file was opened, so only a failing read gets here).
bool _enter_link(SoundOgg* ogg, uint32_t index) {
  if (ogg->decoder != ogg->first) stb_vorbis_close(ogg->decoder);
  ogg->decoder = ogg->first;
  ogg->link = 0;
  ogg->frame_length = 0;
  ogg->frame_used = 0;
  if (index == 0) {
    stb_vorbis_seek_start(ogg->first);
    return true;
  }
  stb_vorbis* decoder = _open_link(ogg, index, nullptr);
  if (!decoder) return false;
  ogg->decoder = decoder;
  ogg->link = index;
  return true;
}

// Decodes the next frame of the current link; false at the link's end.
bool _next_frame(SoundOgg* ogg) {
  const OggLink& link = ogg->links[ogg->link];
  for (;;) {
    const uint32_t before = stb_vorbis_get_file_offset(ogg->decoder);
    if ((ogg->file || link.pieces) && before >= _read_length(link)) return false;
    ogg->frame_used = 0;
    ogg->frame_length = stb_vorbis_get_frame_float(ogg->decoder, nullptr, &ogg->frame);
    if (ogg->frame_length > 0) return true;
    // A frame without samples is not the end when a packet was read for it: the decoder drops
    // the start of a stream's first long block that short ones follow a frame at a time (the
    // first packet after a damaged first audio page often is one).
    if (stb_vorbis_get_file_offset(ogg->decoder) == before) return false;
  }
}

// Rounds a decoded value to 16 bits as the decoder's own conversion does: to nearest, ties to
// even, clamped.
int16_t _to_16_bits(float value) {
  const float scaled = value * 32768.0f;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  if (scaled != scaled) return 0;
  return static_cast<int16_t>(std::lrintf(scaled));
}

// Refuses what the first link cannot be played as, and what a later link would change.
bool _check_format(const SoundOgg* ogg, uint32_t index, const stb_vorbis_info& info, Refusal* why) {
  if (index == 0) {
    // The buffers only come in mono and stereo; more channels would play as garbled stereo.
    if (info.channels < 1 || info.channels > 2) {
      refusal_set(why, REFUSAL_CHANNELS, "unsupported channel count %d", info.channels);
      if (why) why->value = static_cast<uint32_t>(info.channels);
      return false;
    }
    if (!_rate_playable(info.sample_rate)) {
      refusal_set(why, REFUSAL_SAMPLE_RATE, "unsupported sample rate %u", info.sample_rate);
      if (why) why->value = info.sample_rate;
      return false;
    }
    return true;
  }
  // One stream plays through one source at one rate in one buffer format.
  const uint32_t at = ogg->links[index].offset;
  if (info.sample_rate != ogg->sample_rate) {
    return refusal_set(why, REFUSAL_UNSUPPORTED,
                       "link %u (byte %u) changes the sample rate from %u to %u", index + 1, at,
                       ogg->sample_rate, info.sample_rate);
  }
  if (info.channels != ogg->channels) {
    return refusal_set(why, REFUSAL_UNSUPPORTED,
                       "link %u (byte %u) changes the channels from %d to %d", index + 1, at,
                       ogg->channels, info.channels);
  }
  return true;
}

// Opens every link once, so that a file that opens plays to its end: the first link's decoder
// is kept, the others are checked and closed again.
SoundOgg* _open(SoundOgg* ogg, int* channels, Refusal* why) {
  for (uint32_t index = 0; index < ogg->link_count; ++index) {
    Refusal link_why{};
    stb_vorbis* decoder = _open_link(ogg, index, &link_why);
    if (decoder) {
      const stb_vorbis_info info = stb_vorbis_get_info(decoder);
      if (index == 0) *channels = info.channels;
      if (!_check_format(ogg, index, info, &link_why)) {
        stb_vorbis_close(decoder);
        decoder = nullptr;
      }
    }
    if (!decoder) {
      // What a later link has against it is said with the place where that link starts.
      if (index == 0 || link_why.kind == REFUSAL_UNSUPPORTED) {
        if (why) *why = link_why;
      } else {
        refusal_set(why, link_why.kind, "link %u (byte %u): %s", index + 1,
                    ogg->links[index].offset, link_why.text);
      }
      sound_ogg_close(ogg);
      return nullptr;
    }
    if (index == 0) {
      ogg->first = decoder;
      ogg->decoder = decoder;
      ogg->channels = stb_vorbis_get_info(decoder).channels;
      ogg->sample_rate = stb_vorbis_get_info(decoder).sample_rate;
    } else {
      stb_vorbis_close(decoder);
    }
  }
  // The later links' checks moved the file away from where the first decoder stopped reading.
  if (ogg->file && ogg->link_count > 1) stb_vorbis_seek_start(ogg->first);
  return ogg;
}

SoundOgg* _new_ogg(const OggLayout& layout) {
  SoundOgg* ogg = static_cast<SoundOgg*>(mem_alloc(sizeof(SoundOgg), __FILE__, __LINE__));
  std::memset(ogg, 0, sizeof(*ogg));
  ogg->layout = layout;
  ogg->links = layout.links;
  ogg->link_count = layout.link_count;
  return ogg;
}

}  // namespace

SoundOgg* sound_ogg_open_file(const char* path, int* channels, Refusal* why) {
  *channels = 0;
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    refusal_set(why, REFUSAL_MALFORMED, "cannot read the file");
    return nullptr;
  }
  OggLayout layout{};
  if (!system_sdl_internal::_ogg_file_links(file, &layout, why)) {
    std::fclose(file);
    return nullptr;
  }
  SoundOgg* ogg = _new_ogg(layout);
  ogg->file = file;
  return _open(ogg, channels, why);
}

SoundOgg* sound_ogg_open_memory(const uint8_t* bytes, size_t size, int* channels, Refusal* why) {
  *channels = 0;
  OggLayout layout{};
  if (!system_sdl_internal::_ogg_links(bytes, size, &layout, why)) return nullptr;
  SoundOgg* ogg = _new_ogg(layout);
  ogg->bytes = bytes;
  return _open(ogg, channels, why);
}

uint32_t sound_ogg_sample_rate(const SoundOgg* ogg) { return ogg->sample_rate; }

const SoundOggDamage* sound_ogg_damage(const SoundOgg* ogg, uint32_t* count) {
  *count = ogg->layout.damage_count;
  return ogg->layout.damage;
}

uint32_t sound_ogg_decode_piece(SoundOgg* ogg, int16_t* buffer) {
  const int channels = ogg->channels;
  const int full = static_cast<int>(SOUND_STREAM_BUFFER_VALUES) / channels;
  int frames = 0;
  while (frames < full) {
    if (ogg->frame_used == ogg->frame_length && !_next_frame(ogg)) {
      // The link has ended: on to the next one, or the whole file has.
      if (ogg->link + 1 < ogg->link_count && _enter_link(ogg, ogg->link + 1)) continue;
      break;
    }
    const int count = std::min(full - frames, ogg->frame_length - ogg->frame_used);
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < channels; ++c) {
        buffer[(frames + i) * channels + c] = _to_16_bits(ogg->frame[c][ogg->frame_used + i]);
      }
    }
    frames += count;
    ogg->frame_used += count;
  }
  if (frames < full) {
    // The rest of the buffer is silence, and the next piece starts the file again.
    const uint32_t used_values = static_cast<uint32_t>(frames * channels);
    std::memset(buffer + used_values, 0,
                (SOUND_STREAM_BUFFER_VALUES - used_values) * sizeof(int16_t));
    _enter_link(ogg, 0);
  }
  return static_cast<uint32_t>(frames);
}

void sound_ogg_close(SoundOgg* ogg) {
  if (!ogg) return;
  if (ogg->decoder && ogg->decoder != ogg->first) stb_vorbis_close(ogg->decoder);
  if (ogg->first) stb_vorbis_close(ogg->first);
  if (ogg->file) std::fclose(ogg->file);
  system_sdl_internal::_ogg_layout_free(&ogg->layout);
  mem_free(ogg);
}

}  // namespace quarn
