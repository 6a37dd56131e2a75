// The probe's heap. Each block lies on pages of its own, its end against a page that may not be
// touched, so that a decoder that reads or writes past the end of a block stops there and then
// (a segmentation fault) instead of touching whatever lies behind; a new block holds a chosen
// byte, so that bytes the decoder hands back without having written them show as that byte; and
// a pointer given back that the heap never handed out is reported as such rather than passed to
// the C library. A block larger than any fixture needs is refused, as an exhausted heap refuses it,
// rather than have a decoder that trusts a length from the file fill gigabytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "probe.h"

namespace probe {

namespace {

// Blocks start on a multiple of this (all that either decoder needs of its blocks), so their ends
// come up to 7 bytes short of the guard.
constexpr size_t kAlignment = 8;
constexpr size_t kLargestBlock = 64u << 20;

struct Mapping {
  void* base;
  size_t length;
  size_t size;  // of the block
};

uint8_t g_fill = 0;
std::map<void*, Mapping>* g_blocks = new std::map<void*, Mapping>;

size_t _page() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

void heap_fill(uint8_t fill) { g_fill = fill; }

void* heap_alloc(size_t size) {
  if (size > kLargestBlock) return nullptr;
  const size_t page = _page();
  const size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
  const size_t data_pages = (rounded + page - 1) / page;
  const size_t length = (data_pages + 1) * page;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  uint8_t* guard = static_cast<uint8_t*>(base) + data_pages * page;
  mprotect(guard, page, PROT_NONE);
  uint8_t* block = guard - rounded;
  std::memset(block, g_fill, rounded);
  (*g_blocks)[block] = Mapping{base, length, size};
  return block;
}

void heap_free(void* block) {
  if (!block) return;
  const auto found = g_blocks->find(block);
  if (found == g_blocks->end()) {
    std::fprintf(stderr, "probe heap: free of %p, which it never handed out\n", block);
    std::fflush(stderr);
    _exit(kWildFree);
  }
  munmap(found->second.base, found->second.length);
  g_blocks->erase(found);
}

void* heap_realloc(void* block, size_t size) {
  if (!block) return heap_alloc(size);
  const auto found = g_blocks->find(block);
  if (found == g_blocks->end()) heap_free(block);  // reports and ends the process
  void* grown = heap_alloc(size);
  if (!grown) return nullptr;
  const size_t old_size = found->second.size;
  std::memcpy(grown, block, old_size < size ? old_size : size);
  heap_free(block);
  return grown;
}

std::string digest(const void* bytes, size_t size) {
  uint32_t hash = 2166136261u;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 16777619u;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

}  // namespace probe
