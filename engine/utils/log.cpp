// Logging: one plain-text log per process, one line per message, and the one way a fatal error
// ends the process.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

namespace {

constexpr size_t kMsgBufferSize = 512;

constexpr size_t kPathSize = 256;

// How far the fatal end has come. It can be entered again from inside itself (a fatal error in
// the hook or in a shutdown step, or during the exit): each phase knows what is left to do.
enum class FatalPhase {
  kNone,     // no fatal error yet
  kEnding,   // the hook and the shutdown steps run
  kExiting,  // the log is closed and exit() runs the process's exit handlers
};

struct ShutdownStep {
  LogShutdownStep step;
  void* user;
  pid_t owner;  // the process that registered it
};

struct LogState {
  FILE* file = nullptr;
  char path[kPathSize];  // for the one notice on standard error if writing fails
  LogLevel level = LOG_LEVEL_INFO;
  char msg_buffer[kMsgBufferSize];

  // The fatal end.
  char last_error[kMsgBufferSize];     // text of the latest error-level line
  char fatal_message[kMsgBufferSize];  // what the hook is given, kept from the first fatal error
  LogFatalHook fatal_hook = nullptr;
  void* fatal_hook_user = nullptr;
  FatalPhase fatal_phase = FatalPhase::kNone;
  ShutdownStep steps[LOG_MAX_SHUTDOWN_STEPS];
  uint32_t step_count = 0;
  // Where the fatal end goes instead of exit(), for tests that run on after one.
  utils_internal::FatalTrap fatal_trap = nullptr;
  void* fatal_trap_user = nullptr;
};
LogState g_log;

const char* _level_name(LogLevel level) {
  switch (level) {
    case LOG_LEVEL_ERROR: return "ERROR";
    case LOG_LEVEL_WARNING: return "WARNING";
    case LOG_LEVEL_INFO: return "INFO";
    default: return "???";
  }
}

void _log_line(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _log_line(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(level, format, args);
  va_end(args);
}

// A log that cannot be written (full disk, lost device) is given up after one notice on
// standard error; the program goes on without it.
void _give_up_log(int error) {
  std::fprintf(stderr, "WARNING: Unable to write the log %s: %s\n", g_log.path,
               std::strerror(error));
  std::fclose(g_log.file);
  g_log.file = nullptr;
}

}  // namespace

bool log_init(const char* path, LogLevel level) {
  FILE* file = std::fopen(path, "w");
  if (!file) {
    std::fprintf(stderr, "WARNING: Unable to open the log %s: %s\n", path, std::strerror(errno));
    return false;
  }
  if (g_log.file) std::fclose(g_log.file);
  g_log.file = file;
  std::snprintf(g_log.path, kPathSize, "%s", path);
  g_log.level = level;
  _log_line(LOG_LEVEL_INFO, "Log initialized");
  return true;
}

void log_close() {
  if (!g_log.file) return;
  _log_line(LOG_LEVEL_INFO, "Log closed");
  if (!g_log.file) return;  // writing that line failed and gave the log up
  std::fclose(g_log.file);
  g_log.file = nullptr;
}

void log_send(LogLevel level, const char* format, va_list args) {
  std::vsnprintf(g_log.msg_buffer, kMsgBufferSize, format, args);
  const char* name = _level_name(level);
  // Errors also reach a terminal: the person who started the program sees why it ended even
  // when the log itself could not be opened.
  if (level == LOG_LEVEL_ERROR) {
    std::fprintf(stderr, "%s: %s\n", name, g_log.msg_buffer);
    std::memcpy(g_log.last_error, g_log.msg_buffer, kMsgBufferSize);
  }
  if (!g_log.file) return;
  // Each line goes to the file as it is logged, so a process that dies without closing the
  // log (killed, crashed, power lost) leaves every line written so far.
  errno = 0;
  if (std::fprintf(g_log.file, "%s: %s\n", name, g_log.msg_buffer) < 0 ||
      std::fflush(g_log.file) != 0) {
    _give_up_log(errno != 0 ? errno : EIO);
  }
}

void LOG_INFO(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_INFO, format, args);
  va_end(args);
}

