/// @defgroup zel_files zel_files
/// @ingroup zel
/// @brief Whole text files and binary files read or written piece by piece (Filesystem,
/// IFile, OFile). Binary numbers are little-endian in the file.
///
/// @code
/// zel::OFile* out = zel::Filesystem::create("save.bin");
/// out->writeUint32(42);
/// delete out;
/// std::string notes = zel::Filesystem::readText("notes.txt");
/// @endcode
///
/// Ownership: IFile and OFile objects are heap objects owned by the caller, never copied;
/// deleting one closes its file. A default-constructed IFile or OFile holds no file and deletes
/// without touching the engine. Failure: a file that cannot be opened and a short read or write
/// end the process inside the engine; Filesystem::exists is the one way to ask about a file
/// without that risk.
/// @{
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zel {

/// An open file of the engine.
using FileHandle = std::FILE*;

/// A file open for reading.
class IFile {
 public:
  /// The open file; null for a default-constructed IFile.
  FileHandle file;

  IFile() : file(nullptr) {}
  ~IFile();
  IFile(const IFile&) = delete;
  IFile& operator=(const IFile&) = delete;

  /// Reads exactly `size` bytes into buffer; a short read ends the process.
  void read(void* buffer, unsigned size);
  /// Reads a 4-byte IEEE float, little-endian.
  float readFloat();
  /// Reads a 4-byte unsigned number, little-endian.
  uint32_t readUint32();
  /// Reads a 2-byte unsigned number, little-endian.
  uint16_t readUint16();
  /// Reads one byte.
  uint8_t readByte();
  /// Moves to a byte offset from the start of the file.
  void seek(unsigned offset);
  /// The file's size in bytes; the read position stays where it was.
  uint32_t size();
};

/// A file open for writing.
class OFile {
 public:
  /// The open file; null for a default-constructed OFile.
  FileHandle file;

  OFile() : file(nullptr) {}
  ~OFile();
  OFile(const OFile&) = delete;
  OFile& operator=(const OFile&) = delete;

  /// Writes `size` bytes from data; a short write ends the process.
  void write(const void* data, unsigned size);
  /// Writes a 4-byte IEEE float, little-endian.
  void writeFloat(float value);
  /// Writes a 4-byte unsigned number, little-endian.
  void writeUint32(uint32_t value);
  /// Writes a 2-byte unsigned number, little-endian.
  void writeUint16(uint16_t value);
  /// Writes one byte.
  void writeByte(uint8_t value);
};

/// Opens, creates and tests files; whole text files in one call.
class Filesystem {
 public:
  /// True if the path can be opened for reading; never fatal.
  static bool exists(const std::string& path);
  /// Opens the file for reading; a file that cannot be opened ends the process.
  static IFile* open(const std::string& path);
  /// Creates or truncates the file.
  static OFile* create(const std::string& path);
  /// The file's text up to its first NUL byte, line ends as stored.
  static std::string readText(const std::string& path);
  /// Writes the text as a text file (created or truncated).
  static void writeText(const std::string& path, const std::string& text);
};

}  // namespace zel
/// @}
