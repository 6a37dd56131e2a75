// The process entry point for the browser. When the application returns, the page is told the
// status so that it can say the game has ended instead of leaving a frozen canvas. (A fatal
// error ends the process on its own; the page knows it by the error line on standard error.)
#include <emscripten.h>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

EM_JS(void, _tell_page, (int status), {
  if (Module["onApplicationEnd"]) Module["onApplicationEnd"](status);
});

int main(int argc, char** argv) {
  params_init(static_cast<uint32_t>(argc), argv);
  const int status = quarn_main(argc, argv);
  _tell_page(status);
  return status;
}
