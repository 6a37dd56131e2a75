// The checks of quarn-assetcheck: one function per kind of asset, each running a file through
// the engine's own non-fatal cores (the ones its loaders call before their fatal policy), so the
// tool refuses exactly what the engine would, and adding warnings for what loads but is close to
// a limit or will not play as meant.
#pragma once

#include <quarn/utils.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetcheck {

// What a file is taken for, by its extension.
enum AssetKind : uint32_t { ASSET_IMAGE, ASSET_WAV, ASSET_OGG, ASSET_FONT, ASSET_OTHER };
constexpr uint32_t ASSET_KINDS = ASSET_OTHER;  // the kinds that are checked

// The last of the engine's refusal kinds (RefusalKind counts them from REFUSAL_MALFORMED on);
// the table has a column for each, then one for files that cannot be read.
constexpr quarn::RefusalKind LAST_REFUSAL_KIND = quarn::REFUSAL_CHANNELS;

struct Verdict {
  bool refused = false;
  // When refused: the engine's kind of refusal, or `unreadable` for a file (or a glyph sheet a
  // font names) that cannot be read at all.
  quarn::RefusalKind kind = quarn::REFUSAL_NONE;
  bool unreadable = false;
  std::string why;                    // when refused: one line
  std::vector<std::string> warnings;  // each one line; a refused file has none
};

// The kind a file name's extension (case ignored) stands for.
AssetKind kind_of(const std::string& file_name);
// Lower-case name of a kind ("image", "wav", "ogg", "font"), as the output prints it.
const char* kind_name(AssetKind kind);
// Why a refused file is refused, as the output prints it: the engine's name of the refusal kind
// ("malformed", ...) or "unreadable".
const char* reason_name(const Verdict& verdict);

// Checks one file as the kind its extension names (a file of no kind is accepted). `workdir` is the
// folder the game runs in: a font names its glyph sheet by a path the engine opens from there.
Verdict check_file(const std::string& path, const std::string& workdir);

}  // namespace assetcheck
