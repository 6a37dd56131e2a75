// Guards stb_vorbis 1.22, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1. DecoderFaults.OggPages
// (tests/system_sdl/decoder_faults_test.cpp) shows each fault below on the bare decoder; a case
// that fails once a packaged decoder has mended its fault tells which part of this walk can go.
// The page walk that runs before any decoder opens an Ogg Vorbis file. The decoder reads pages as
// they come: it checks no page checksum, so damaged bytes are decoded, sometimes as loud noise;
// it knows no chained files, so it ends with the first stream (and where that stream's last page
// lacks the end flag, it skips the header pages of the next one and decodes its audio with the
// first stream's set-up); an empty page, which is legal, makes it read the previous page's lacing
// again from memory or stop early from a file; and it keeps file offsets in an int (the one fault
// here that no test shows on the bare decoder: that would take a file of more than 2 GiB). Here
// every page is read once, whole: its checksum is verified and the pages are grouped into links
// (logical streams one after another), each of which is later handed to a decoder of its own.
// A damaged page is left out the way the reference decoder leaves it out: with the packets it
// would have completed and the rest of the packet it began, so that the decoder goes on with the
// next whole packet, overlapping it with the last one before the hole.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <quarn/memory.h>
#include "system_sdl/audio/audio_internal.h"

namespace quarn {

namespace {

using system_sdl_internal::_ogg_read;
using system_sdl_internal::OggLayout;
using system_sdl_internal::OggLink;
using system_sdl_internal::OggModes;
using system_sdl_internal::OggPatch;
using system_sdl_internal::OggPiece;
using system_sdl_internal::OggSource;

constexpr uint32_t kPageHeaderBytes = 27;
constexpr uint8_t kFirstPage = 2;
constexpr uint8_t kLastPage = 4;
// The decoder keeps file offsets in an int.
constexpr uint64_t kLargestFile = 0x7FFFFFFF;
constexpr uint32_t kFirstLinks = 4;  // room of the link list before it first grows

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, as Ogg's pages use it.
struct CrcTable {
  uint32_t entries[256];
  constexpr CrcTable() : entries() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t crc = i << 24;
      for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
      entries[i] = crc;
    }
  }
};
constexpr CrcTable kCrc;

// Runs the page body of `count` bytes through the checksum; false if it is cut short.
bool _crc_body(OggSource* source, uint64_t count, uint32_t* crc) {
  uint8_t chunk[4096];
  while (count > 0) {
    const size_t n = count < sizeof(chunk) ? static_cast<size_t>(count) : sizeof(chunk);
    if (!_ogg_read(source, chunk, n)) return false;
    *crc = system_sdl_internal::_ogg_crc(*crc, chunk, n);
    count -= n;
  }
  return true;
}

// Whether the capture pattern "OggS" occurs anywhere from the current position on: bytes after
// the last whole page that hold none are a tail (a tag, a cut-off page) and are left alone,
// while a broken page with pages behind it is damage.
bool _pattern_follows(OggSource* source) {
  static const uint8_t kPattern[4] = {'O', 'g', 'g', 'S'};
  uint32_t matched = 0;
  uint8_t byte = 0;
  while (_ogg_read(source, &byte, 1)) {
    if (byte == kPattern[matched]) {
      if (++matched == 4) return true;
    } else {
      matched = byte == kPattern[0] ? 1 : 0;
    }
  }
  return false;
}

// Grows a tracked array to hold one more item; false when memory is short.
bool _grow(void** items, uint32_t* room, uint32_t count, uint32_t item_size, uint32_t first_room) {
  if (count < *room) return true;
  const uint64_t grown_room = *room ? uint64_t{*room} * 2 : first_room;
  const uint64_t bytes = grown_room * item_size;
  if (bytes > UINT32_MAX) return false;
  void* grown = mem_realloc(*items, static_cast<uint32_t>(bytes), __FILE__, __LINE__);
  if (!grown) return false;
  *items = grown;
  *room = static_cast<uint32_t>(grown_room);
  return true;
}

constexpr uint32_t kHeaderPackets = 3;  // identification, comment, setup
constexpr uint8_t kContinuedPacket = 1;
constexpr uint32_t kFirstPieces = 4;
constexpr uint32_t kFirstMadeBytes = 1024;  // more than one page header with its lacing

