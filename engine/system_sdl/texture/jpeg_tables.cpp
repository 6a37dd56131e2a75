// Guards stb_image 2.27, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1. DecoderFaults.JpegTables
// (tests/system_sdl/decoder_faults_test.cpp) shows each fault below on the bare decoder; a case
// that fails once a packaged decoder has mended its fault tells which part of this check can go.
// The marker check that runs before stb_image decodes a JPEG. This stb_image takes three things on
// trust: a Huffman table's sixteen code counts, which may add up to far more than the 256 symbols
// it has room for (it writes the surplus over the rest of its decoder state); that a scan only
// names Huffman and quantization tables defined before it (an undefined one is uninitialised
// memory, which the decoder indexes with or multiplies by); and that every component of the frame
// is coded by some scan (it allocates each component's samples without clearing them, so a
// component no scan writes comes out as whatever the heap held). Here the file's markers are
// walked the way the decoder walks them, reading zeros past the end as it does, and all three
// are refused. So is arithmetic coding, which this stb_image does not decode and would only call
// an unknown marker.
#include <cstdint>

#include "system_sdl/texture/texture_internal.h"

namespace quarn {

namespace {

constexpr const char* kTooManySymbols = "JPEG Huffman table with more than 256 symbols";
constexpr const char* kUndefinedTable = "JPEG scan uses an undefined Huffman table";
constexpr const char* kArithmetic = "arithmetic-coded JPEG is not supported";
constexpr const char* kUndefinedQuantization =
    "JPEG scan uses an undefined quantization table";
constexpr const char* kUncodedComponent = "JPEG image component that no scan codes";

constexpr int kNoMarker = 0xFF;
constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;
constexpr int kDefineHuffman = 0xC4;
constexpr int kDefineQuantization = 0xDB;
constexpr int kDefineRestart = 0xDD;
constexpr int kDefineLines = 0xDC;
constexpr int kProgressiveFrame = 0xC2;
constexpr int kTableSlots = 4;
constexpr int kTableSymbols = 256;
constexpr int kMaxComponents = 4;

bool _is_frame(int m) { return m == 0xC0 || m == 0xC1 || m == kProgressiveFrame; }
// The arithmetic-coded frames (0xC9 to 0xCB, and 0xCD to 0xCF differential) and the segment
// that conditions their coder (0xCC), which may come before the frame.
bool _is_arithmetic(int m) { return m >= 0xC9 && m <= 0xCF; }
bool _is_app_or_comment(int m) { return (m >= 0xE0 && m <= 0xEF) || m == 0xFE; }
bool _is_restart(int m) { return m >= 0xD0 && m <= 0xD7; }

struct JpegWalk {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
  bool defined[2][kTableSlots];  // [0] DC tables, [1] AC tables
  bool quantization[kTableSlots];
  bool progressive;
  // The frame's components: id, quantization table, and whether a scan has coded them (for a
  // progressive frame, a first DC scan, the one that clears each block).
  int components;
  int component_id[kMaxComponents];
  int component_table[kMaxComponents];
  bool coded[kMaxComponents];
  const char* refusal;
  RefusalKind refusal_kind;
};

void _refuse(JpegWalk& w, RefusalKind kind, const char* text) {
  w.refusal = text;
  w.refusal_kind = kind;
}

bool _at_end(const JpegWalk& w) { return w.pos >= w.size; }
int _get8(JpegWalk& w) { return _at_end(w) ? 0 : w.bytes[w.pos++]; }
int _get16(JpegWalk& w) {
  const int high = _get8(w);
  return (high << 8) | _get8(w);
}
void _skip(JpegWalk& w, int count) {
  if (count < 0 || static_cast<size_t>(count) >= w.size - w.pos) {
    w.pos = w.size;
  } else {
    w.pos += static_cast<size_t>(count);
  }
}

// A marker at the read position: 0xFF, any number of fill bytes, then its code; kNoMarker when
// the next byte is not 0xFF.
int _get_marker(JpegWalk& w) {
  int x = _get8(w);
  if (x != 0xFF) return kNoMarker;
  while (x == 0xFF) x = _get8(w);
  return x;
}

// One DHT segment, table by table as the decoder builds them. False when the walk cannot go on
// (the decoder stops there too) or a table is refused.
bool _define_tables(JpegWalk& w) {
  int left = _get16(w) - 2;
  while (left > 0) {
    const int q = _get8(w);
    const int table_class = q >> 4;
    const int slot = q & 15;
    if (table_class > 1 || slot >= kTableSlots) return false;
    int symbols = 0;
    for (int i = 0; i < 16; ++i) symbols += _get8(w);
    if (symbols > kTableSymbols) {
      _refuse(w, REFUSAL_MALFORMED, kTooManySymbols);
      return false;
    }
    w.defined[table_class][slot] = true;
    _skip(w, symbols);
    left -= 17 + symbols;
  }
  return left == 0;
}

// One DQT segment, table by table: 64 values of 8 or 16 bits each.
bool _define_quantization(JpegWalk& w) {
  int left = _get16(w) - 2;
  while (left > 0) {
    const int q = _get8(w);
    const int precision = q >> 4;
    const int slot = q & 15;
    if (precision > 1 || slot >= kTableSlots) return false;
    w.quantization[slot] = true;
    _skip(w, precision == 1 ? 128 : 64);
    left -= precision == 1 ? 129 : 65;
  }
  return left == 0;
}

// The markers the decoder accepts between frame header and scans, besides SOS, DNL and EOI.
bool _other_marker(JpegWalk& w, int m) {
  if (m == kDefineHuffman) return _define_tables(w);
  if (m == kDefineQuantization) return _define_quantization(w);
  if (m == kDefineRestart) {
    if (_get16(w) != 4) return false;
    _skip(w, 2);
    return true;
  }
  if (_is_app_or_comment(m)) {
    const int length = _get16(w);
    if (length < 2) return false;
    _skip(w, length - 2);
    return true;
  }
  return false;
}

// A scan header: the tables each listed component decodes with must be defined by now. A
// baseline scan decodes with both; a progressive one with its DC table when it is a first DC
// scan, with its AC table when it carries AC coefficients, and with none when it refines DC.
bool _scan_header(JpegWalk& w) {
  const int length = _get16(w);
  const int count = _get8(w);
  if (count < 1 || count > w.components || length != 6 + 2 * count) return false;
  int tables[kMaxComponents];
  int which[kMaxComponents];
  for (int i = 0; i < count; ++i) {
    // The decoder takes the first frame component with the id.
    const int id = _get8(w);
    which[i] = 0;
    while (which[i] < w.components && w.component_id[which[i]] != id) ++which[i];
    if (which[i] == w.components) return false;
    tables[i] = _get8(w);
  }
  const int spectral_start = _get8(w);
  _get8(w);  // spectral end
  const int approximation_high = _get8(w) >> 4;
  const bool uses_dc = !w.progressive || (spectral_start == 0 && approximation_high == 0);
  const bool uses_ac = !w.progressive || spectral_start != 0;
  for (int i = 0; i < count; ++i) {
    const int dc = tables[i] >> 4;
    const int ac = tables[i] & 15;
    if (dc >= kTableSlots || ac >= kTableSlots) return false;
    if ((uses_dc && !w.defined[0][dc]) || (uses_ac && !w.defined[1][ac])) {
      _refuse(w, REFUSAL_MALFORMED, kUndefinedTable);
      return false;
    }
    if (!w.quantization[w.component_table[which[i]]]) {
      _refuse(w, REFUSAL_MALFORMED, kUndefinedQuantization);
      return false;
    }
    if (uses_dc) w.coded[which[i]] = true;
  }
  return true;
}

// The frame header: its components with their quantization tables. False where the decoder
// refuses it too.
bool _frame_header(JpegWalk& w) {
  const int length = _get16(w);
  _skip(w, 5);  // precision, height, width
  w.components = _get8(w);
  if (w.components != 1 && w.components != 3 && w.components != kMaxComponents) return false;
  if (length != 8 + 3 * w.components) return false;
  for (int i = 0; i < w.components; ++i) {
    w.component_id[i] = _get8(w);
    _get8(w);  // sampling factors
    w.component_table[i] = _get8(w);
    if (w.component_table[i] >= kTableSlots) return false;
  }
  return true;
}

// Past the entropy-coded data to the marker that ends it: stuffed zeros and restart markers
// belong to the data.
int _marker_after_scan(JpegWalk& w) {
  while (!_at_end(w)) {
    if (_get8(w) != 0xFF) continue;
    int code = 0xFF;
    while (code == 0xFF && !_at_end(w)) code = _get8(w);
    if (code != 0 && code != 0xFF && !_is_restart(code)) return code;
  }
  return kNoMarker;
}

void _walk(JpegWalk& w) {
  if (_get_marker(w) != kStartOfImage) return;
  // Header: tables and other segments up to the frame; bytes between segments are skipped.
  int m = _get_marker(w);
  while (!_is_frame(m)) {
    if (_is_arithmetic(m)) {
      _refuse(w, REFUSAL_UNSUPPORTED, kArithmetic);
      return;
    }
    if (!_other_marker(w, m)) return;
    m = _get_marker(w);
    while (m == kNoMarker) {
      if (_at_end(w)) return;
      m = _get_marker(w);
    }
  }
  w.progressive = m == kProgressiveFrame;
  if (!_frame_header(w)) return;
  // Scans and the segments between them, up to the end of the image.
  m = _get_marker(w);
  while (m != kEndOfImage) {
    if (m == kStartOfScan) {
      if (!_scan_header(w)) return;
      m = _marker_after_scan(w);
      continue;
    }
    if (m == kDefineLines) {
      if (_get16(w) != 4) return;
      _skip(w, 2);
    } else if (!_other_marker(w, m)) {
      return;
    }
    m = _get_marker(w);
  }
  // The decoder gets here only with the whole image; now it builds the pixels from every
  // component.
  for (int i = 0; i < w.components; ++i) {
    if (!w.coded[i]) {
      _refuse(w, REFUSAL_MALFORMED, kUncodedComponent);
      return;
    }
  }
}

}  // namespace

namespace system_sdl_internal {

bool _tex_jpeg_check(const uint8_t* bytes, size_t size, Refusal* why) {
  JpegWalk walk = {};
  walk.bytes = bytes;
  walk.size = size;
  _walk(walk);
  if (walk.refusal == nullptr) return true;
  return refusal_set(why, walk.refusal_kind, "%s", walk.refusal);
}

}  // namespace system_sdl_internal

}  // namespace quarn
