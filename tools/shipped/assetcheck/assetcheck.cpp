// quarn-assetcheck — checks a game's asset files the way the quarn engine loads them, without a
// window or an audio device.
//
//   quarn-assetcheck [-C WORKDIR] PATH...
//
// Every image, WAV, Ogg Vorbis and ".bft" font file under each PATH (folders are searched
// recursively; symbolic links to files are followed, to folders not) is run through the
// engine's own decoders (checks.cpp). Files are told apart by extension, the way a game names
// its assets: a ".png" that is no image is reported as a refused image. Output, on standard
// output, sorted by path:
//
//   PATH: refused (REASON): WHAT     the engine would refuse the file (a fatal error at load)
//   PATH: warning: WHAT              it loads, but is close to a limit or will not play as meant
//
// then a table of files per kind: checked, accepted, warned, refused and the refusals per
// reason. Exit status: 0 when nothing would be refused, 1 when something would, 2 for wrong
// arguments or a folder that cannot be read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "checks.h"

using namespace quarn;

using namespace assetcheck;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "quarn-assetcheck";
constexpr int kStatusRefused = 1;
constexpr int kStatusUsage = 2;

constexpr const char* kHelp =
    "Usage: quarn-assetcheck [OPTION]... PATH...\n"
    "Checks game assets the way the quarn engine loads them: every image, WAV, Ogg Vorbis and\n"
    "bitmap font file under each PATH (a folder, searched recursively, or a file) goes through\n"
    "the engine's own decoders, without a window or an audio device.\n"
    "\n"
    "Prints one line for each file the engine would refuse and for each thing that loads but\n"
    "is close to a limit or will not play as meant, sorted by path:\n"
    "  PATH: refused (REASON): WHAT\n"
    "  PATH: warning: WHAT\n"
    "then a table of the files checked, accepted, warned and refused, per kind and reason.\n"
    "REASON is one of: malformed, unsupported, too large, sample rate, channels, unreadable.\n"
    "\n"
    "Files are told apart by their extension (in any case):\n"
    "  images   .png .jpg .jpeg .bmp .gif .tga .psd .pic .hdr .pnm .pgm .ppm .pbm\n"
    "  samples  .wav (sound_load_sample)\n"
    "  streams  .ogg .oga (sound_load_stream)\n"
    "  fonts    .bft (with the glyph sheet each one names)\n"
    "Other files are counted, not checked.\n"
    "\n"
    "Options:\n"
    "  -C, --workdir DIR  the folder the game runs in: fonts name their glyph sheets by a\n"
    "                     path the engine opens from there (default: the current folder)\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Exit status: 0 when no file would be refused, 1 when one would, 2 for wrong arguments or\n"
    "a folder that cannot be read.\n";

struct Options {
  std::string workdir = ".";
  std::vector<std::string> paths;
};

[[noreturn]] void _usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
  std::exit(kStatusUsage);
}

// Parses the command line; --help and --version answer and exit at once.
Options _parse(int argc, char** argv) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      o.paths.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kHelp, stdout);
      std::exit(0);
    } else if (arg == "-V" || arg == "--version") {
      std::printf("%s %s\n", kProgram, ASSETCHECK_VERSION);
      std::exit(0);
    } else if (arg == "-C" || arg == "--workdir") {
      if (++i == argc) _usage_error("option '" + arg + "' needs a folder");
      o.workdir = argv[i];
    } else if (arg.rfind("--workdir=", 0) == 0) {
      o.workdir = arg.substr(std::strlen("--workdir="));
    } else {
      _usage_error("unknown option '" + arg + "'");
    }
  }
  if (o.paths.empty()) _usage_error("no PATH given");
  std::error_code ec;
  if (!fs::is_directory(o.workdir, ec)) _usage_error("'" + o.workdir + "' is not a folder");
  for (const std::string& path : o.paths) {
    if (!fs::exists(path, ec)) _usage_error("cannot read '" + path + "': no such file or folder");
  }
  return o;
}

// ---- Finding the files ---------------------------------------------------------------------

void _folder_error(const fs::path& folder, const std::error_code& ec) {
  std::fprintf(stderr, "%s: cannot read folder '%s': %s\n", kProgram, folder.c_str(),
               ec.message().c_str());
}

// Adds the files under `folder` (regular files and links that are not to folders) to `files`.
// False when a folder could not be read (said on standard error); the rest is still searched.
bool _walk(const fs::path& folder, std::vector<std::string>* files) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    _folder_error(folder, ec);
    return false;
  }
  bool complete = true;
  std::vector<fs::path> subfolders;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    std::error_code entry_ec;
    const fs::directory_entry& entry = *it;
    const bool link = entry.is_symlink(entry_ec);
    // A linked folder is not entered (links can make cycles). A linked file is a file, and so
    // is a dangling link, which the engine could not open: it is reported as unreadable.
    if (entry.is_directory(entry_ec)) {
      if (!link) subfolders.push_back(entry.path());
    } else if (entry.is_regular_file(entry_ec) || link) {
      files->push_back(entry.path().string());
    }
  }
  // A failed step ends the listing (the iterator turns into the end).
  if (ec) {
    _folder_error(folder, ec);
    complete = false;
  }
  for (const fs::path& sub : subfolders) complete = _walk(sub, files) && complete;
  return complete;
}