// The current link as the decoder will read it, built page by page (see OggLink).
struct Mend {
  OggPiece* pieces;
  uint32_t piece_count;
  uint32_t piece_room;
  uint8_t* made;
  uint32_t made_size;
  uint32_t made_room;
  uint32_t length;  // the pieces' bytes so far
  uint32_t* holes;  // where pages were left out
  uint32_t hole_count;
  uint32_t hole_room;
  bool damaged;  // a page of the link has been left out
  bool short_of_memory;
  uint32_t packets;  // packets that end on the pages kept so far
  bool lost_start;   // pages were left out just before: a packet continued from them is lost
  // When the kept pages end inside a packet, the page where that packet starts, as kept: should
  // the next page be damaged, the pieces go back to `cut_length` and that page is kept again
  // without the packet.
  bool open_packet;
  uint32_t cut_length;
  uint32_t cut_made_size;
  uint8_t cut_header[kPageHeaderBytes + 255];
  uint32_t cut_first;  // its first segment kept
  uint32_t cut_keep;   // its segments from there on that end whole packets
  uint32_t cut_body;   // file offset of segment cut_first
};

void _add_piece(Mend* m, uint32_t offset, uint32_t length, bool made) {
  if (length == 0) return;
  m->length += length;
  OggPiece* last = m->piece_count ? &m->pieces[m->piece_count - 1] : nullptr;
  if (last && last->made == made && last->offset + last->length == offset) {
    last->length += length;
    return;
  }
  void* items = m->pieces;
  if (!_grow(&items, &m->piece_room, m->piece_count, sizeof(OggPiece), kFirstPieces)) {
    m->short_of_memory = true;
    return;
  }
  m->pieces = static_cast<OggPiece*>(items);
  m->pieces[m->piece_count++] = {offset, length, made};
}

// Keeps segments [first, first + count) of the page whose header (with its lacing) is `header`
// and whose segment `first` starts at file offset `body`: a header of its own with those
// segments, then their bytes. A page kept from its first segment on that does not continue a
// lost packet keeps its flags.
void _add_part_page(Mend* m, const uint8_t* header, uint32_t first, uint32_t count, uint32_t body) {
  if (count == 0) return;
  uint32_t bytes = 0;
  for (uint32_t i = 0; i < count; ++i) bytes += header[kPageHeaderBytes + first + i];
  const uint32_t size = kPageHeaderBytes + count;
  if (m->made_size + size > m->made_room) {
    // Doubled, the room always takes one more header.
    void* made = m->made;
    if (!_grow(&made, &m->made_room, m->made_room, 1, kFirstMadeBytes)) {
      m->short_of_memory = true;
      return;
    }
    m->made = static_cast<uint8_t*>(made);
  }
  uint8_t* out = m->made + m->made_size;
  std::memcpy(out, header, kPageHeaderBytes);
  if (first > 0) out[5] = static_cast<uint8_t>(out[5] & ~kContinuedPacket);
  out[26] = static_cast<uint8_t>(count);
  std::memcpy(out + kPageHeaderBytes, header + kPageHeaderBytes + first, count);
  _add_piece(m, m->made_size, size, true);
  m->made_size += size;
  _add_piece(m, body, bytes, false);
}

// The pieces cut back to their first `length` bytes.
void _cut_pieces(Mend* m, uint32_t length) {
  while (m->length > length) {
    OggPiece& last = m->pieces[m->piece_count - 1];
    const uint32_t excess = m->length - length;
    if (last.length <= excess) {
      m->length -= last.length;
      --m->piece_count;
    } else {
      last.length -= excess;
      m->length = length;
    }
  }
}

