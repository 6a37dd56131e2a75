// Refusals: how the non-fatal cores say why they gave up.
#include <quarn/utils.h>

#include <cstdarg>
#include <cstdio>

namespace quarn {

// Returns false on both paths, so a failed check can record its reason and give up in one return
// statement; with a null why nothing is formatted.
bool refusal_set(Refusal* why, RefusalKind kind, const char* format, ...) {
  if (!why) return false;
  why->kind = kind;
  why->value = 0;
  va_list args;
  va_start(args, format);
  // Longer text is cut to fit, terminator included.
  std::vsnprintf(why->text, sizeof why->text, format, args);
  va_end(args);
  return false;
}

const char* refusal_kind_name(RefusalKind kind) {
  switch (kind) {
    case REFUSAL_NONE: return "none";
    case REFUSAL_MALFORMED: return "malformed";
    case REFUSAL_UNSUPPORTED: return "unsupported";
    case REFUSAL_TOO_LARGE: return "too large";
    case REFUSAL_SAMPLE_RATE: return "sample rate";
    case REFUSAL_CHANNELS: return "channels";
  }
  // Reached only by a value that matches no case above.
  return "unknown";
}

}  // namespace quarn
