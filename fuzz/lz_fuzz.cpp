// Fuzzes the LZ decoder with arbitrary streams, and the encoder/decoder pair with arbitrary data:
// decoding must never read or write out of bounds, must reject what it cannot decode with
// null and a size of 0, must leak nothing, and decompress(compress(x)) must give x back.
// Replay a single input: lz_fuzz <file>.
#include <cstdlib>
#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>

using namespace quarn;

namespace {

uint32_t live_bytes() {
  MemStats s;
  mem_stats(&s);
  return s.bytes_allocated;
}

void check(bool ok) {
  if (!ok) std::abort();
}

uint32_t header_length(const uint8_t* data) {
  return data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t before = live_bytes();
  uint32_t n = 0xDEADBEEF;
  uint8_t* out = lz_decompress(data, static_cast<uint32_t>(size), &n);
  if (out) {
    check(n == header_length(data));
    mem_free(out);
  } else {
    check(n == 0);
  }
  check(live_bytes() == before);

  uint32_t packed_size = 0;
  uint8_t* packed = lz_compress(data, static_cast<uint32_t>(size), &packed_size);
  check(packed_size <= 4 + size + (size + 7) / 8);
  uint32_t unpacked_size = 0;
  uint8_t* unpacked = lz_decompress(packed, packed_size, &unpacked_size);
  check(unpacked != nullptr && unpacked_size == size);
  check(size == 0 || std::memcmp(unpacked, data, size) == 0);
  mem_free(unpacked);
  mem_free(packed);
  check(live_bytes() == before);
  return 0;
}
