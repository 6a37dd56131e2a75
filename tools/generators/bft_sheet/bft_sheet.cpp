// bft_sheet — copies a ".bft" bitmap font with another glyph sheet name.
//
//   bft_sheet IN.bft OUT.bft SHEET_NAME
//
// A font names its sheet by a path the engine opens as stored, relative to the working folder of
// the program that loads it. The installed GUI style gets its sheet's absolute installed path
// this way, so the style loads from any folder. The name may have at most 63 bytes.
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxSheetName = 63;

int _fail(const char* what, const char* detail) {
  std::fprintf(stderr, "bft_sheet: %s: %s\n", what, detail);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bft_sheet IN.bft OUT.bft SHEET_NAME\n");
    return 2;
  }
  const char* sheet = argv[3];
  size_t sheet_len = std::strlen(sheet);
  if (sheet_len == 0 || sheet_len > kMaxSheetName)
    return _fail("the sheet name must have 1 to 63 bytes", sheet);

  FILE* in = std::fopen(argv[1], "rb");
  if (!in) return _fail("cannot open", argv[1]);
  std::vector<unsigned char> data;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(in);

  if (data.size() < 8 || std::memcmp(data.data(), "FONT", 4) != 0)
    return _fail("not a bitmap font", argv[1]);
  size_t old_len = data[6] | (data[7] << 8);
  if (old_len > kMaxSheetName || data.size() < 8 + old_len + 2)
    return _fail("truncated bitmap font", argv[1]);

  std::vector<unsigned char> out(data.begin(), data.begin() + 6);
  out.push_back(static_cast<unsigned char>(sheet_len & 0xff));
  out.push_back(static_cast<unsigned char>(sheet_len >> 8));
  out.insert(out.end(), sheet, sheet + sheet_len);
  out.insert(out.end(), data.begin() + 8 + old_len, data.end());

  FILE* f = std::fopen(argv[2], "wb");
  if (!f) return _fail("cannot write", argv[2]);
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok ? 0 : _fail("cannot write", argv[2]);
}
