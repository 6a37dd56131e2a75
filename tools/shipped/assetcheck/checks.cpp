// The checks of quarn-assetcheck, one small function per kind of asset. Each calls the same
// non-fatal cores as the engine's loader for that kind, in the loader's order, so a verdict
// here is the loader's verdict; the warnings are the tool's own.
#include "checks.h"

#include <quarn/font.h>
#include <quarn/system_sdl.h>
#include <quarn/wav.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace quarn;

namespace assetcheck {

namespace {

// ---- File kinds ----------------------------------------------------------------------------

// What the extension promises: the kind of asset and the format whose content is expected.
struct Extension {
  const char* ext;  // lower case, without the dot
  AssetKind kind;
  const char* content;  // as _content_of names it
};
// Every image format stb_image reads, by the extensions files of that format carry.
constexpr Extension kExtensions[] = {
    {"png", ASSET_IMAGE, "PNG"}, {"jpg", ASSET_IMAGE, "JPEG"},       {"jpeg", ASSET_IMAGE, "JPEG"},
    {"bmp", ASSET_IMAGE, "BMP"}, {"gif", ASSET_IMAGE, "GIF"},        {"tga", ASSET_IMAGE, "TGA"},
    {"psd", ASSET_IMAGE, "PSD"}, {"pic", ASSET_IMAGE, "PIC"},        {"hdr", ASSET_IMAGE, "HDR"},
    {"pnm", ASSET_IMAGE, "PNM"}, {"pgm", ASSET_IMAGE, "PNM"},        {"ppm", ASSET_IMAGE, "PNM"},
    {"pbm", ASSET_IMAGE, "PNM"}, {"wav", ASSET_WAV, "WAV"},          {"ogg", ASSET_OGG, "Ogg"},
    {"oga", ASSET_OGG, "Ogg"},   {"bft", ASSET_FONT, "bitmap font"},
};

const Extension* _extension_of(const std::string& file_name) {
  const std::filesystem::path name(file_name);
  std::string ext = name.filename().extension().string();
  if (ext.size() < 2) return nullptr;
  ext.erase(0, 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Extension& e : kExtensions) {
    if (ext == e.ext) return &e;
  }
  return nullptr;
}

bool _starts_with(const std::vector<uint8_t>& bytes, size_t size, const char* magic,
                  size_t length) {
  return size >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// The format a file's first bytes announce, for hints only: the engine's decoders go by
// content themselves. TGA has no signature, so it is never named here.
const char* _content_of(const std::vector<uint8_t>& bytes, size_t size) {
  if (_starts_with(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return "PNG";
  if (_starts_with(bytes, size, "\xFF\xD8\xFF", 3)) return "JPEG";
  if (_starts_with(bytes, size, "GIF87a", 6) || _starts_with(bytes, size, "GIF89a", 6)) {
    return "GIF";
  }
  if (_starts_with(bytes, size, "BM", 2)) return "BMP";
  if (_starts_with(bytes, size, "8BPS", 4)) return "PSD";
  if (_starts_with(bytes, size, "\x53\x80\xF6\x34", 4)) return "PIC";
  if (_starts_with(bytes, size, "#?RADIANCE", 10) || _starts_with(bytes, size, "#?RGBE", 6)) {
    return "HDR";
  }
  if (size >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7' &&
      std::isspace(bytes[2])) {
    return "PNM";
  }
  if (size >= 12 && _starts_with(bytes, size, "RIFF", 4) &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    return "WAV";
  }
  if (_starts_with(bytes, size, "OggS", 4)) return "Ogg";
  if (_starts_with(bytes, size, "FONT", 4)) return "bitmap font";
  return nullptr;
}

// ---- Verdicts ----------------------------------------------------------------------------------

void _refuse(Verdict* v, RefusalKind kind, const std::string& why) {
  v->refused = true;
  // A core that refuses always names a kind; should one not, the file still counts as broken.
  v->kind = kind == REFUSAL_NONE ? REFUSAL_MALFORMED : kind;
  v->unreadable = false;
  v->why = why;
  v->warnings.clear();
}

void _refuse_unreadable(Verdict* v, const std::string& why) {
  v->refused = true;
  v->kind = REFUSAL_NONE;
  v->unreadable = true;
  v->why = why;
  v->warnings.clear();
}

// A file that is not what its extension says is mostly refused as malformed: the hint says
// what it holds instead.
void _refuse_as(Verdict* v, const Refusal& why, const std::vector<uint8_t>& bytes, size_t size,
                const Extension& ext) {
  std::string text = why.text;
  const char* content = _content_of(bytes, size);
  if (why.kind == REFUSAL_MALFORMED && content && std::strcmp(content, ext.content) != 0) {
    text += std::string(" (the file holds ") + content + " data)";
  }
  _refuse(v, why.kind, text);
}

// The whole file, followed by one zero byte that the returned size does not count (so the
// cores never see a null pointer, even for an empty file). False with the verdict filled when
// it cannot be read; `what` prefixes the reason.
bool _read_file(const std::string& path, std::vector<uint8_t>* bytes, size_t* size, Verdict* v,
                const std::string& what) {
  struct stat st {};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file || fstat(fileno(file), &st) != 0) {
    _refuse_unreadable(v, what + std::strerror(errno));
    if (file) std::fclose(file);
    return false;
  }
  // The engine takes a file's size as 32 bits.
  if (static_cast<uint64_t>(st.st_size) >= UINT32_MAX) {
    std::fclose(file);
    _refuse(v, REFUSAL_TOO_LARGE,
            what + "a file of " + std::to_string(st.st_size) + " bytes is too large (4 GiB)");
    return false;
  }
  bytes->assign(static_cast<size_t>(st.st_size) + 1, 0);
  *size = std::fread(bytes->data(), 1, static_cast<size_t>(st.st_size), file);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    _refuse_unreadable(v, what + std::strerror(error));
    return false;
  }
  return true;
}

// ---- Images --------------------------------------------------------------------------------

// A side above this loads only where the GL's texture size limit allows it; the tool has no
// GL to ask.
constexpr int kPortableTextureSide = 4096;

// tex_load's checks: the decoder (with its size limits), then the size rule.
bool _image_loads(const std::vector<uint8_t>& bytes, size_t size, int* width, int* height,
                  Refusal* why) {
  uint8_t* pixels = tex_decode(bytes.data(), size, width, height, why);
  if (!pixels) return false;
  tex_decode_free(pixels);
  return tex_size_check(*width, *height, why);
}

void _check_image(const std::vector<uint8_t>& bytes, size_t size, const Extension& ext,
                  Verdict* v) {
  int width = 0, height = 0;
  Refusal why{};
  if (!_image_loads(bytes, size, &width, &height, &why)) {
    _refuse_as(v, why, bytes, size, ext);
    return;
  }
  const char* content = _content_of(bytes, size);
  if (!content) content = "TGA";
  if (std::strcmp(content, ext.content) != 0) {
    v->warnings.push_back(std::string("holds a ") + content + " image, not " + ext.content +
                          ": the engine reads it, other programs may not");
  }
  if (width > kPortableTextureSide || height > kPortableTextureSide) {
    v->warnings.push_back(std::to_string(width) + " x " + std::to_string(height) +
                          " pixels: a side over " + std::to_string(kPortableTextureSide) +
                          " loads only where the GL's texture size limit allows it");
  }
}

// ---- WAV samples -----------------------------------------------------------------------------

// sound_load_sample's checks: the WAV reader, then what OpenAL can play.
void _check_wav(const std::vector<uint8_t>& bytes, size_t size, const Extension& ext, Verdict* v) {
  Refusal why{};
  WavData* wav = wav_parse(bytes.data(), size, &why);
  if (!wav) {
    _refuse_as(v, why, bytes, size, ext);
    return;
  }
  const bool playable = sound_sample_check(wav, &why);
  const uint32_t data_size = wav->size;
  wav_free(wav);
  if (!playable) {
    _refuse_as(v, why, bytes, size, ext);
    return;
  }
  if (data_size == 0) v->warnings.push_back("no sample data: it plays nothing");
}

// ---- Ogg Vorbis streams ------------------------------------------------------------------------

// sound_load_stream's checks: opening the file, then the first piece it decodes at once.
void _check_ogg(const std::string& path, const std::vector<uint8_t>& bytes, size_t size,
                const Extension& ext, Verdict* v) {
  int channels = 0;
  Refusal why{};
  SoundOgg* ogg = sound_ogg_open_file(path.c_str(), &channels, &why);
  if (!ogg) {
    _refuse_as(v, why, bytes, size, ext);
    return;
  }
  uint32_t damaged = 0;
  const SoundOggDamage* damage = sound_ogg_damage(ogg, &damaged);
  for (uint32_t i = 0; i < damaged; ++i) {
    v->warnings.push_back("page " + std::to_string(damage[i].page) + " (byte " +
                          std::to_string(damage[i].byte) +
                          ") fails its checksum: it is skipped, a short gap in the sound");
  }
  std::vector<int16_t> piece(SOUND_STREAM_BUFFER_VALUES);
  const uint32_t frames = sound_ogg_decode_piece(ogg, piece.data());
  sound_ogg_close(ogg);
  if (frames == 0) v->warnings.push_back("no sound could be decoded: it plays as silence");
}

// ---- Bitmap fonts ----------------------------------------------------------------------------

// font_load's checks in its order: the header, the glyph sheet it names (through the texture
// pool's checks), then the glyph table.
void _check_font(const std::string& path, const std::vector<uint8_t>& bytes, size_t size,
                 const Extension& ext, const std::string& workdir, Verdict* v) {
  size_t offset = 0;
  float line_height = 0;
  char sheet_name[FONT_SHEET_NAME_SIZE];
  Refusal why{};
  if (!font_read_header(bytes.data(), size, &offset, &line_height, sheet_name, &why)) {
    _refuse_as(v, why, bytes, size, ext);
    return;
  }

  // The engine opens the sheet's path as stored: from the working folder, not the font's.
  namespace fs = std::filesystem;
  const fs::path stored(sheet_name);
  const fs::path sheet = stored.is_absolute() ? stored : fs::path(workdir) / stored;
  const std::string label = std::string("glyph sheet \"") + sheet_name + "\"";
  const std::string from = stored.is_absolute() ? "" : " from the working folder";
  std::vector<uint8_t> sheet_bytes;
  size_t sheet_size = 0;
  if (!_read_file(sheet.string(), &sheet_bytes, &sheet_size, v,
                  label + " cannot be opened" + from + ": ")) {
    std::error_code ec;
    const fs::path beside = fs::path(path).parent_path() / stored;
    if (!stored.is_absolute() && !fs::exists(sheet, ec) && fs::is_regular_file(beside, ec)) {
      v->why += " (there is one beside the font, but the engine does not look there)";
    }
    return;
  }
  int sheet_width = 0, sheet_height = 0;
  if (!_image_loads(sheet_bytes, sheet_size, &sheet_width, &sheet_height, &why)) {
    _refuse(v, why.kind, label + ": " + why.text);
    return;
  }

  Glyph glyphs[FONT_GLYPHS];
  if (!font_read_glyphs(bytes.data(), size, &offset, glyphs, &why)) {
    _refuse_as(v, why, bytes, size, ext);
    return;
  }
  // A source rectangle past the sheet's edge draws with texture coordinates beyond 0..1.
  uint32_t outside = 0, first = 0;
  for (uint32_t code = 0; code < FONT_GLYPHS; ++code) {
    const RectF& s = glyphs[code].source;
    if (s.left < 0 || s.top < 0 || s.right > sheet_width || s.bottom > sheet_height) {
      if (outside++ == 0) first = code;
    }
  }
  if (outside > 0) {
    v->warnings.push_back(std::to_string(outside) + " glyph" + (outside == 1 ? "" : "s") +
                          " reach outside the " + std::to_string(sheet_width) + " x " +
                          std::to_string(sheet_height) + " glyph sheet (the first: character " +
                          std::to_string(first) + ")");
  }
}

}  // namespace

AssetKind kind_of(const std::string& file_name) {
  const Extension* ext = _extension_of(file_name);
  return ext ? ext->kind : ASSET_OTHER;
}

const char* kind_name(AssetKind kind) {
  switch (kind) {
    case ASSET_IMAGE: return "image";
    case ASSET_WAV: return "wav";
    case ASSET_OGG: return "ogg";
    case ASSET_FONT: return "font";
    case ASSET_OTHER: return "other";
  }
  return "other";
}

const char* reason_name(const Verdict& verdict) {
  return verdict.unreadable ? "unreadable" : refusal_kind_name(verdict.kind);
}

Verdict check_file(const std::string& path, const std::string& workdir) {
  Verdict v;
  const Extension* ext = _extension_of(path);
  if (!ext) return v;
  std::vector<uint8_t> bytes;
  size_t size = 0;
  if (!_read_file(path, &bytes, &size, &v, "")) return v;
  switch (ext->kind) {
    case ASSET_IMAGE: _check_image(bytes, size, *ext, &v); break;
    case ASSET_WAV: _check_wav(bytes, size, *ext, &v); break;
    case ASSET_OGG: _check_ogg(path, bytes, size, *ext, &v); break;
    case ASSET_FONT: _check_font(path, bytes, size, *ext, workdir, &v); break;
    case ASSET_OTHER: break;
  }
  return v;
}

}  // namespace assetcheck
