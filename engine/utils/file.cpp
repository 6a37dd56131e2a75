// Binary files, text files: thin checked wrappers over the standard buffered streams.
#include <stdio_ext.h>

#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

namespace {

using utils_internal::_misuse;

// A null file is the one bad file handle that can be told: a closed one cannot be told from an
// open one.
bool _file_ok(FileHandle file, const char* call) { return file || _misuse(call, "null file"); }

bool _buffer_ok(FileHandle file, const void* buffer, uint32_t size, const char* what,
                const char* call) {
  if (!_file_ok(file, call)) return false;
  return buffer || size == 0 || _misuse(call, "null %s", what);
}

// Opening has no answer but an open file: a null path ends the process, as a file that cannot be
// opened does.
void _check_path(const char* path, const char* call) {
  if (!path) LOG_ERROR("%s: null path", call);
}

void _read_exact(FileHandle file, void* buffer, uint32_t size) {
  if (std::fread(buffer, 1, size, file) != size) LOG_ERROR("File reading error. Unexpected EOF?");
}

void _write_exact(FileHandle file, const void* data, size_t size) {
  if (std::fwrite(data, 1, size, file) != size) LOG_ERROR("File writing error");
}

}  // namespace

FileHandle file_open(const char* path) {
  _check_path(path, "file_open");
  // Paths read from text files often carry their line end; the name stops at the first one.
  const size_t length = std::strcspn(path, "\n");
  FileHandle file = nullptr;
  if (path[length] == '\0') {
    file = std::fopen(path, "rb");
  } else {
    char* cut = strclone(path);
    cut[length] = '\0';
    file = std::fopen(cut, "rb");
    mem_free(cut);
  }
  if (!file) LOG_ERROR("Unable to open file %.*s", static_cast<int>(length), path);
  return file;
}

FileHandle file_create(const char* path) {
  _check_path(path, "file_create");
  FileHandle file = std::fopen(path, "wb");
  if (!file) LOG_ERROR("Unable to open file %s for writing", path);
  return file;
}

void file_close(FileHandle file) {
  if (!_file_ok(file, "file_close")) return;
  // Buffered data reaches the disk only here; a full disk shows up as a failed close.
  bool writing = __fwritable(file) != 0;
  if (std::fclose(file) != 0 && writing) LOG_ERROR("File writing error");
}

bool file_exists(const char* path) {
  if (!path) return _misuse("file_exists", "null path");
  FileHandle file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void file_seek(FileHandle file, uint32_t offset) {
  if (!_file_ok(file, "file_seek")) return;
  std::fseek(file, offset, SEEK_SET);
}

uint32_t file_size(FileHandle file) {
  if (!_file_ok(file, "file_size")) return 0;
  long position = std::ftell(file);
  // A pipe or terminal has no size; -1 taken as a size would make callers overrun buffers.
  if (position < 0) return 0;
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

void file_read(FileHandle file, void* buffer, uint32_t size) {
  if (!_buffer_ok(file, buffer, size, "buffer", "file_read")) return;
  _read_exact(file, buffer, size);
}

uint8_t file_read_byte(FileHandle file) {
  if (!_file_ok(file, "file_read_byte")) return 0;
  uint8_t value;
  _read_exact(file, &value, 1);
  return value;
}

uint16_t file_read_uint16(FileHandle file) {
  if (!_file_ok(file, "file_read_uint16")) return 0;
  uint16_t value;
  _read_exact(file, &value, 2);
  return endian_swap2(value);
}

uint32_t file_read_uint32(FileHandle file) {
  if (!_file_ok(file, "file_read_uint32")) return 0;
  uint32_t value;
  _read_exact(file, &value, 4);
  return endian_swap4(value);
}

float file_read_float(FileHandle file) {
  if (!_file_ok(file, "file_read_float")) return 0.0f;
  uint32_t raw;
  _read_exact(file, &raw, 4);
  const uint32_t bits = endian_swap4(raw);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void file_write(FileHandle file, const void* data, uint32_t size) {
  if (!_buffer_ok(file, data, size, "data", "file_write")) return;
  _write_exact(file, data, size);
}

void file_write_byte(FileHandle file, uint8_t value) {
  if (!_file_ok(file, "file_write_byte")) return;
  _write_exact(file, &value, 1);
}

void file_write_uint16(FileHandle file, uint16_t value) {
  if (!_file_ok(file, "file_write_uint16")) return;
  uint16_t le = endian_swap2(value);
  _write_exact(file, &le, 2);
}

void file_write_uint32(FileHandle file, uint32_t value) {
  if (!_file_ok(file, "file_write_uint32")) return;
  uint32_t le = endian_swap4(value);
  _write_exact(file, &le, 4);
}

void file_write_float(FileHandle file, float value) {
  if (!_file_ok(file, "file_write_float")) return;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t le = endian_swap4(bits);
  _write_exact(file, &le, 4);
}

uint8_t* file_read_all(const char* path, uint32_t* size) {
  _check_path(path, "file_read_all");
  FileHandle file = file_open(path);
  const uint32_t length = file_size(file);
  // length + 1 must not wrap to an empty buffer.
  uint8_t* bytes = nullptr;
  bool complete = length != UINT32_MAX;
  if (complete) {
    bytes = static_cast<uint8_t*>(mem_alloc(length + 1, __FILE__, __LINE__));
    complete = std::fread(bytes, 1, length, file) == length;
  }
  std::fclose(file);
  if (!complete) {
    mem_free(bytes);
    LOG_ERROR("File reading error. Unexpected EOF?");
  }
  bytes[length] = 0;
  if (size) *size = length;
  return bytes;
}

char* txtfile_read(const char* path) {
  _check_path(path, "txtfile_read");
  uint32_t size = 0;
  return reinterpret_cast<char*>(file_read_all(path, &size));
}

void txtfile_write(const char* path, const char* text) {
  if (!path || !text) {
    _misuse("txtfile_write", "null %s", path ? "text" : "path");
    return;
  }
  FileHandle file = std::fopen(path, "w");
  if (!file) LOG_ERROR("Unable to open file %s for writing", path);
  _write_exact(file, text, std::strlen(text));
  file_close(file);
}

}  // namespace quarn
