/// @defgroup zel_log zel_log
/// @ingroup zel
/// @brief The façade's log: one text file, one line per message ("INFO: ...", "WARNING: ...",
/// "ERROR: ...").
///
/// @code
/// zel::Log::init("game.log");
/// zel::Log log;
/// log.info("%u sprites", count);
/// log.warning(std::string("odd value: 100%"));  // the text as it is, percent signs too
/// zel::Log::close();
/// @endcode
///
/// Failure: a log that cannot be opened is reported once on standard error and the program goes
/// on; error() is fatal: it writes its line, closes the log and ends the process. A program can
/// see a fatal error before the end, to show it:
///
/// @code
/// zel::Log::setFatalHook([](const std::string& message) { show_dialog(message); });
/// @endcode
/// @{
#pragma once

#include <functional>
#include <string>

namespace zel {

/// The log: class functions open and close it; lines are written through an object, which
/// holds nothing (`zel::Log log; log.info(...)`).
class Log {
 public:
  /// Opens (creates or truncates) the log file and writes "INFO: Log initialized". A file that
  /// cannot be opened is reported once on standard error and the program goes on without a log.
  static void init(const std::string& file_name);
  /// Writes "INFO: Log closed" and closes the log.
  static void close();

  /// Shown a fatal error (the engine's or error()'s) before the process ends: `message` is the
  /// text of the error line without its level.
  using FatalHook = std::function<void(const std::string& message)>;
  /// Sets the hook called once when a fatal error ends the process, while the log is still
  /// open; an empty hook removes it. The end goes on when the hook returns (an exception it
  /// throws is dropped): the log is closed and the process exits with status 1. A fatal error
  /// raised inside the hook is logged and the same end follows, without a second call.
  static void setFatalHook(FatalHook hook);

  /// Writes an "INFO" line: `format` and its arguments as printf formats them, cut to 511
  /// characters.
  void info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  /// Writes the text as an "INFO" line, as it is (percent signs too).
  void info(const std::string& text) const;
  /// Writes a "WARNING" line, formatted as info() formats it.
  void warning(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  /// Writes the text as a "WARNING" line, as it is.
  void warning(const std::string& text) const;
  /// Fatal: writes the error line, shows it to the fatal hook, closes the log and ends the
  /// process with status 1.
  [[noreturn]] void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  /// Fatal, as the other error(), with the text written as it is.
  [[noreturn]] void error(const std::string& text) const;
};

}  // namespace zel
/// @}
