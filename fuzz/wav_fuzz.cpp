// libFuzzer harness for the WAV reader. Each input is written to a scratch file and loaded;
// fatal errors throw instead of ending the process, so the harness also checks that a failed
// load leaves no tracked block and no open file behind. Given a file argument, the binary
// replays that one input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/memory.h"
#include "engine/utils.h"
#include "engine/wav.h"

namespace {

struct FatalError {
  int status;
};

void _throw_fatal(int status) { throw FatalError{status}; }

std::string g_path;

void _remove_scratch() { std::remove(g_path.c_str()); }

const char* _scratch_path() {
  if (g_path.empty()) {
    char name[] = "/tmp/zarnel-wav-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    g_path = name;
    std::atexit(_remove_scratch);
  }
  return g_path.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = _scratch_path();
  FILE* out = std::fopen(path, "wb");
  if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) std::abort();

  log_set_fatal_exit(_throw_fatal);
  MemStats before, after;
  mem_stats(&before);
  const int free_fd = dup(0);  // the lowest free descriptor: it moves up if a file stays open
  close(free_fd);
  try {
    WavData* wav = wav_load(path);
    // The data cannot be larger than the file, and every byte of it must be readable.
    if (wav->size > size) std::abort();
    volatile uint8_t mix = 0;
    for (uint32_t i = 0; i < wav->size; ++i) mix = mix ^ wav->data[i];
    wav_free(wav);
  } catch (const FatalError& e) {
    if (e.status != 1) std::abort();
  }
  mem_stats(&after);
  if (after.bytes_allocated != before.bytes_allocated) std::abort();
  const int free_fd_after = dup(0);
  close(free_fd_after);
  if (free_fd_after != free_fd) std::abort();
  return 0;
}
