// The façade's core: the window's lifetime, the input pump, the frame clock and the log.
#include <cstdarg>

#include "facade/zel.h"

namespace zel {

// ---- Video ------------------------------------------------------------------------------------

Video* Video::init(unsigned width, unsigned height, const std::string& caption,
                   unsigned virtual_width, unsigned virtual_height, bool fullscreen) {
  // The virtual size falls back to the window size only when both of its values are zero. With an
  // 800 by 600 window, 0 and 0 become 800 and 600, while 0 and 300 go to the engine exactly as
  // given.
  if (virtual_width == 0 && virtual_height == 0) {
    virtual_width = width;
    virtual_height = height;
  }
  video_init_ex(width, height, virtual_width, virtual_height, caption.c_str(), fullscreen);
  return new Video();
}

// video_close takes no handle, so the close acts on the engine's own window state and not on
// anything kept in this object.
Video::~Video() { video_close(); }

unsigned Video::getFrame() const { return video_get_frame(); }

// ---- Input pump -------------------------------------------------------------------------------

Input* Input::init() { return new Input(); }

bool Input::process() { return system_update(); }

// ---- Frame clock ------------------------------------------------------------------------------

float Time::ms() { return time_ms(); }
float Time::delta() { return time_delta(); }
unsigned Time::fps() { return time_fps(); }

// ---- Log --------------------------------------------------------------------------------------

namespace {
// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format and the variable arguments start at 3. This is a free function, so no hidden object
// parameter shifts those numbers.
void _send(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _send(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(level, format, args);
  va_end(args);
}
}  // namespace

void Log::init(const std::string& file_name) { log_init(file_name.c_str(), LOG_LEVEL_INFO); }

void Log::close() { log_close(); }

void Log::info(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  log_send(LOG_LEVEL_INFO, format, args);
  va_end(args);
}

// The text travels as the argument of "%s" and never as the format, so a message such as "50%
// done" is logged literally instead of having its percent sign read as a conversion.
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

// With two arguments only the variadic overload fits, so this cannot call itself, and it ends in
// the same log_fatal_exit.
void Log::error(const std::string& text) const { error("%s", text.c_str()); }

}  // namespace zel
