// The process entry point for the browser. When the application returns, the page is told the
// status so that it can say the game has ended instead of leaving a frozen canvas; a fatal
// error is handed to the page through the fatal hook before the process ends, so the page can
// show it. A program that sets a fatal hook of its own takes the page's place.
#include <emscripten.h>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

EM_JS(void, _tell_page, (int status), {
  if (Module["onApplicationEnd"]) Module["onApplicationEnd"](status);
});

EM_JS(void, _tell_page_fatal, (const char* message), {
  if (Module["onFatalError"]) Module["onFatalError"](UTF8ToString(message));
});

namespace {

void _show_fatal_on_page(const char* message, void*) { _tell_page_fatal(message); }

}  // namespace

int main(int argc, char** argv) {
  quarn::log_set_fatal_hook(_show_fatal_on_page, nullptr);
  quarn::params_init(static_cast<uint32_t>(argc), argv);
  const int status = quarn_main(argc, argv);
  _tell_page(status);
  return status;
}
