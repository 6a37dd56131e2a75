/*
 * Checks the file, text file and path helpers on real files, in scratch folders where files have
 * to be created. Successful calls run in the test process and are compared byte for byte with what
 * is on disk. Failing calls end the process, so they go through expect_fatal, which runs them in a
 * child and hands back its log and output. Helpers that return text or buffers pass ownership to
 * the caller, so the tests release them with mem_free and use the tracked byte count to find
 * leaks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// Bytes in tracked blocks at this moment. A test compares two readings, or expects 0 in a child
// that is about to exit.
uint32_t live_bytes() {
  MemStats s;
  mem_stats(&s);
  return s.bytes_allocated;
}

// Takes int values so that bytes above 0x7F and zero bytes can be listed without narrowing errors.
// The result may hold NULs, so compare it as a std::string and not as a C string.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Takes ownership of a returned text: copies it, then frees the block, so a comparison can be
// written in one expression. Null becomes "(null)", which lets the path tables treat a refused
// path like any other result.
std::string take(char* text) {
  std::string s = text ? text : "(null)";
  mem_free(text);
  return s;
}

// The shared fatal-path check, and nothing else written: the log holds only its opening, the
// error line and its closing, and the error line is all of standard error.
void expect_only_fatal(const std::function<void()>& body, const std::string& message) {
  const FatalOutcome o = expect_fatal(body, message);
  EXPECT_EQ(o.log.size(), 3u);
  EXPECT_EQ(o.child.err, "ERROR: " + message + "\n");
}

}  // namespace

// The low byte comes first at every width: 0x0102 is stored as 02 01, and 1.0f, whose bits are
// 0x3F800000, as 00 00 80 3F. The file holds no type marks, so the reads below must repeat the
// order and widths of the writes.
TEST(File, NumbersAreWrittenLittleEndian) {
  ScratchDir dir;
  FileHandle f = file_create("numbers.bin");
  file_write_byte(f, 0xAB);
  file_write_uint16(f, 0x0102);
  file_write_uint32(f, 0x01020304);
  file_write_float(f, 1.0f);
  file_write(f, "xyz", 3);
  // Closing comes before the comparison because written bytes may still sit in the buffer until
  // then.
  file_close(f);
  EXPECT_EQ(read_file("numbers.bin"), bytes({0xAB, 0x02, 0x01, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00,
                                             0x80, 0x3F, 'x', 'y', 'z'}));

  f = file_open("numbers.bin");
  EXPECT_EQ(file_read_byte(f), 0xAB);
  EXPECT_EQ(file_read_uint16(f), 0x0102);
  EXPECT_EQ(file_read_uint32(f), 0x01020304u);
  EXPECT_EQ(file_read_float(f), 1.0f);
  char tail[3];
  file_read(f, tail, 3);
  EXPECT_EQ(std::string(tail, 3), "xyz");
  file_close(f);
}

TEST(File, SizeKeepsThePositionAndSeekIsAbsolute) {
  ScratchDir dir;
  write_file("data.bin", "0123456789");
  FileHandle f = file_open("data.bin");
  EXPECT_EQ(file_read_byte(f), '0');
  EXPECT_EQ(file_read_byte(f), '1');
  // Two bytes have been read, so the position is 2; asking for the size must leave it there, and
  // the next read gives '2'.
  EXPECT_EQ(file_size(f), 10u);
  EXPECT_EQ(file_read_byte(f), '2');
  file_seek(f, 7);
  EXPECT_EQ(file_read_byte(f), '7');
  // The position is 8 after reading '7'. A seek relative to it would give '9', so '1' shows that
  // the offset counts from the start of the file.
  file_seek(f, 1);
  EXPECT_EQ(file_read_byte(f), '1');
  file_close(f);
}

TEST(File, OpenCutsThePathAtItsFirstNewlineButExistsDoesNot) {
  ScratchDir dir;
  write_file("name.txt", "abc");
  // Read before the open, so that the copy made of the cut path is part of what must be gone after
  // the close.
  uint32_t before = live_bytes();
  FileHandle f = file_open("name.txt\nsecond line\n");
  EXPECT_EQ(file_read_byte(f), 'a');
  file_close(f);
  EXPECT_EQ(live_bytes(), before);  // the cut copy is released
  EXPECT_TRUE(file_exists("name.txt"));
  EXPECT_FALSE(file_exists("name.txt\n"));
  EXPECT_FALSE(file_exists("missing.txt"));
}

TEST(TextFile, ReadsBytesAsStoredWithATerminatingNul) {
  ScratchDir dir;
  write_file("empty.txt", "");
  // The length is given because the text holds a NUL: 11 bytes, with the 'x' after it.
  write_file("lines.txt", std::string("one\r\ntwo\n\0x", 11));
  char* empty = txtfile_read("empty.txt");
  EXPECT_EQ(empty[0], '\0');
  mem_free(empty);
  char* text = txtfile_read("lines.txt");
  // Twelve bytes are compared, the 11 stored ones and the added terminator. This shows that "\r\n"
  // is not translated and that reading does not stop at the inner NUL.
  EXPECT_EQ(std::string(text, 12), std::string("one\r\ntwo\n\0x\0", 12));
  mem_free(text);
}

// A pipe has no size: it reads as an empty text instead of a size of -1 overrunning the buffer.
TEST(TextFile, StreamWithoutASizeReadsAsEmpty) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Data is waiting in the pipe, so an empty result below comes from the missing size and not from
  // a lack of bytes.
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  // With the write end closed, a read that did take place would reach the end instead of blocking
  // the test.
  close(fds[1]);
  // Linux lets an open descriptor be opened again by this path, so fds[0] must stay open until
  // both reads are done.
  std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
  FileHandle f = file_open(path.c_str());
  EXPECT_EQ(file_size(f), 0u);
  file_close(f);
  EXPECT_EQ(take(txtfile_read(path.c_str())), "");
  close(fds[0]);
}

TEST(TextFile, WriteReplacesTheFileAndReadsBack) {
  ScratchDir dir;
  // The old text has 24 bytes and the new one 13, so a write that did not truncate would leave a
  // visible tail.
  write_file("note.txt", "an older and longer text");
  txtfile_write("note.txt", "first\nsecond\n");
  EXPECT_EQ(read_file("note.txt"), "first\nsecond\n");
  EXPECT_EQ(take(txtfile_read("note.txt")), "first\nsecond\n");
  txtfile_write("note.txt", "");
  EXPECT_EQ(read_file("note.txt"), "");
}

// Each fatal case runs in a child with a log open: the error line goes to the log and to
// standard error, "Log closed" follows, and the process ends with status 1.
TEST(File, FailuresAreFatalWithTheirMessage) {
  struct Case {
    const char* name;
    std::function<void()> body;
    const char* message;
  } cases[] = {
      {"open missing", [] { file_open("missing.bin"); }, "Unable to open file missing.bin"},
      {"open cut path", [] { file_open("missing.bin\nrest"); }, "Unable to open file missing.bin"},
      {"create in missing folder", [] { file_create("nodir/out.bin"); },
       "Unable to open file nodir/out.bin for writing"},
      {"text read missing", [] { txtfile_read("nodir/in.txt"); },
       "Unable to open file nodir/in.txt"},
      {"text write in missing folder", [] { txtfile_write("nodir/out.txt", "x"); },
       "Unable to open file nodir/out.txt for writing"},
      {"read past the end",
       [] {
         FileHandle f = file_open("six.bin");
         // Offset 4 of a six-byte file leaves two bytes, so a request for four is cut short. A
         // partial read is fatal too; no short count is returned.
         file_seek(f, 4);
         uint8_t buffer[4];
         file_read(f, buffer, 4);
       },
       "File reading error. Unexpected EOF?"},
      {"read uint32 short",
       [] {
         FileHandle f = file_open("six.bin");
         file_seek(f, 4);
         file_read_uint32(f);
       },
       "File reading error. Unexpected EOF?"},
      {"read byte at the end",
       [] {
         FileHandle f = file_open("six.bin");
         // Offset 6 is the end itself. Seeking there is accepted, and the read that follows is
         // what fails.
         file_seek(f, 6);
         file_read_byte(f);
       },
       "File reading error. Unexpected EOF?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case holds nothing but six.bin at first, so missing.bin and nodir
    // cannot exist by accident.
    ScratchDir dir;
    write_file("six.bin", "abcdef");
    expect_only_fatal(c.body, c.message);
  }
}

// /dev/full accepts the open and fails every write: data lost to a full disk must not pass
// silently, whether the loss shows at the write or only when the buffer is flushed at close.
TEST(File, ShortWritesAreFatal) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* name;
    std::function<void()> body;
  } cases[] = {
      {"small write, lost at close",
       [] {
         FileHandle f = file_create("/dev/full");
         // Four bytes fit in the buffer, so this call succeeds and the loss appears only in
         // file_close.
         file_write_uint32(f, 7);
         file_close(f);
       }},
      {"large write",
       [] {
         FileHandle f = file_create("/dev/full");
         // 1 << 20 bytes are written and no close follows, so the error must come from file_write
         // itself.
         std::vector<char> block(1 << 20, 'x');
         file_write(f, block.data(), static_cast<uint32_t>(block.size()));
       }},
      {"text file", [] { txtfile_write("/dev/full", "a short text\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    expect_only_fatal(c.body, "File writing error");
  }
}

// A fatal error on the way leaves no tracked block behind: the copy of a path cut at its line
// end and the buffer of a whole-file read are released before the process ends (read at exit).
TEST(File, FatalErrorsLeaveNoTrackedMemory) {
  ScratchDir dir;
  struct Case {
    std::function<void()> body;
    const char* message;
  } cases[] = {
      {[] { file_open("missing.bin\n"); }, "Unable to open file missing.bin"},
      {[] { txtfile_read("missing.txt"); }, "Unable to open file missing.txt"},
      {[] {
         uint32_t size = 0;
         file_read_all("missing.bin\nrest", &size);
       },
       "Unable to open file missing.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const FatalOutcome o = expect_fatal(
        [&] {
          // Registered before the body, which does not return. The handler runs while the child
          // exits, after the fatal path has released its blocks, and its line is captured as the
          // child's standard output.
          std::atexit([] { std::printf("live bytes at exit: %u\n", live_bytes()); });
          c.body();
        },
        c.message);
    EXPECT_EQ(o.child.out, "live bytes at exit: 0\n");
  }
}

TEST(File, ReadAllAddsATerminatorItDoesNotCount) {
  ScratchDir dir;
  write_file("six.bin", std::string("ab\0def", 6));
  write_file("empty.bin", "");
  // Starts at 99 so that a call which failed to set the size would be noticed.
  uint32_t size = 99;
  uint8_t* bytes = file_read_all("six.bin", &size);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 7), std::string("ab\0def\0", 7));
  mem_free(bytes);
  // Even an empty file yields a real block, one that holds the terminator and must be freed.
  bytes = file_read_all("empty.bin", &size);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(bytes[0], 0);
  mem_free(bytes);
}

// The folder runs up to and including the last separator, either slash: "a/b\\c" gives "a/b\\". A
// colon is not a separator. A path that ends in a separator, "." and the empty path give null.
TEST(Path, GetFolder) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"a/b/c.txt", "a/b/"}, {"a\\b.txt", "a\\"}, {"c.txt", "./"},   {"/c.txt", "./"},
      {"..", "./"},          {".", nullptr},      {"a/b/", nullptr}, {"", nullptr},
      {"a\\", nullptr},      {"c:b.txt", "./"},   {"x.y/z", "x.y/"}, {"a/b\\c", "a/b\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take(path_get_folder(c.path)), c.folder ? c.folder : "(null)") << c.path;
  }
}

// Only a dot after the last separator counts, and not one that begins the name: "dir.d/file" and
// "dir/.hidden" both gain an extension. An empty extension drops the dot as well. The tables
// refuse extensions with a dot, an underscore or a non-ASCII byte, and paths without a file name.
TEST(Path, ChangeExt) {
  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  } cases[] = {
      {"file.txt", "png", "file.png"},
      {"file.txt", "", "file"},
      {"file", "png", "file.png"},
      {"file.", "png", "file.png"},
      {"a.b.c", "png", "a.b.png"},
      {"dir.d/file", "png", "dir.d/file.png"},
      {"dir/.hidden", "png", "dir/.hidden.png"},
      {"dir\\.hidden", "png", "dir\\.hidden.png"},
      {".hidden", "png", ".hidden.png"},
      {"/file", "png", "/file.png"},
      {"a", "png", "a.png"},
      {"a.verylongextension", "b2", "a.b2"},
      {"file.txt", ".png", nullptr},
      {"file.txt", "tar.gz", nullptr},
      {"file.txt", "p_g", nullptr},
      {"file.txt", "p\xE9", nullptr},
      {"dir/", "png", nullptr},
      {"dir\\", "png", nullptr},
      {".", "png", nullptr},
      {"", "png", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take(path_change_ext(c.path, c.ext)), c.result ? c.result : "(null)")
        << c.path << " + " << c.ext;
  }
}

TEST(Path, CopiesAreTrackedAndOwnedByTheCaller) {
  MemStats before;
  mem_stats(&before);
  const char* name = "zarnel_assets/Feather Waltz.ogg";
  char* copy = strclone(name);
  char* resource = path_to_resource(name);
  EXPECT_NE(copy, name);
  EXPECT_NE(resource, name);
  EXPECT_STREQ(copy, name);
  EXPECT_STREQ(resource, name);
  MemStats s;
  mem_stats(&s);
  EXPECT_EQ(s.n_allocations, before.n_allocations + 2);
  // Each copy takes the text and its terminator: the name has 31 characters, so the two blocks add
  // 64 bytes.
  EXPECT_EQ(s.bytes_allocated, before.bytes_allocated + 2 * (std::strlen(name) + 1));
  mem_free(copy);
  mem_free(resource);
}