// A page whose checksum holds, at file offset `at`, with `header` and its lacing.
void _keep_page(Mend* m, uint32_t at, const uint8_t* header) {
  const uint32_t segments = header[26];
  const uint8_t* lacing = header + kPageHeaderBytes;
  uint32_t first = 0;
  if (m->lost_start && (header[5] & kContinuedPacket) != 0) {
    // The page goes on with a packet whose start was lost: its segments up to that packet's end
    // go too, the whole page if the packet does not end on it.
    while (first < segments && lacing[first] == 255) ++first;
    if (first == segments) return;
    ++first;
  }
  m->lost_start = false;
  if (first == segments) return;
  uint32_t body = at + kPageHeaderBytes + segments;
  for (uint32_t i = 0; i < first; ++i) body += lacing[i];
  uint32_t ends = 0;
  uint32_t last_end = segments;
  for (uint32_t i = first; i < segments; ++i) {
    if (lacing[i] < 255) {
      ++ends;
      last_end = i;
    }
  }
  const uint32_t length_before = m->length;
  const uint32_t made_before = m->made_size;
  if (first == 0) {
    uint32_t bytes = kPageHeaderBytes + segments;
    for (uint32_t i = 0; i < segments; ++i) bytes += lacing[i];
    _add_piece(m, at, bytes, false);
  } else {
    _add_part_page(m, header, first, segments - first, body);
  }
  m->packets += ends;
  if (lacing[segments - 1] < 255) {
    m->open_packet = false;
  } else if (ends > 0 || !m->open_packet) {
    // The page ends inside a packet that starts on it.
    m->open_packet = true;
    m->cut_length = length_before;
    m->cut_made_size = made_before;
    std::memcpy(m->cut_header, header, kPageHeaderBytes + segments);
    m->cut_first = first;
    m->cut_keep = ends > 0 ? last_end + 1 - first : 0;
    m->cut_body = body;
  }
}

// A page whose checksum fails: the packet the kept pages end inside of goes with it. The pieces
// then end with a whole packet, at a page's end: that is the hole.
void _drop_page(Mend* m) {
  m->damaged = true;
  if (m->open_packet) {
    _cut_pieces(m, m->cut_length);
    m->made_size = m->cut_made_size;
    _add_part_page(m, m->cut_header, m->cut_first, m->cut_keep, m->cut_body);
    m->open_packet = false;
  }
  m->lost_start = true;
  // Pages left out one after another, or with nothing whole kept between them, make one hole.
  if (m->hole_count > 0 && m->holes[m->hole_count - 1] == m->length) return;
  void* holes = m->holes;
  if (!_grow(&holes, &m->hole_room, m->hole_count, sizeof(uint32_t), kFirstPieces)) {
    m->short_of_memory = true;
    return;
  }
  m->holes = static_cast<uint32_t*>(holes);
  m->holes[m->hole_count++] = m->length;
}

// A growing list of links, tracked.
struct LinkList {
  OggLink* links;
  uint32_t count;
  uint32_t room;
};

bool _add_link(LinkList* list, uint64_t offset) {
  void* links = list->links;
  if (!_grow(&links, &list->room, list->count, sizeof(*list->links), kFirstLinks)) return false;
  list->links = static_cast<OggLink*>(links);
  list->links[list->count++] = {
      static_cast<uint32_t>(offset), 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, false};
  return true;
}

// Hands the current link its pieces, if it had damage (else they are dropped), and starts the
// next link's afresh. False when damage left the link no audio.
bool _end_link(LinkList* list, Mend* m, Refusal* why) {
  bool playable = true;
  if (list->count > 0) {
    OggLink& link = list->links[list->count - 1];
    if (m->damaged && m->packets <= kHeaderPackets) {
      if (list->count == 1) {
        refusal_set(why, REFUSAL_MALFORMED, "no audio left after skipping its damaged pages");
      } else {
        refusal_set(why, REFUSAL_MALFORMED,
                    "link %u (byte %u): no audio left after skipping its damaged pages",
                    list->count, link.offset);
      }
      playable = false;
    } else if (m->damaged) {
      link.pieces = m->pieces;
      link.piece_count = m->piece_count;
      link.made = m->made;
      link.pieces_length = m->length;
      link.holes = m->holes;
      link.hole_count = m->hole_count;
      m->pieces = nullptr;
      m->made = nullptr;
      m->holes = nullptr;
    }
  }
  mem_free(m->pieces);
  mem_free(m->made);
  mem_free(m->holes);
  std::memset(m, 0, sizeof(*m));
  return playable;
}

void _free_links(OggLink* links, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    mem_free(links[i].pieces);
    mem_free(links[i].made);
    mem_free(links[i].holes);
    mem_free(links[i].patches);
  }
  mem_free(links);
}

// An audio packet's window, read from its first bytes: its block size, and which bits of the
// packet say the sizes of the blocks before and after it (a long block's only).
struct BlockWindow {
  bool audio;
  bool long_block;
  uint32_t previous_bit;
  uint32_t next_bit;
};

