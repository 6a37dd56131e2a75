#include <quarn/memory.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <quarn/utils.h>
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

constexpr const char* kSite = "src\\game\\alloc.cpp";

MemStats stats() {
  MemStats s;
  mem_stats(&s);
  return s;
}

std::vector<std::string> dump_lines() {
  mem_dump("dump.txt");
  return read_lines("dump.txt");
}

std::string entry(uint32_t number, const char* file, uint32_t line, uint32_t size, void* ptr) {
  char text[256];
  std::snprintf(text, sizeof text, " %u: %s:%u:\t%u\t%p08", number, file, line, size, ptr);
  return text;
}

// Every test in this binary releases what it allocates, so each starts with an empty table.
class Memory : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(stats().bytes_allocated, 0u) << "a previous test leaked"; }
  ScratchDir dir_;
};

}  // namespace

TEST_F(Memory, CountersAndTableFollowAllocAndFree) {
  // The peak never resets, so the first block is made larger than any earlier peak.
  MemStats before = stats();
  uint32_t big = before.peak_bytes_allocated + 100;
  void* a = mem_alloc(big, kSite, 10);
  void* b = mem_alloc(50, kSite, 11);
  MemStats s = stats();
  EXPECT_EQ(s.bytes_allocated, big + 50);
  EXPECT_EQ(s.peak_bytes_allocated, big + 50);
  EXPECT_EQ(s.n_allocations, before.n_allocations + 2);
  EXPECT_EQ(s.n_deallocations, before.n_deallocations);
  EXPECT_EQ(dump_lines(),
            (std::vector<std::string>{
                "Memory allocations dump:", entry(1, kSite, 10, big, a), entry(2, kSite, 11, 50, b),
                "Total memory allocated: " + std::to_string(big + 50) + " bytes"}));

  mem_free(a);
  s = stats();
  EXPECT_EQ(s.bytes_allocated, 50u);
  EXPECT_EQ(s.peak_bytes_allocated, big + 50);
  EXPECT_EQ(s.n_deallocations, before.n_deallocations + 1);
  // The last record fills the hole: the second block is now entry 1.
  EXPECT_EQ(dump_lines(),
            (std::vector<std::string>{"Memory allocations dump:", entry(1, kSite, 11, 50, b),
                                      "Total memory allocated: 50 bytes"}));
  mem_free(b);
  EXPECT_EQ(dump_lines(), (std::vector<std::string>{"Memory allocations dump:",
                                                    "Total memory allocated: 0 bytes"}));
}

TEST_F(Memory, ReallocMovesTheRecordToTheNewCallSite) {
  MemStats before = stats();
  char* p = static_cast<char*>(mem_alloc(100, kSite, 20));
  std::memset(p, 'x', 100);
  p = static_cast<char*>(mem_realloc(p, 300, "src\\other.cpp", 99));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 'x');
  MemStats s = stats();
  EXPECT_EQ(s.bytes_allocated, 300u);
  EXPECT_EQ(s.n_allocations, before.n_allocations + 1);
  EXPECT_EQ(dump_lines()[1], entry(1, "src\\other.cpp", 99, 300, p));

  // Shrinking to 0 keeps a live record of size 0 that mem_free still releases.
  p = static_cast<char*>(mem_realloc(p, 0, kSite, 21));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(stats().bytes_allocated, 0u);
  EXPECT_EQ(dump_lines()[1], entry(1, kSite, 21, 0, p));
  mem_free(p);
  EXPECT_EQ(dump_lines().size(), 2u);
  EXPECT_EQ(stats().n_deallocations, before.n_deallocations + 1);
}

TEST_F(Memory, CallocZeroesAndCountsOnce) {
  MemStats before = stats();
  auto* p = static_cast<unsigned char*>(mem_calloc(4, 8, kSite, 30));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], 0) << i;
  MemStats s = stats();
  EXPECT_EQ(s.n_allocations, before.n_allocations + 1);
  EXPECT_EQ(s.bytes_allocated, 32u);
  mem_free(p);
}

TEST_F(Memory, CallocOverflowReturnsNullAndRecordsNothing) {
  MemStats before = stats();
  EXPECT_EQ(mem_calloc(0x10000, 0x10000, kSite, 31), nullptr);
  EXPECT_EQ(mem_calloc(3, 0x60000000, kSite, 32), nullptr);
  MemStats s = stats();
  EXPECT_EQ(s.n_allocations, before.n_allocations);
  EXPECT_EQ(s.bytes_allocated, 0u);
  EXPECT_EQ(dump_lines().size(), 2u);
}

