// libFuzzer harness for the WAV reader's core and its chunk walk. A parse must stay inside the
// input, give back samples that are a run of the input's own bytes after the RIFF/WAVE header,
// refuse only as malformed or unsupported and with a reason, and leave no tracked block behind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include <quarn/wav.h>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemStats before, after;
  mem_stats(&before);
  Refusal why{};
  WavData* wav = wav_parse(data, size, &why);
  if (wav) {
    constexpr size_t kHeader = 12;  // "RIFF" <size> "WAVE"
    if (size < kHeader || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0) {
      std::abort();
    }
    if (wav->size > size - kHeader) std::abort();
    const uint8_t* rest = data + kHeader;
    if (std::search(rest, data + size, wav->data, wav->data + wav->size) == data + size &&
        wav->size > 0) {
      std::abort();
    }
    wav_free(wav);
  } else if ((why.kind != REFUSAL_MALFORMED && why.kind != REFUSAL_UNSUPPORTED) ||
             std::strlen(why.text) == 0) {
    std::abort();
  }
  mem_stats(&after);
  if (after.bytes_allocated != before.bytes_allocated) std::abort();
  return 0;
}
