// The log's parts that the engine's units share and programs do not see: the one way a misuse of
// a public call is answered, and the trap through which tests and fuzz harnesses survive a fatal
// error. Not part of the public interface: engine/ and its tests and fuzz harnesses use it.
#pragma once

#include <cstdint>

namespace quarn {

namespace utils_internal {

// A misuse of a public call (a handle that names nothing, a call in the wrong state, an argument
// out of range or null): the warning "call: what", after which the call does nothing, or does
// what its documentation says for that case. With strict checking the same line is a fatal error
// instead, so a debug run stops at the first misuse: on in a build configured with
// -DZARNEL_STRICT_API=ON, and whenever QUARN_STRICT=1 is in the environment (QUARN_STRICT=0 turns
// it off in such a build). Returns false, so a check can end with `return _misuse(...)`.
bool _misuse(const char* call, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether a misuse is fatal now (the build's default and QUARN_STRICT, read at each call).
bool _misuse_is_fatal();

// For programs that must outlive a fatal error: tests and fuzz harnesses that run many sequences
// of calls in one process. With a trap set, the fatal end runs as it always does (the hook, the
// shutdown steps, "Log closed") and then calls the trap instead of ending the process; the fatal
// end is over by then, so the next fatal error runs it again in full. The trap must not return
// (it leaves by longjmp to where its caller set up); if it does, the process ends as usual. The
// engine is left as the shutdown steps leave it: the window's SDL and the audio device shut down,
// everything else as it was, for the caller to close with the ordinary calls (video_close,
// sound_close, ...). Null removes the trap.
using FatalTrap = void (*)(void* user);
void _log_set_fatal_trap(FatalTrap trap, void* user);

}  // namespace utils_internal

}  // namespace quarn
