// Logging: one plain-text log per process, one line per message.
#include <cstdio>
#include <cstdlib>

#include "engine/utils.h"

namespace {

constexpr size_t kMsgBufferSize = 512;

struct LogState {
  FILE* file = nullptr;
  LogLevel level = LOG_LEVEL_INFO;
  char msg_buffer[kMsgBufferSize];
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

}  // namespace

bool log_init(const char* path, LogLevel level) {
  FILE* file = std::fopen(path, "w");
  if (!file) return false;
  if (g_log.file) std::fclose(g_log.file);
  g_log.file = file;
  g_log.level = level;
  _log_line(LOG_LEVEL_INFO, "Log initialized");
  return true;
}

void log_close() {
  if (!g_log.file) return;
  _log_line(LOG_LEVEL_INFO, "Log closed");
  std::fclose(g_log.file);
  g_log.file = nullptr;
}

void log_send(LogLevel level, const char* format, va_list args) {
  std::vsnprintf(g_log.msg_buffer, kMsgBufferSize, format, args);
  const char* name = _level_name(level);
  // Errors also reach a terminal: the person who started the program sees why it ended even
  // when the log itself could not be opened.
  if (level == LOG_LEVEL_ERROR) std::fprintf(stderr, "%s: %s\n", name, g_log.msg_buffer);
  if (g_log.file) std::fprintf(g_log.file, "%s: %s\n", name, g_log.msg_buffer);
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

void log_fatal_exit() {
  log_close();
  std::exit(1);
}