// ---- Reporting -------------------------------------------------------------------------------

// Text as part of one printable line: control characters (a newline in a file name, or in the
// sheet name a font holds) as \xNN.
std::string _printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

struct Counts {
  uint32_t checked = 0, accepted = 0, warned = 0, refused = 0;
  uint32_t kinds[LAST_REFUSAL_KIND + 1] = {};  // indexed by RefusalKind
  uint32_t unreadable = 0;
  void count_reason(const Verdict& v) {
    if (v.unreadable) {
      ++unreadable;
    } else {
      ++kinds[v.kind];
    }
  }
  void add(const Counts& c) {
    checked += c.checked;
    accepted += c.accepted;
    warned += c.warned;
    refused += c.refused;
    for (uint32_t k = REFUSAL_MALFORMED; k <= LAST_REFUSAL_KIND; ++k) kinds[k] += c.kinds[k];
    unreadable += c.unreadable;
  }
};

// Column names are single words, so the table splits on blanks.
std::string _column_name(const char* reason) {
  std::string name = reason;
  for (char& c : name) {
    if (c == ' ') c = '-';
  }
  return name;
}

void _print_table(const Counts counts[ASSET_KINDS], uint32_t others) {
  std::vector<std::string> header = {"kind", "checked", "accepted", "warned", "refused"};
  for (uint32_t k = REFUSAL_MALFORMED; k <= LAST_REFUSAL_KIND; ++k) {
    header.push_back(_column_name(refusal_kind_name(static_cast<RefusalKind>(k))));
  }
  header.push_back("unreadable");
  std::vector<std::vector<std::string>> rows;
  Counts all;
  auto row = [&rows](const char* name, const Counts& c) {
    std::vector<std::string> cells = {name, std::to_string(c.checked), std::to_string(c.accepted),
                                      std::to_string(c.warned), std::to_string(c.refused)};
    for (uint32_t k = REFUSAL_MALFORMED; k <= LAST_REFUSAL_KIND; ++k) {
      cells.push_back(std::to_string(c.kinds[k]));
    }
    cells.push_back(std::to_string(c.unreadable));
    rows.push_back(cells);
  };
  for (uint32_t k = 0; k < ASSET_KINDS; ++k) {
    row(kind_name(static_cast<AssetKind>(k)), counts[k]);
    all.add(counts[k]);
  }
  row("all", all);

  std::vector<size_t> width(header.size());
  for (size_t i = 0; i < header.size(); ++i) {
    width[i] = header[i].size();
    for (const auto& cells : rows) width[i] = std::max(width[i], cells[i].size());
  }
  auto print = [&width](const std::vector<std::string>& cells) {
    std::string line = cells[0] + std::string(width[0] - cells[0].size(), ' ');
    for (size_t i = 1; i < cells.size(); ++i) {
      line += "  " + std::string(width[i] - cells[i].size(), ' ') + cells[i];
    }
    std::printf("%s\n", line.c_str());
  };
  print(header);
  for (const auto& cells : rows) print(cells);
  std::printf("other files, not checked: %u\n", others);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = _parse(argc, argv);

  std::vector<std::string> files;
  bool complete = true;
  for (const std::string& path : options.paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      complete = _walk(path, &files) && complete;
    } else {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());

  Counts counts[ASSET_KINDS];
  uint32_t others = 0;
  bool any_line = false;
  for (const std::string& file : files) {
    const AssetKind kind = kind_of(file);
    if (kind == ASSET_OTHER) {
      ++others;
      continue;
    }
    const Verdict v = check_file(file, options.workdir);
    Counts& c = counts[kind];
    ++c.checked;
    const std::string name = _printable(file);
    if (v.refused) {
      ++c.refused;
      c.count_reason(v);
      std::printf("%s: refused (%s): %s\n", name.c_str(), reason_name(v),
                  _printable(v.why).c_str());
      any_line = true;
      continue;
    }
    ++c.accepted;
    if (!v.warnings.empty()) ++c.warned;
    for (const std::string& warning : v.warnings) {
      std::printf("%s: warning: %s\n", name.c_str(), _printable(warning).c_str());
      any_line = true;
    }
  }
  if (any_line) std::printf("\n");
  _print_table(counts, others);

  uint32_t refused = 0;
  for (const Counts& c : counts) refused += c.refused;
  if (!complete) return kStatusUsage;
  return refused > 0 ? kStatusRefused : 0;
}
