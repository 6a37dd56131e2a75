// LZ77 with a 2048-byte window in the engine's own stream format (see utils.h).
#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>

namespace quarn {

namespace {

constexpr uint32_t kHeaderSize = 4;
constexpr uint32_t kWindowSize = 2048;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 34;
constexpr uint32_t kItemsPerGroup = 8;
// The best any input can do: a 2-byte match code yields at most 34 bytes.
constexpr uint64_t kMaxOutputPerInputByte = kMaxMatch / 2;

// The window is the 2048 bytes that end just before `pos`; offsets count forward from its start.
uint32_t _window_start(uint32_t pos) { return pos > kWindowSize ? pos - kWindowSize : 0; }

// Match finder over the window. Every position with three bytes left joins the chain of its
// 3-byte hash; chains run from the oldest position to the newest, and a position leaves its
// chain when it leaves the window. Any start that gives a match of 3 or more shares the first
// three bytes and so the chain: walking the chain oldest first and keeping only a strictly
// longer run finds exactly the first longest match that a scan of the whole window finds, and
// the walk may stop at the longest possible length, since nothing newer can beat it.
//
// The window's positions differ modulo 2048, so a chain links slots (position modulo 2048) and
// a slot turns back into its position from the window start. Each chain also has a slot of its
// own in front of its oldest one, whose link is the chain's head: an empty chain's tail is that
// slot, so joining or leaving a chain needs no branch on whether it is empty.
// The chains' hash has up to 14 bits, fewer for short inputs, so that setting up the chains
// costs no more than the input itself.
constexpr uint32_t kMaxHashBits = 14;
constexpr uint32_t kHashSize = 1u << kMaxHashBits;
constexpr uint16_t kNoSlot = 0xFFFF;

struct MatchFinder {
  uint16_t next[kWindowSize + kHashSize];  // the next newer slot of the same chain, or kNoSlot;
                                           // from kWindowSize on: each chain's oldest slot
  uint16_t tail[kHashSize];                // each chain's newest slot, or its own front slot
  uint16_t hash_of[kWindowSize];           // each slot's chain, for when it leaves
};

uint16_t _front_slot(uint32_t h) { return static_cast<uint16_t>(kWindowSize + h); }

uint32_t _hash3(uint32_t three_bytes, uint32_t bits) {
  return (three_bytes * 2654435761u) >> (32 - bits);
}

uint32_t _hash_bits(uint32_t size) {
  uint32_t bits = 8;
  while (bits < kMaxHashBits && (1u << bits) < size) ++bits;
  return bits;
}

// The three bytes at p as one number; `four` says a fourth byte may be read too.
uint32_t _load3(const uint8_t* p, bool four) {
  if (four) {
    uint32_t v;
    std::memcpy(&v, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return v & 0xFFFFFFu;
#else
    return __builtin_bswap32(v) >> 8;
#endif
  }
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}

// Position p joins the chain of hash h; the position 2048 before it, if any, has just left its
// own chain, being the oldest of the window that p's arrival moves on. The two share a slot, so
// one leaves before the other joins.
void _chain_advance(MatchFinder& f, uint32_t h, uint32_t p) {
  const uint16_t slot = static_cast<uint16_t>(p & (kWindowSize - 1));
  if (p >= kWindowSize) {
    // The leaving position heads its chain: its successor becomes the head, and a chain left
    // empty ends at its front slot again (selected by mask: emptied chains follow no pattern).
    const uint32_t old = f.hash_of[slot];
    const uint32_t tail = f.tail[old];
    const uint32_t emptied = 0u - static_cast<uint32_t>(tail == slot);
    f.next[_front_slot(old)] = f.next[slot];
    f.tail[old] = static_cast<uint16_t>(tail ^ ((tail ^ _front_slot(old)) & emptied));
  }
  f.hash_of[slot] = static_cast<uint16_t>(h);
  f.next[slot] = kNoSlot;
  f.next[f.tail[h]] = slot;
  f.tail[h] = slot;
}

// The number of leading equal bytes of a and b, at most `limit`.
uint32_t _match_length(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t len = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  while (len + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    // On a little-endian host the first differing byte is the lowest differing one.
    if (uint64_t diff = x ^ y) return len + static_cast<uint32_t>(__builtin_ctzll(diff)) / 8;
    len += 8;
  }
#endif
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

// Bounds that the fast path checks once per group: the group's flag byte and eight 2-byte codes
// plus the 16 bytes that a literal's copy reads, and eight longest matches plus the 40 bytes that
// a chunked copy may write from an item's start (later items or the exact path overwrite them).
constexpr uint32_t kGroupMaxInput = 1 + kItemsPerGroup * 2 + 16;
constexpr uint32_t kGroupMaxOutput = kItemsPerGroup * kMaxMatch + 40;

// A match code: two bytes, low byte first.
uint32_t _load_code(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
#else
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
#endif
}

// For a period d of 1 to 7: the smallest multiple of d that is 8 or more.
constexpr uint32_t kPatternStep[8] = {0, 8, 8, 9, 8, 10, 12, 14};

void _copy8(uint8_t* to, const uint8_t* from) {
  uint64_t chunk;
  std::memcpy(&chunk, from, 8);
  std::memcpy(to, &chunk, 8);
}

// The items of one group on the fast path (see _decode); false on a match that starts at or
// after the output position.
template <bool kWindowFull>
bool _fast_group(const uint8_t* data, uint8_t* out, uint32_t flags, uint32_t& r, uint32_t& len) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#endif
  for (uint32_t k = 0; k < kItemsPerGroup; ++k, flags >>= 1) {
    // Selections by mask rather than by branch: literals and matches alternate without a
    // pattern a branch predictor could learn.
    const uint32_t is_match = flags & 1;
    const uint32_t match_mask = 0u - is_match;
    const uint32_t code = _load_code(data + r);
    // Once 2048 bytes exist every offset points before the output position; until then the
    // rule has to be checked.
    const uint32_t src = kWindowFull ? len - kWindowSize + (code & (kWindowSize - 1))
                                     : _window_start(len) + (code & (kWindowSize - 1));
    if (!kWindowFull && (static_cast<uint32_t>(src >= len) & is_match)) return false;
    const uint32_t run = 1 + (((code >> 11) + kMinMatch - 1) & match_mask);
    const uintptr_t literal_at = reinterpret_cast<uintptr_t>(data + r);
    const uintptr_t match_at = reinterpret_cast<uintptr_t>(out) + src;
    const uint8_t* from = reinterpret_cast<const uint8_t*>(
        literal_at ^ ((literal_at ^ match_at) & (uintptr_t{0} - is_match)));
    const uint32_t distance = (len - src) | (~match_mask & 8);
    uint8_t* to = out + len;
    r += 1 + is_match;
    len += run;
    if (distance >= 8) {
      _copy8(to, from);
      _copy8(to + 8, from + 8);
      if (run > 16) {
        _copy8(to + 16, from + 16);
        _copy8(to + 24, from + 24);
        _copy8(to + 32, from + 32);
      }
    } else {
      // A source 1 to 7 bytes back repeats a pattern of that period. Its first 8 bytes go
      // one at a time; after that every byte equals the one a whole number of periods, at
      // least 8, further back, which the 8-byte chunks can read.
      for (uint32_t i = 0; i < 8; ++i) to[i] = from[i];
      const uint32_t step = kPatternStep[distance];
      for (uint32_t i = 8; i < run; i += 8) _copy8(to + i, to + i - step);
    }
  }
  return true;
}

// Fills out[0, n) from the groups after the header; false as soon as an item would read past
// the stream, copy from bytes not produced yet, or write past n. A group with room for its
// largest possible input and output checks those two bounds once, up front; only the rule that
// a match starts before the output position is left to check per item. Near either end the
// exact path checks every item.
//
// On the fast path a literal is a copy of length 1 from the stream and a match one from the
// output, so both take the same steps with no branch on the item's kind. Copies go in 8-byte
// chunks, each read only after every byte in it exists: that equals the byte-by-byte copy even
// when the source runs into the bytes being produced, as long as it starts 8 or more back.
bool _decode(const uint8_t* data, uint32_t size, uint8_t* out, uint32_t n) {
  uint32_t r = kHeaderSize;
  uint32_t len = 0;
  while (len < n) {
    if (size - r >= kGroupMaxInput && n - len >= kGroupMaxOutput) {
      uint32_t flags = data[r++];
      if (flags == 0) {
        std::memcpy(out + len, data + r, kItemsPerGroup);
        r += kItemsPerGroup;
        len += kItemsPerGroup;
        continue;
      }
      const bool ok = len >= kWindowSize ? _fast_group<true>(data, out, flags, r, len)
                                         : _fast_group<false>(data, out, flags, r, len);
      if (!ok) return false;
      continue;
    }
    if (r >= size) return false;
    uint8_t flags = data[r++];
    for (uint32_t k = 0; k < kItemsPerGroup && len < n; ++k) {
      if (flags & (1u << k)) {
        if (size - r < 2) return false;
        uint32_t code = static_cast<uint32_t>(data[r]) | (static_cast<uint32_t>(data[r + 1]) << 8);
        r += 2;
        uint32_t src = _window_start(len) + (code & (kWindowSize - 1));
        uint32_t run = (code >> 11) + kMinMatch;
        if (src >= len || run > n - len) return false;
        // Byte by byte from the front: a source just behind the end repeats what it produces.
        for (uint32_t i = 0; i < run; ++i) out[len++] = out[src + i];
      } else {
        if (r >= size) return false;
        out[len++] = data[r++];
      }
    }
  }
  return true;
}

}  // namespace

uint8_t* lz_compress(const uint8_t* data, uint32_t size, uint32_t* out_size) {
  // Worst case: every item a literal, one flag byte per 8 of them.
  uint64_t capacity = uint64_t{kHeaderSize} + size + (uint64_t{size} + 7) / 8;
  if (capacity > UINT32_MAX) {
    *out_size = 0;
    return nullptr;
  }
  uint8_t* out =
      static_cast<uint8_t*>(mem_alloc(static_cast<uint32_t>(capacity), __FILE__, __LINE__));
  for (uint32_t i = 0; i < kHeaderSize; ++i) out[i] = static_cast<uint8_t>(size >> (8 * i));
  uint32_t w = kHeaderSize;

  // The chains live on the stack: the output stays the call's only allocation.
  MatchFinder finder;
  const uint32_t bits = _hash_bits(size);
  for (uint32_t h = 0; h < (1u << bits); ++h) {
    finder.next[_front_slot(h)] = kNoSlot;
    finder.tail[h] = _front_slot(h);
  }
  // Every position with three bytes left joins the chains right after the search made from it
  // (or, inside a match, when the match is written), so a search at pos sees exactly the
  // positions before it; each arrival moves the window on by one.
  const uint32_t starts_end = size >= kMinMatch ? size - kMinMatch + 1 : 0;

  uint32_t pos = 0;
  while (pos < size) {
    uint32_t flags_at = w++;
    uint8_t flags = 0;
    for (uint32_t k = 0; k < kItemsPerGroup && pos < size; ++k) {
      const uint32_t ws = _window_start(pos);
      uint32_t best_len = 0, best_start = 0;
      if (pos < starts_end) {
        // A run counts on while it stays inside the data, up to the longest code.
        const uint32_t limit = size - pos < kMaxMatch ? size - pos : kMaxMatch;
        const uint32_t h = _hash3(_load3(data + pos, pos + 4 <= size), bits);
        best_len = kMinMatch - 1;
        for (uint32_t slot = finder.next[_front_slot(h)]; slot != kNoSlot;
             slot = finder.next[slot]) {
          const uint32_t s = ws + ((slot - ws) & (kWindowSize - 1));
          // Only a strictly longer run replaces the best, so the byte at best_len must agree.
          if (data[s + best_len] != data[pos + best_len]) continue;
          const uint32_t len = _match_length(data + s, data + pos, limit);
          if (len > best_len) {
            best_len = len;
            best_start = s;
            if (len == limit) break;
          }
        }
        _chain_advance(finder, h, pos);
      }
      if (best_len >= kMinMatch) {
        flags = static_cast<uint8_t>(flags | (1u << k));
        uint32_t code = ((best_len - kMinMatch) << 11) | (best_start - ws);
        out[w++] = static_cast<uint8_t>(code);
        out[w++] = static_cast<uint8_t>(code >> 8);
        const uint32_t end = pos + best_len < starts_end ? pos + best_len : starts_end;
        for (uint32_t p = pos + 1; p < end; ++p)
          _chain_advance(finder, _hash3(_load3(data + p, p + 4 <= size), bits), p);
        pos += best_len;
      } else {
        out[w++] = data[pos++];
      }
    }
    out[flags_at] = flags;
  }
  *out_size = w;
  return out;
}

uint8_t* lz_decompress(const uint8_t* data, uint32_t size, uint32_t* out_size, Refusal* why) {
  *out_size = 0;
  if (!data || size < kHeaderSize) {
    refusal_set(why, REFUSAL_MALFORMED, "stream of %u bytes is shorter than its length field",
                data ? size : 0);
    return nullptr;
  }
  uint32_t n = 0;
  for (uint32_t i = 0; i < kHeaderSize; ++i) n |= static_cast<uint32_t>(data[i]) << (8 * i);
  // Refuse a length the stream could not describe before allocating for it.
  if (n > uint64_t{size - kHeaderSize} * kMaxOutputPerInputByte) {
    refusal_set(why, REFUSAL_MALFORMED,
                "stream of %u bytes claims %u bytes, more than it can describe", size, n);
    return nullptr;
  }

  uint8_t* out = static_cast<uint8_t*>(mem_alloc(n, __FILE__, __LINE__));
  if (!_decode(data, size, out, n)) {
    mem_free(out);
    refusal_set(why, REFUSAL_MALFORMED,
                "stream ends early or copies from before the start of its output");
    return nullptr;
  }
  *out_size = n;
  return out;
}

}  // namespace quarn