bool _bit(const uint8_t* bytes, uint32_t index) { return (bytes[index / 8] >> (index % 8)) & 1; }

BlockWindow _window(const uint8_t* bytes, uint32_t length, const OggModes& modes) {
  uint32_t mode_bits = 0;
  while ((1u << mode_bits) < modes.count) ++mode_bits;
  BlockWindow w{false, false, 1 + mode_bits, 2 + mode_bits};
  // The type bit, the mode and both flags: at most 1 + 6 + 2 bits.
  if (length * 8 < w.next_bit + 1 || _bit(bytes, 0)) return w;
  uint32_t mode = 0;
  for (uint32_t i = 0; i < mode_bits; ++i) mode |= static_cast<uint32_t>(_bit(bytes, 1 + i)) << i;
  if (mode >= modes.count) return w;
  w.audio = true;
  w.long_block = modes.long_block[mode];
  return w;
}

// A whole packet in the pieces, by where it starts and its length.
struct PacketPlace {
  bool found;
  uint32_t at;
  uint32_t length;
};

// The window of the packet at `place`, read through the pieces.
BlockWindow _window_at(FILE* pieces, const PacketPlace& place, const OggModes& modes) {
  uint8_t bytes[2] = {0, 0};
  const uint32_t length = place.length < 2 ? place.length : 2;
  if (!place.found || std::fseek(pieces, static_cast<long>(place.at), SEEK_SET) != 0 ||
      std::fread(bytes, 1, length, pieces) != length) {
    return BlockWindow{};
  }
  return _window(bytes, length, modes);
}

// Sets bit `bit` of the packet at `at` to `value`, on top of the patches made so far.
bool _patch_bit(FILE* pieces, OggLink* link, uint32_t* room, uint32_t at, uint32_t bit,
                bool value) {
  at += bit / 8;
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  for (uint32_t i = 0; i < link->patch_count; ++i) {
    if (link->patches[i].at != at) continue;
    uint8_t& byte = link->patches[i].value;
    byte = static_cast<uint8_t>(value ? byte | mask : byte & ~mask);
    return true;
  }
  uint8_t byte = 0;
  if (std::fseek(pieces, static_cast<long>(at), SEEK_SET) != 0 ||
      std::fread(&byte, 1, 1, pieces) != 1) {
    return true;  // nothing there to patch
  }
  if (((byte & mask) != 0) == value) return true;
  void* patches = link->patches;
  if (!_grow(&patches, room, link->patch_count, sizeof(OggPatch), kFirstPieces)) return false;
  link->patches = static_cast<OggPatch*>(patches);
  link->patches[link->patch_count++] = {at, static_cast<uint8_t>(byte ^ mask)};
  return true;
}

// The packets on either side of one hole: `before` (the last audio packet in front of it, if
// any) is told it is followed by `after` (or by a long block when nothing follows), and `after`
// that `before` comes before it.
bool _patch_seam(FILE* pieces, OggLink* link, uint32_t* room, const PacketPlace& before,
                 const PacketPlace& after, const OggModes& modes) {
  const BlockWindow first = _window_at(pieces, before, modes);
  const BlockWindow second = _window_at(pieces, after, modes);
  if (first.audio && first.long_block &&
      !_patch_bit(pieces, link, room, before.at, first.next_bit,
                  second.audio ? second.long_block : true)) {
    return false;
  }
  if (second.audio && second.long_block && first.audio &&
      !_patch_bit(pieces, link, room, after.at, second.previous_bit, first.long_block)) {
    return false;
  }
  return true;
}

