// Logging: one plain-text log per process, one line per message.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <quarn/utils.h>

namespace {

constexpr size_t kMsgBufferSize = 512;

constexpr size_t kPathSize = 256;

struct LogState {
  FILE* file = nullptr;
  char path[kPathSize];  // for the one notice on standard error if writing fails
  LogLevel level = LOG_LEVEL_INFO;
  char msg_buffer[kMsgBufferSize];
  bool ending_fatally = false;  // log_fatal_exit has begun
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
  if (level == LOG_LEVEL_ERROR) std::fprintf(stderr, "%s: %s\n", name, g_log.msg_buffer);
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

bool log_ending_fatally() { return g_log.ending_fatally; }

void log_fatal_exit() {
  g_log.ending_fatally = true;
  log_close();
  std::exit(1);
}
