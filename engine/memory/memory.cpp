// Tracked allocation: a dense table of live blocks beside the standard heap.
#include <quarn/memory.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <quarn/utils.h>

namespace quarn {

namespace {

struct MemoryState {
  MemAllocation allocations[MEM_MAX_ALLOCATIONS];
  uint32_t allocations_count = 0;
  MemStats stats = {};
};
MemoryState g_mem;

// Index of the live record for ptr, or -1.
int _find_record(const void* ptr) {
  if (!ptr) return -1;
  for (uint32_t i = 0; i < g_mem.allocations_count; ++i) {
    if (g_mem.allocations[i].ptr == ptr) return static_cast<int>(i);
  }
  return -1;
}

void _add_bytes(uint32_t size) {
  g_mem.stats.bytes_allocated += size;
  if (g_mem.stats.bytes_allocated > g_mem.stats.peak_bytes_allocated)
    g_mem.stats.peak_bytes_allocated = g_mem.stats.bytes_allocated;
}

}  // namespace

void* mem_alloc(uint32_t size, const char* file, uint32_t line) {
  // A block the table cannot hold could never be released through it: refuse it loudly rather
  // than hand out memory that silently escapes the accounting.
  if (g_mem.allocations_count >= MEM_MAX_ALLOCATIONS) LOG_ERROR("Memory allocation table overflow");
  void* ptr = std::malloc(size);
  g_mem.allocations[g_mem.allocations_count++] = MemAllocation{ptr, size, file, line};
  _add_bytes(size);
  g_mem.stats.n_allocations++;
  return ptr;
}

void* mem_calloc(uint32_t count, uint32_t size, const char* file, uint32_t line) {
  uint32_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  void* ptr = mem_alloc(total, file, line);
  if (ptr) std::memset(ptr, 0, total);
  return ptr;
}

void* mem_realloc(void* ptr, uint32_t size, const char* file, uint32_t line) {
  if (!ptr) return mem_alloc(size, file, line);
  int index = _find_record(ptr);
  if (index < 0) return nullptr;
  // realloc to 0 bytes may free the block and return null, which would strand the record; a
  // 1-byte block keeps it a live block of size 0, as mem_alloc(0) gives.
  void* moved = std::realloc(ptr, size != 0 ? size : 1);
  // A failed realloc leaves the old block in place and still tracked.
  if (!moved) return nullptr;
  MemAllocation& record = g_mem.allocations[index];
  g_mem.stats.bytes_allocated -= record.size;
  record = MemAllocation{moved, size, file, line};
  _add_bytes(size);
  return moved;
}

void mem_free(void* ptr) {
  int index = _find_record(ptr);
  if (index < 0) return;
  uint32_t size = g_mem.allocations[index].size;
  g_mem.allocations[index] = g_mem.allocations[g_mem.allocations_count - 1];
  g_mem.allocations_count--;
  std::free(ptr);
  g_mem.stats.bytes_allocated -= size;
  g_mem.stats.n_deallocations++;
}

void mem_stats(MemStats* out) { *out = g_mem.stats; }

void mem_dump(const char* path) {
  FILE* file = std::fopen(path, "w");
  if (!file) return;
  std::fprintf(file, "Memory allocations dump:\n");
  for (uint32_t i = 0; i < g_mem.allocations_count; ++i) {
    const MemAllocation& a = g_mem.allocations[i];
    std::fprintf(file, " %u: %s:%u:\t%zu\t%p08\n", i + 1, a.file, a.line,
                 static_cast<size_t>(a.size), a.ptr);
  }
  std::fprintf(file, "Total memory allocated: %zu bytes\n",
               static_cast<size_t>(g_mem.stats.bytes_allocated));
  std::fclose(file);
}

}  // namespace quarn
