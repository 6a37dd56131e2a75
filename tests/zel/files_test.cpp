// The façade's files: binary round trips with the bytes on disk spelled out, text files, and
// files that were never opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include <zel/zel.h>
#include <zel/zel_services.h>
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

std::string bytes(std::initializer_list<uint8_t> list) {
  return std::string(list.begin(), list.end());
}

uint32_t live_bytes() {
  MemStats stats;
  mem_stats(&stats);
  return stats.bytes_allocated;
}

}  // namespace

TEST(FacadeFiles, BinaryValuesRoundTripLittleEndian) {
  ScratchDir dir;
  zel::OFile* out = zel::Filesystem::create("data.bin");
  out->writeByte(0x80);
  out->writeUint16(0xFFFF);
  out->writeUint16(0xBEEF);
  out->writeUint32(0x01020304);
  out->writeFloat(1.0f);
  out->write("xyz", 3);
  delete out;  // closes (and so flushes) the file

  EXPECT_EQ(read_file("data.bin"), bytes({0x80, 0xFF, 0xFF, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01,
                                          0x00, 0x00, 0x80, 0x3F, 'x', 'y', 'z'}));

  zel::IFile* in = zel::Filesystem::open("data.bin");
  EXPECT_EQ(in->size(), 16u);
  EXPECT_EQ(in->readByte(), 0x80u);  // a byte, not sign-extended
  EXPECT_EQ(in->readUint16(), 0xFFFFu);
  EXPECT_EQ(in->readUint16(), 0xBEEFu);
  EXPECT_EQ(in->size(), 16u);  // measuring leaves the position alone
  EXPECT_EQ(in->readUint32(), 0x01020304u);
  EXPECT_EQ(in->readFloat(), 1.0f);
  char text[3] = {};
  in->read(text, 3);
  EXPECT_EQ(std::string(text, 3), "xyz");
  in->seek(3);  // from the start of the file
  EXPECT_EQ(in->readUint16(), 0xBEEFu);
  delete in;
}

TEST(FacadeFiles, ExistsNeverFails) {
  ScratchDir dir;
  write_file("here.txt", "x");
  EXPECT_TRUE(zel::Filesystem::exists("here.txt"));
  EXPECT_FALSE(zel::Filesystem::exists("missing.txt"));
  EXPECT_FALSE(zel::Filesystem::exists(""));
}

TEST(FacadeFiles, TextFilesRoundTripAndStopAtNul) {
  ScratchDir dir;
  uint32_t before = live_bytes();
  zel::Filesystem::writeText("notes.txt", "line one\nline two\n100% done");
  EXPECT_EQ(read_file("notes.txt"), "line one\nline two\n100% done");
  EXPECT_EQ(zel::Filesystem::readText("notes.txt"), "line one\nline two\n100% done");

  write_file("nul.txt", std::string("ab\0cd", 5));
  EXPECT_EQ(zel::Filesystem::readText("nul.txt"), "ab");

  write_file("empty.txt", "");
  EXPECT_EQ(zel::Filesystem::readText("empty.txt"), "");
  // The engine's text buffers went back to the allocator.
  EXPECT_EQ(live_bytes(), before);
}

// Deleting a file object that never held a file must not reach the engine, which would close a
// null stream.
TEST(FacadeFiles, DefaultConstructedFilesDeleteQuietly) {
  ChildResult r = run_in_child([] {
    delete new zel::IFile();
    delete new zel::OFile();
    zel::IFile in;
    zel::OFile out;
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// The façade adds no checks: a missing file and a short read end the process in the engine.
TEST(FacadeFiles, EngineFailuresEndTheProcess) {
  ScratchDir dir;
  write_file("short.bin", bytes({1, 2}));
  struct Case {
    void (*body)();
    const char* error;
  } cases[] = {
      {[] { delete zel::Filesystem::open("missing.bin"); }, "Unable to open file missing.bin"},
      {[] { zel::Filesystem::readText("missing.txt"); }, "Unable to open file missing.txt"},
      {[] {
         zel::IFile* in = zel::Filesystem::open("short.bin");
         in->readUint32();
       },
       "File reading error. Unexpected EOF?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    testing_support::expect_fatal(c.body, c.error);
  }
}
