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
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <quarn/memory.h>
#include "system_sdl/audio/audio_internal.h"

namespace quarn {

namespace {

using system_sdl_internal::_ogg_read;
using system_sdl_internal::OggLink;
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

// A growing list of links, tracked.
struct LinkList {
  OggLink* links;
  uint32_t count;
  uint32_t room;
};

bool _add_link(LinkList* list, uint64_t offset) {
  if (list->count == list->room) {
    const uint32_t room = list->room ? list->room * 2 : kFirstLinks;
    void* grown = mem_realloc(list->links, room * static_cast<uint32_t>(sizeof(*list->links)),
                              __FILE__, __LINE__);
    if (!grown) return false;
    list->links = static_cast<OggLink*>(grown);
    list->room = room;
  }
  list->links[list->count++] = {static_cast<uint32_t>(offset), 0};
  return true;
}

bool _walk(OggSource* source, OggLink** links, uint32_t* count, Refusal* why) {
  LinkList list{nullptr, 0, 0};
  uint32_t serial = 0;
  bool ended = false;        // the current link's last page has been read
  bool empty_pages = false;  // the current link has had an empty page since its last data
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
      if (whole_page && crc != stored) {
        failure = "fails its checksum";
        break;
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
    if (source->pos > kLargestFile) {
      failure = "lies beyond the 2 GiB the decoder can reach";
      kind = REFUSAL_TOO_LARGE;
      break;
    }
    const uint8_t flags = header[5];
    const uint32_t page_serial =
        header[14] | header[15] << 8 | header[16] << 16 | static_cast<uint32_t>(header[17]) << 24;
    if (list.count == 0 || (flags & kFirstPage) != 0) {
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
    }
    ended = (flags & kLastPage) != 0;
  }
  if (failure) {
    mem_free(list.links);
    return refusal_set(why, kind, "page %u (byte %llu) %s", page + 1,
                       static_cast<unsigned long long>(at), failure);
  }
  *links = list.links;
  *count = list.count;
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

bool _ogg_links(const uint8_t* bytes, size_t size, OggLink** links, uint32_t* count, Refusal* why) {
  OggSource source{bytes, size, 0, nullptr};
  return _walk(&source, links, count, why);
}

bool _ogg_file_links(FILE* file, OggLink** links, uint32_t* count, Refusal* why) {
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return refusal_set(why, REFUSAL_MALFORMED, "cannot read the file");
  OggSource source{nullptr, SIZE_MAX, 0, file};
  return _walk(&source, links, count, why);
}

}  // namespace system_sdl_internal

}  // namespace quarn