TEST_F(Memory, ZeroSizeBlockIsRecorded) {
  MemStats before = stats();
  void* p = mem_alloc(0, kSite, 40);
  EXPECT_EQ(stats().n_allocations, before.n_allocations + 1);
  EXPECT_EQ(dump_lines()[1], entry(1, kSite, 40, 0, p));
  mem_free(p);
  EXPECT_EQ(stats().n_deallocations, before.n_deallocations + 1);
}

// The engine's own call sites pass __FILE__, which names the source by its path inside the
// project, whatever folder the tree was built in. A build with Debian's flags (the packages, the
// arm64 build) maps the tree's folder to "." for every file name the compiler writes, and GCC
// lets that map win over the project's own: there the path starts with "./".
TEST_F(Memory, EngineRecordsNameTheirSourceRelativeToTheProject) {
  char* copy = strclone("abc");
  const std::vector<std::string> lines = dump_lines();
  mem_free(copy);
  ASSERT_EQ(lines.size(), 3u);
  std::string line = lines[1];
  if (line.rfind(" 1: ./", 0) == 0) line.erase(4, 2);
  const std::string prefix = " 1: engine/utils/path.cpp:";
  EXPECT_EQ(line.substr(0, prefix.size()), prefix) << lines[1];
  EXPECT_NE(lines[1].find(":\t4\t"), std::string::npos) << "4 bytes: " << lines[1];
}

TEST_F(Memory, UntrackedPointersLeaveTableAndCountersAlone) {
  void* tracked = mem_alloc(16, kSite, 50);
  MemStats before = stats();
  std::vector<std::string> dump_before = dump_lines();
  int on_stack = 0;
  void* heap = std::malloc(8);
  mem_free(nullptr);
  mem_free(&on_stack);
  mem_free(heap);  // not released: it has no record
  EXPECT_EQ(mem_realloc(&on_stack, 64, kSite, 51), nullptr);
  EXPECT_EQ(mem_realloc(heap, 64, kSite, 52), nullptr);
  MemStats after = stats();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(dump_lines(), dump_before);
  std::free(heap);
  mem_free(tracked);
}

TEST_F(Memory, DumpToAnUnopenablePathWritesNothing) {
  void* p = mem_alloc(8, kSite, 60);
  mem_dump("no-such-folder/dump.txt");
  EXPECT_FALSE(file_exists("no-such-folder/dump.txt"));
  mem_free(p);
}

TEST_F(Memory, MoreThanTheTableHoldsIsFatal) {
  const FatalOutcome o = expect_fatal(
      [] {
        for (uint32_t i = 0; i < MEM_MAX_ALLOCATIONS; ++i) mem_alloc(1, kSite, 70);
        LOG_INFO("table full");
        mem_alloc(1, kSite, 71);
      },
      "Memory allocation table overflow");
  EXPECT_EQ(o.child.err, "ERROR: Memory allocation table overflow\n");
  const std::vector<std::string>& lines = o.log;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"INFO: table full", "ERROR: Memory allocation table overflow",
                                      "INFO: Log closed"}));
}

// The refused block leaves the table as it was: at exit (after the fatal error) the counts are
// those of the full table, every block can still be released and the table takes new ones.
TEST_F(Memory, FullTableStaysConsistentAfterTheOverflow) {
  static std::vector<void*> blocks;
  static MemStats full;
  const FatalOutcome o = expect_fatal(
      [] {
        for (uint32_t i = 0; i < MEM_MAX_ALLOCATIONS; ++i)
          blocks.push_back(mem_alloc(2, kSite, 80));
        full = stats();
        std::atexit([] {
          const MemStats s = stats();
          std::printf("allocations %s, bytes %u;",
                      s.n_allocations == full.n_allocations ? "same" : "changed",
                      s.bytes_allocated);
          for (void* p : blocks) mem_free(p);
          std::printf(" freed: %u;", stats().bytes_allocated);
          void* p = mem_alloc(4, kSite, 82);
          std::printf(" new: %u\n", stats().bytes_allocated);
          mem_free(p);
        });
        mem_alloc(3, kSite, 81);
      },
      "Memory allocation table overflow");
  EXPECT_EQ(o.child.out, "allocations same, bytes " + std::to_string(2 * MEM_MAX_ALLOCATIONS) +
                             "; freed: 0; new: 4\n");
}
