// libFuzzer harness for the WAV reader's core. A parse must stay inside the input, give back
// data no larger than the input, and leave no tracked block behind whether it accepts the input
// or refuses it with a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include <quarn/wav.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemStats before, after;
  mem_stats(&before);
  Refusal why{};
  WavData* wav = wav_parse(data, size, &why);
  if (wav) {
    if (wav->size > size) std::abort();
    volatile uint8_t mix = 0;
    for (uint32_t i = 0; i < wav->size; ++i) mix = mix ^ wav->data[i];
    wav_free(wav);
  } else if (why.kind == REFUSAL_NONE || std::strlen(why.text) == 0) {
    std::abort();
  }
  mem_stats(&after);
  if (after.bytes_allocated != before.bytes_allocated) std::abort();
  return 0;
}