void LOG_WARNING(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_WARNING, format, args);
  va_end(args);
}

void LOG_ERROR(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_ERROR, format, args);
  va_end(args);
  log_fatal_exit();
}

void log_set_fatal_hook(LogFatalHook hook, void* user) {
  g_log.fatal_hook = hook;
  g_log.fatal_hook_user = user;
}

void log_add_shutdown_step(LogShutdownStep step, void* user) {
  if (!step) {
    utils_internal::_misuse("log_add_shutdown_step", "null step");
    return;
  }
  for (uint32_t i = 0; i < g_log.step_count; ++i) {
    if (g_log.steps[i].step == step && g_log.steps[i].user == user) return;
  }
  if (g_log.step_count == LOG_MAX_SHUTDOWN_STEPS) LOG_ERROR("Too many shutdown steps");
  g_log.steps[g_log.step_count++] = ShutdownStep{step, user, getpid()};
}

void log_remove_shutdown_step(LogShutdownStep step, void* user) {
  for (uint32_t i = 0; i < g_log.step_count; ++i) {
    if (g_log.steps[i].step != step || g_log.steps[i].user != user) continue;
    // Later steps move down, so the order of the rest is kept.
    std::memmove(&g_log.steps[i], &g_log.steps[i + 1],
                 (g_log.step_count - i - 1) * sizeof(ShutdownStep));
    --g_log.step_count;
    return;
  }
}

void log_fatal_exit() {
  switch (g_log.fatal_phase) {
    case FatalPhase::kNone:
      g_log.fatal_phase = FatalPhase::kEnding;
      // A copy: the hook may log, which reuses the message buffers.
      std::memcpy(g_log.fatal_message, g_log.last_error, kMsgBufferSize);
      if (g_log.fatal_hook) {
        try {
          g_log.fatal_hook(g_log.fatal_message, g_log.fatal_hook_user);
        } catch (...) {
          // Nothing may cancel the end: it goes on as if the hook had returned.
        }
      }
      break;
    case FatalPhase::kEnding:
      // Raised inside the hook or a shutdown step: the rest of the end is done from here, and
      // the call that was interrupted never resumes.
      break;
    case FatalPhase::kExiting:
      // exit() is running the exit handlers, and calling it again is undefined: the line has
      // reached standard error, so the process ends here.
      std::fflush(nullptr);
      _exit(1);
  }
  // Each step leaves the list before it runs, so one that raises a fatal error is not run again.
  const pid_t self = getpid();
  while (g_log.step_count > 0) {
    const ShutdownStep last = g_log.steps[--g_log.step_count];
    if (last.owner == self) last.step(last.user);
  }
  log_close();
  if (g_log.fatal_trap) {
    g_log.fatal_phase = FatalPhase::kNone;
    g_log.fatal_trap(g_log.fatal_trap_user);
  }
  g_log.fatal_phase = FatalPhase::kExiting;
  std::exit(1);
}

namespace utils_internal {

bool _misuse_is_fatal() {
#ifdef ZARNEL_STRICT_API
  bool strict = true;
#else
  bool strict = false;
#endif
  // Read at each misuse, so a test can set it in a child process; misuses are rare.
  const char* env = std::getenv("QUARN_STRICT");
  if (env && env[0] == '1' && env[1] == '\0') strict = true;
  if (env && env[0] == '0' && env[1] == '\0') strict = false;
  return strict;
}

bool _misuse(const char* call, const char* format, ...) {
  // The call's name and the text are joined first, so the line is formatted once, as one
  // message, whatever the level.
  char what[kMsgBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  if (_misuse_is_fatal()) LOG_ERROR("%s: %s", call, what);
  LOG_WARNING("%s: %s", call, what);
  return false;
}

void _log_set_fatal_trap(FatalTrap trap, void* user) {
  g_log.fatal_trap = trap;
  g_log.fatal_trap_user = user;
}

}  // namespace utils_internal

}  // namespace quarn
