// The façade's log: each call hands its text to the engine's log at one level.
#include <zel/zel_log.h>

#include <quarn/utils.h>

#include <cstdarg>
#include <utility>

using namespace quarn;

namespace zel {

namespace {
void _send(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _send(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(level, format, args);
  va_end(args);
}

// The hook lives on the heap and is never destroyed: a fatal error raised while the process's
// static objects are being destroyed may still call it.
Log::FatalHook& _fatal_hook() {
  static Log::FatalHook* hook = new Log::FatalHook();
  return *hook;
}

void _call_fatal_hook(const char* message, void*) { _fatal_hook()(std::string(message)); }
}  // namespace

void Log::setFatalHook(FatalHook hook) {
  _fatal_hook() = std::move(hook);
  log_set_fatal_hook(_fatal_hook() ? _call_fatal_hook : nullptr, nullptr);
}

void Log::init(const std::string& file_name) { log_init(file_name.c_str(), LOG_LEVEL_INFO); }

void Log::close() { log_close(); }

void Log::info(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_INFO, format, args);
  va_end(args);
}

void Log::info(const std::string& text) const { _send(LOG_LEVEL_INFO, "%s", text.c_str()); }

void Log::warning(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_WARNING, format, args);
  va_end(args);
}

void Log::warning(const std::string& text) const { _send(LOG_LEVEL_WARNING, "%s", text.c_str()); }

void Log::error(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_ERROR, format, args);
  va_end(args);
  // The same end as every fatal error of the engine: the log is closed, the status is 1.
  log_fatal_exit();
}

void Log::error(const std::string& text) const { error("%s", text.c_str()); }

}  // namespace zel
