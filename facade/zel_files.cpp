// The façade's files: each call hands the file's handle to the engine.
#include <zel/zel_files.h>

#include <quarn/memory.h>
#include <quarn/utils.h>

#include <type_traits>

using namespace quarn;

// Handles are assigned and passed on below without a cast. If either declaration of the type
// changes, the build stops here with a clear message.
static_assert(std::is_same<zel::FileHandle, quarn::FileHandle>::value,
              "zel::IFile and zel::OFile hold the engine's file handle");

namespace zel {

// A default-constructed file holds nothing to close, and the engine expects an open one.
IFile::~IFile() {
  if (file) file_close(file);
}

// The caller provides at least size bytes at buffer. Nothing is returned, so a caller gets no
// count of bytes read from this call.
void IFile::read(void* buffer, unsigned size) { file_read(file, buffer, size); }
float IFile::readFloat() { return file_read_float(file); }
uint32_t IFile::readUint32() { return file_read_uint32(file); }
uint16_t IFile::readUint16() { return file_read_uint16(file); }
uint8_t IFile::readByte() { return file_read_byte(file); }
void IFile::seek(unsigned offset) { file_seek(file, offset); }
uint32_t IFile::size() { return file_size(file); }

OFile::~OFile() {
  if (file) file_close(file);
}

void OFile::write(const void* data, unsigned size) { file_write(file, data, size); }
void OFile::writeFloat(float value) { file_write_float(file, value); }
void OFile::writeUint32(uint32_t value) { file_write_uint32(file, value); }
void OFile::writeUint16(uint16_t value) { file_write_uint16(file, value); }
void OFile::writeByte(uint8_t value) { file_write_byte(file, value); }

bool Filesystem::exists(const std::string& path) { return file_exists(path.c_str()); }

IFile* Filesystem::open(const std::string& path) {
  // The file is opened before the object is allocated, so if the open ends the process there is no
  // IFile without a handle. The caller owns the result, and deleting it closes the file.
  FileHandle file = file_open(path.c_str());
  IFile* in = new IFile();
  in->file = file;
  return in;
}

OFile* Filesystem::create(const std::string& path) {
  FileHandle file = file_create(path.c_str());
  OFile* out = new OFile();
  out->file = file;
  return out;
}

std::string Filesystem::readText(const std::string& path) {
  // The engine allocates this buffer, so it has to go back through mem_free, and only after the
  // string has taken its own copy.
  char* text = txtfile_read(path.c_str());
  std::string copy(text);  // up to the first NUL, like every engine text
  mem_free(text);
  return copy;
}

void Filesystem::writeText(const std::string& path, const std::string& text) {
  // Only a C string reaches the engine, so the text ends at its first NUL: "ab", a NUL and "cd"
  // are handed over as "ab".
  txtfile_write(path.c_str(), text.c_str());
}

}  // namespace zel
