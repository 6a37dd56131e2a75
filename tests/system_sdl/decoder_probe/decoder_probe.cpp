// decoder_probe image|vorbis [--fill=BYTE] [--paint=BYTE] [--cpu=SECONDS] FILE...
//
// Decodes each file with the bare packaged decoder and prints one line for each (probe.h says
// what). --fill is the byte new heap blocks hold, --paint the byte the stack below main holds
// before each decode, --cpu a limit of processor time after which the kernel ends the probe
// (SIGXCPU), for a decoder that never returns. Each file is read whole and decoded from memory.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "probe.h"

namespace {

// Fills the stack below the caller with `value`, so that bytes of the decoder's stack it reads
// without having written them hold that value.
__attribute__((noinline)) void _paint_stack(uint8_t value) {
  volatile uint8_t area[256 * 1024];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = value;
}

bool _starts(const char* arg, const char* prefix, long* value) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(arg, prefix, n) != 0) return false;
  *value = std::strtol(arg + n, nullptr, 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A fault ends the probe by its own signal, even where a sanitizer's runtime would take the
  // signal over and end the process with a status of its own.
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s image|vorbis [--fill=BYTE] [--paint=BYTE] [--cpu=S] FILE...\n",
                 argv[0]);
    return 2;
  }
  const bool image = std::strcmp(argv[1], "image") == 0;
  long paint = -1;
  for (int i = 2; i < argc; ++i) {
    long value = 0;
    if (_starts(argv[i], "--fill=", &value)) {
      probe::heap_fill(static_cast<uint8_t>(value));
    } else if (_starts(argv[i], "--paint=", &value)) {
      paint = value;
    } else if (_starts(argv[i], "--cpu=", &value)) {
      const rlimit cpu = {static_cast<rlim_t>(value), static_cast<rlim_t>(value) + 1};
      setrlimit(RLIMIT_CPU, &cpu);
    } else {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 2;
      }
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (paint >= 0) _paint_stack(static_cast<uint8_t>(paint));
      const std::string line = image ? probe::image_decode(bytes) : probe::vorbis_decode(bytes);
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
