// Tracked string copies and path manipulation.
#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>

namespace quarn {

namespace {

bool _is_delim(char c) { return c == '/' || c == '\\'; }

// Letters and digits only, without a leading dot; empty means "no extension".
bool _validate_extension(const char* ext) {
  if (ext[0] == '.') return false;
  for (const char* c = ext; *c; ++c) {
    bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
    bool digit = *c >= '0' && *c <= '9';
    if (!letter && !digit) return false;
  }
  return true;
}

char* _clone_n(const char* text, size_t length) {
  char* copy = static_cast<char*>(mem_alloc(static_cast<uint32_t>(length + 1), __FILE__, __LINE__));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Paths that name no file: empty, ending in a separator, or the current folder itself.
bool _names_no_file(const char* path, size_t length) {
  return length == 0 || _is_delim(path[length - 1]) || std::strcmp(path, ".") == 0;
}

}  // namespace

char* strclone(const char* text) { return _clone_n(text, std::strlen(text)); }

char* path_to_resource(const char* name) { return strclone(name); }

char* path_get_folder(const char* path) {
  size_t length = std::strlen(path);
  if (_names_no_file(path, length)) return nullptr;
  size_t last = length;
  for (size_t i = length; i-- > 0;) {
    if (_is_delim(path[i])) {
      last = i;
      break;
    }
  }
  // A name in the current folder, or directly under the root, resolves to "./".
  if (last == length || last == 0) return strclone("./");
  return _clone_n(path, last + 1);
}

char* path_change_ext(const char* path, const char* ext) {
  size_t length = std::strlen(path);
  if (_names_no_file(path, length) || !_validate_extension(ext)) return nullptr;
  size_t keep = length;
  for (size_t i = length; i-- > 0;) {
    if (path[i] == '.' || _is_delim(path[i])) {
      // Only a dot inside a name starts an extension; a leading dot is part of the name.
      if (path[i] == '.' && i > 0 && !_is_delim(path[i - 1])) keep = i;
      break;
    }
  }
  size_t ext_length = std::strlen(ext);
  if (ext_length == 0) return _clone_n(path, keep);
  size_t total = keep + 1 + ext_length;
  char* result =
      static_cast<char*>(mem_alloc(static_cast<uint32_t>(total + 1), __FILE__, __LINE__));
  std::memcpy(result, path, keep);
  result[keep] = '.';
  std::memcpy(result + keep + 1, ext, ext_length + 1);
  return result;
}

}  // namespace quarn
