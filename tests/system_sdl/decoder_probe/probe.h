// The packaged decoders on their own (stb_image and stb_vorbis from libstb-dev, compiled here
// without the engine's checks in front of them), for the tests that show which of their faults
// are still there. The blocks they allocate come from a heap that makes faults show the same way
// on every run (see probe_heap.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace probe {

// The exit status of a probe whose decoder freed a pointer the heap never handed out.
constexpr int kWildFree = 86;

// Every block starts out holding `fill` in each byte.
void heap_fill(uint8_t fill);
void* heap_alloc(size_t size);
void* heap_realloc(void* block, size_t size);
// Null is ignored; a pointer the heap never handed out ends the process with kWildFree.
void heap_free(void* block);

// One line on what the decoder made of the file: "decoded W x H <digest of the RGBA pixels>",
// or "refused: <its reason>".
std::string image_decode(const std::string& bytes);
// "decoded C channels R Hz N frames <digest of the samples>", or "refused: error <code>".
std::string vorbis_decode(const std::string& bytes);

// FNV-1a over the bytes, as eight hex digits.
std::string digest(const void* bytes, size_t size);

}  // namespace probe
