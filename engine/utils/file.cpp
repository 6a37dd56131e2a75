// Binary files, text files: thin checked wrappers over the standard buffered streams.
#include <stdio_ext.h>

#include <cstring>

#include "engine/memory.h"
#include "engine/utils.h"

namespace {

// Releases a tracked block when the scope ends, also when a fatal error unwinds through it
// (a test's or fuzz harness's fatal-exit handler throws instead of ending the process).
class TrackedBlock {
 public:
  explicit TrackedBlock(void* ptr) : ptr_(ptr) {}
  ~TrackedBlock() { mem_free(ptr_); }
  TrackedBlock(const TrackedBlock&) = delete;
  TrackedBlock& operator=(const TrackedBlock&) = delete;
  void* release() {
    void* ptr = ptr_;
    ptr_ = nullptr;
    return ptr;
  }

 private:
  void* ptr_;
};

void _read_exact(FileHandle file, void* buffer, uint32_t size) {
  if (std::fread(buffer, 1, size, file) != size) LOG_ERROR("File reading error. Unexpected EOF?");
}

void _write_exact(FileHandle file, const void* data, size_t size) {
  if (std::fwrite(data, 1, size, file) != size) LOG_ERROR("File writing error");
}

}  // namespace

FileHandle file_open(const char* path) {
  char* cut = strclone(path);
  TrackedBlock guard(cut);
  // Paths read from text files often carry their line end; the name stops at the first one.
  for (char* c = cut; *c; ++c) {
    if (*c == '\n') *c = '\0';
  }
  FileHandle file = std::fopen(cut, "rb");
  if (!file) LOG_ERROR("Unable to open file %s", cut);
  return file;
}

FileHandle file_create(const char* path) {
  FileHandle file = std::fopen(path, "wb");
  if (!file) LOG_ERROR("Unable to open file %s for writing", path);
  return file;
}

void file_close(FileHandle file) {
  // Buffered data reaches the disk only here; a full disk shows up as a failed close.
  bool writing = __fwritable(file) != 0;
  if (std::fclose(file) != 0 && writing) LOG_ERROR("File writing error");
}

bool file_exists(const char* path) {
  FileHandle file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void file_seek(FileHandle file, uint32_t offset) { std::fseek(file, offset, SEEK_SET); }

uint32_t file_size(FileHandle file) {
  long position = std::ftell(file);
  // A pipe or terminal has no size; -1 taken as a size would make callers overrun buffers.
  if (position < 0) return 0;
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

void file_read(FileHandle file, void* buffer, uint32_t size) { _read_exact(file, buffer, size); }

uint8_t file_read_byte(FileHandle file) {
  uint8_t value;
  _read_exact(file, &value, 1);
  return value;
}

uint16_t file_read_uint16(FileHandle file) {
  uint16_t value;
  _read_exact(file, &value, 2);
  return endian_swap2(value);
}

uint32_t file_read_uint32(FileHandle file) {
  uint32_t value;
  _read_exact(file, &value, 4);
  return endian_swap4(value);
}

float file_read_float(FileHandle file) {
  uint32_t bits = file_read_uint32(file);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void file_write(FileHandle file, const void* data, uint32_t size) {
  _write_exact(file, data, size);
}

void file_write_byte(FileHandle file, uint8_t value) { _write_exact(file, &value, 1); }

void file_write_uint16(FileHandle file, uint16_t value) {
  uint16_t le = endian_swap2(value);
  _write_exact(file, &le, 2);
}

void file_write_uint32(FileHandle file, uint32_t value) {
  uint32_t le = endian_swap4(value);
  _write_exact(file, &le, 4);
}

void file_write_float(FileHandle file, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  file_write_uint32(file, bits);
}

char* txtfile_read(const char* path) {
  FileHandle file = file_open(path);
  uint32_t size = file_size(file);
  // size + 1 must not wrap to an empty buffer.
  if (size == UINT32_MAX) LOG_ERROR("File reading error. Unexpected EOF?");
  char* text = static_cast<char*>(mem_alloc(size + 1, __FILE__, __LINE__));
  TrackedBlock guard(text);
  text[size] = '\0';
  file_read(file, text, size);
  file_close(file);
  return static_cast<char*>(guard.release());
}

void txtfile_write(const char* path, const char* text) {
  FileHandle file = std::fopen(path, "w");
  if (!file) LOG_ERROR("Unable to open file %s for writing", path);
  _write_exact(file, text, std::strlen(text));
  file_close(file);
}