bool _walk(OggSource* source, OggLayout* layout, Refusal* why) {
  *layout = OggLayout{nullptr, 0, nullptr, 0};
  LinkList list{nullptr, 0, 0};
  Mend mend{};
  SoundOggDamage* damage = nullptr;
  uint32_t damage_count = 0;
  uint32_t damage_room = 0;
  uint32_t serial = 0;
  bool ended = false;        // the current link's last page has been read
  bool empty_pages = false;  // the current link has had an empty page since its last data
  bool after_damage = false;  // the page before this one was damaged
  const char* failure = nullptr;
  RefusalKind kind = REFUSAL_MALFORMED;
  uint32_t page = 0;
  uint64_t at = 0;
  for (;; ++page) {
    at = source->pos;
    uint8_t header[kPageHeaderBytes + 255];
    const bool whole_header = _ogg_read(source, header, kPageHeaderBytes) &&
                              std::memcmp(header, "OggS", 4) == 0 && header[4] == 0 &&
                              _ogg_read(source, header + kPageHeaderBytes, header[26]);
    uint64_t body = 0;
    for (uint32_t i = 0; whole_header && i < header[26]; ++i) body += header[kPageHeaderBytes + i];
    uint32_t crc = 0;
    bool whole_page = false;
    if (whole_header) {
      const uint32_t stored =
          header[22] | header[23] << 8 | header[24] << 16 | static_cast<uint32_t>(header[25]) << 24;
      std::memset(header + 22, 0, 4);
      crc = system_sdl_internal::_ogg_crc(0, header, kPageHeaderBytes + header[26]);
      whole_page = _crc_body(source, body, &crc);
      if (whole_page && source->pos > kLargestFile) {
        failure = "lies beyond the 2 GiB the decoder can reach";
        kind = REFUSAL_TOO_LARGE;
        break;
      }
      if (whole_page && crc != stored) {
        // Nothing on a damaged page can be trusted, its flags and serial number included: it
        // belongs to the link before it, and a link cannot start with one.
        if (list.count == 0 || (!ended && mend.packets < kHeaderPackets)) {
          failure = "fails its checksum";
          break;
        }
        void* items = damage;
        if (!_grow(&items, &damage_room, damage_count, sizeof(*damage), kFirstLinks)) {
          failure = "leaves more damage than memory holds";
          kind = REFUSAL_TOO_LARGE;
          break;
        }
        damage = static_cast<SoundOggDamage*>(items);
        damage[damage_count++] = {page + 1, static_cast<uint32_t>(at)};
        if (!ended) _drop_page(&mend);
        if (mend.short_of_memory) {
          failure = "leaves more damage than memory holds";
          kind = REFUSAL_TOO_LARGE;
          break;
        }
        after_damage = true;
        continue;
      }
    }
    if (!whole_page && page == 0)
      return refusal_set(why, REFUSAL_MALFORMED, "not an Ogg Vorbis file");
    if (!whole_page) {
      // The pages end here. What follows is a tail unless another page starts in it.
      if (source->file) std::fseek(source->file, static_cast<long>(at + 1), SEEK_SET);
      source->pos = at + 1;
      if (_pattern_follows(source)) failure = "is not a whole Ogg page";
      break;
    }
    const uint8_t flags = header[5];
    const uint32_t page_serial =
        header[14] | header[15] << 8 | header[16] << 16 | static_cast<uint32_t>(header[17]) << 24;
    if (list.count == 0 || (flags & kFirstPage) != 0) {
      if (!_end_link(&list, &mend, why)) {
        _free_links(list.links, list.count);
        mem_free(damage);
        return false;
      }
      if (!_add_link(&list, at)) {
        failure = "starts more links than memory holds";
        kind = REFUSAL_TOO_LARGE;
        break;
      }
      serial = page_serial;
      ended = false;
      empty_pages = false;
    } else if (page_serial != serial) {
      // Streams interleaved page by page (several at once, or audio beside video).
      failure = "belongs to another logical stream";
      kind = REFUSAL_UNSUPPORTED;
      break;
    } else if (ended) {
      failure = "follows the last page of its stream";
      break;
    }
    after_damage = false;
    if (header[26] == 0) {
      empty_pages = true;
    } else if (empty_pages) {
      // An empty page is only of use to carry the end-of-stream flag; the decoder cannot get
      // past one inside a stream.
      failure = "follows an empty page inside its stream";
      kind = REFUSAL_UNSUPPORTED;
      break;
    } else {
      // The link's bytes end with its last page that holds data: empty pages behind it are
      // never handed to the decoder.
      OggLink& link = list.links[list.count - 1];
      link.length = static_cast<uint32_t>(source->pos - link.offset);
      _keep_page(&mend, static_cast<uint32_t>(at), header);
      if (mend.short_of_memory) {
        failure = "leaves more damage than memory holds";
        kind = REFUSAL_TOO_LARGE;
        break;
      }
    }
    ended = (flags & kLastPage) != 0;
  }
  if (!failure && !_end_link(&list, &mend, why)) {
    _free_links(list.links, list.count);
    mem_free(damage);
    return false;
  }
  if (failure && after_damage && kind != REFUSAL_TOO_LARGE) {
    // What went wrong here may well be the damaged page before it: its length, or its flag that
    // began a new link, could not be trusted.
    page = damage[damage_count - 1].page - 1;
    at = damage[damage_count - 1].byte;
    failure = "fails its checksum";
    kind = REFUSAL_MALFORMED;
  }
  if (failure) {
    _end_link(&list, &mend, nullptr);
    _free_links(list.links, list.count);
    mem_free(damage);
    return refusal_set(why, kind, "page %u (byte %llu) %s", page + 1,
                       static_cast<unsigned long long>(at), failure);
  }
  layout->links = list.links;
  layout->link_count = list.count;
  layout->damage = damage;
  layout->damage_count = damage_count;
  return true;
}

}  // namespace

