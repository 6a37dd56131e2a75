/// @defgroup memory memory
/// @brief Tracked heap allocation: every engine block is recorded with its size and the
/// source position of the call that made it, so leaks can be traced to a line.
///
/// @code
/// char* buf = (char*)mem_alloc(256, __FILE__, __LINE__);
/// ...
/// mem_free(buf);
/// mem_dump("memory.txt");  // lists the blocks still alive
/// @endcode
///
/// Ownership: a block from mem_alloc/mem_calloc/mem_realloc belongs to the caller and goes back
/// through mem_free. Failure: heap exhaustion is not detected (a null block is recorded and
/// returned); more than MEM_MAX_ALLOCATIONS live blocks is fatal ("Memory allocation table
/// overflow"). Not thread-safe.
/// @{
#pragma once

#include <cstddef>
#include <cstdint>

/// @}

namespace quarn {

/// @addtogroup memory
/// @{

/// The most tracked blocks alive at once: the size of the fixed table that records them.
constexpr uint32_t MEM_MAX_ALLOCATIONS = 4096;

/// The record of one live block, as mem_dump lists it.
struct MemAllocation {
  void* ptr;         ///< the block
  uint32_t size;     ///< its size in bytes
  const char* file;  ///< source file of the call that made it (the pointer is kept, not copied)
  uint32_t line;     ///< line of that call
};

/// Running totals since the process started; never reset. Sizes are 32-bit and wrap.
struct MemStats {
  uint32_t n_allocations;         ///< mem_alloc calls so far (mem_calloc included)
  uint32_t n_deallocations;       ///< mem_free calls that released a tracked block
  uint32_t bytes_allocated;       ///< sum of the live blocks' sizes
  uint32_t peak_bytes_allocated;  ///< highest value bytes_allocated has reached
};

/// `size` bytes from the standard heap, recorded with `file` and `line` (pass __FILE__ and
/// __LINE__). Size 0 gives a live block of size 0. Fatal beyond MEM_MAX_ALLOCATIONS live blocks.
void* mem_alloc(uint32_t size, const char* file, uint32_t line);
/// count × size zero bytes; null (and nothing recorded) when the 32-bit product overflows.
void* mem_calloc(uint32_t count, uint32_t size, const char* file, uint32_t line);
/// Resizes a tracked block; the record moves to the new block and the new call site. A null
/// pointer allocates; a pointer without a record is left alone and null is returned. Size 0
/// keeps a live block of size 0; if the heap refuses, the old block stays tracked and null is
/// returned.
void* mem_realloc(void* ptr, uint32_t size, const char* file, uint32_t line);
/// Releases a tracked block. A pointer without a record (null included) is ignored.
void mem_free(void* ptr);

/// Copies the running totals to `out`.
void mem_stats(MemStats* out);
/// Writes the live blocks and the total to a new text file; nothing if it cannot be opened.
void mem_dump(const char* path);

/// @}
}  // namespace quarn
