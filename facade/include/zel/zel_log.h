// zel log — the façade's log: one text file, one line per message ("INFO: ...", "WARNING: ...",
// "ERROR: ...").
//
//   zel::Log::init("game.log");
//   zel::Log log;
//   log.info("%u sprites", count);
//   log.warning(std::string("odd value: 100%"));  // the text as it is, percent signs too
//   zel::Log::close();
//
// Failure: a log that cannot be opened is reported once on standard error and the program goes
// on; error() is fatal: it writes its line, closes the log and ends the process.
#pragma once

#include <string>

namespace zel {

class Log {
 public:
  static void init(const std::string& file_name);
  static void close();

  void info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void info(const std::string& text) const;
  void warning(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void warning(const std::string& text) const;
  // Fatal: writes the error line, closes the log and ends the process with a failure status.
  [[noreturn]] void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  [[noreturn]] void error(const std::string& text) const;
};

}  // namespace zel