namespace system_sdl_internal {

bool _ogg_read(OggSource* source, uint8_t* out, size_t count) {
  if (source->pos > source->size || source->size - source->pos < count) return false;
  if (source->file) {
    if (std::fread(out, 1, count, source->file) != count) return false;
  } else {
    std::memcpy(out, source->bytes + source->pos, count);
  }
  source->pos += count;
  return true;
}

uint32_t _ogg_crc(uint32_t crc, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ kCrc.entries[(crc >> 24) ^ bytes[i]];
  return crc;
}

bool _ogg_links(const uint8_t* bytes, size_t size, OggLayout* layout, Refusal* why) {
  OggSource source{bytes, size, 0, nullptr};
  return _walk(&source, layout, why);
}

bool _ogg_file_links(FILE* file, OggLayout* layout, Refusal* why) {
  *layout = OggLayout{nullptr, 0, nullptr, 0};
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return refusal_set(why, REFUSAL_MALFORMED, "cannot read the file");
  OggSource source{nullptr, SIZE_MAX, 0, file};
  return _walk(&source, layout, why);
}

bool _ogg_seams(FILE* pieces, OggLink* link, const OggModes& modes) {
  link->seams_made = true;
  uint32_t room = 0;
  uint32_t hole = 0;
  uint32_t packets = 0;  // whole packets so far, the three headers first
  bool in_packet = false;
  PacketPlace packet{true, 0, 0};
  PacketPlace last_audio{false, 0, 0};  // the last whole audio packet so far
  OggSource source{nullptr, link->pieces_length, 0, pieces};
  uint8_t header[kPageHeaderBytes + 255];
  // The pieces are whole pages, each hole at a page's end with a whole packet before it.
  while (hole < link->hole_count &&
         std::fseek(pieces, static_cast<long>(source.pos), SEEK_SET) == 0 &&
         _ogg_read(&source, header, kPageHeaderBytes) &&
         _ogg_read(&source, header + kPageHeaderBytes, header[26])) {
    uint32_t at = static_cast<uint32_t>(source.pos);
    for (uint32_t i = 0; i < header[26]; ++i) {
      const uint8_t segment = header[kPageHeaderBytes + i];
      if (!in_packet) {
        in_packet = true;
        packet.at = at;
        packet.length = 0;
      }
      at += segment;
      packet.length += segment;
      if (segment == 255) continue;
      in_packet = false;
      if (packets++ < kHeaderPackets) continue;
      for (; hole < link->hole_count && link->holes[hole] <= packet.at; ++hole) {
        if (!_patch_seam(pieces, link, &room, last_audio, packet, modes)) return false;
      }
      last_audio = packet;
    }
    source.pos = at;
  }
  // Holes with no whole packet after them: the link ends there.
  for (; hole < link->hole_count; ++hole) {
    if (!_patch_seam(pieces, link, &room, last_audio, PacketPlace{false, 0, 0}, modes)) {
      return false;
    }
  }
  return true;
}

void _ogg_layout_free(OggLayout* layout) {
  _free_links(layout->links, layout->link_count);
  mem_free(layout->damage);
  *layout = OggLayout{nullptr, 0, nullptr, 0};
}

}  // namespace system_sdl_internal

}  // namespace quarn
