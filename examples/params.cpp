// params — launch parameters: the command line, which the engine keeps before it calls
// quarn_main, read by index and searched by name from anywhere in the program.
// Written on the flat interface: <quarn/...> only.
//
//   build/examples/params --name Ada --level 3 --mute     (from the repository root)
//
// Parameters are counted after the program's name. A value that follows its option is the
// next index; options the program does not know are simply never asked for.
#include <cstdio>
#include <cstdlib>

#include <quarn/font.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "example_run.h"

// The engine's names all live in namespace quarn; this program opts in to spell them
// unqualified (quarn::video_present works as well).
using namespace quarn;

namespace {

// The parameter after `option`, or `fallback` when the option or its value is missing.
const char* option_value(const char* option, const char* fallback) {
  const int32_t at = params_find(option);
  if (at < 0 || static_cast<uint32_t>(at) + 1 >= params_count()) return fallback;
  return params_get(static_cast<uint32_t>(at) + 1);
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  log_init("params.log", LOG_LEVEL_INFO);
  video_init(480, 320, "params");
  const FontHandle font = font_load(QUARN_GUI_STYLE_DIR "nova.bft");

  // Read once at the start; nothing here needs argc and argv.
  const char* name = option_value("--name", "player");
  const int level = std::atoi(option_value("--level", "1"));
  const bool mute = params_find("--mute") >= 0;
  LOG_INFO("Starting for %s at level %d%s", name, level, mute ? ", muted" : "");

  while (!run.finished(video_get_frame()) && system_update() && !key_up(KEY_QUIT)) {
    char text[128];
    std::snprintf(text, sizeof text, "params_count() = %u", params_count());
    font_draw(font, text, 2, vec2(16, 12), 0xFFFFFFFF);
    for (uint32_t i = 0; i < params_count() && i < 9; ++i) {
      std::snprintf(text, sizeof text, "params_get(%u) = \"%s\"", i, params_get(i));
      font_draw(font, text, 2, vec2(32, 36 + 20.0f * i), 0xFFB0B0B0);
    }

    const float y = 232;
    std::snprintf(text, sizeof text, "params_find(\"--name\") = %d: name %s", params_find("--name"),
                  name);
    font_draw(font, text, 2, vec2(16, y), 0xFF90E0FF);
    std::snprintf(text, sizeof text, "params_find(\"--level\") = %d: level %d",
                  params_find("--level"), level);
    font_draw(font, text, 2, vec2(16, y + 20), 0xFF90E0FF);
    std::snprintf(text, sizeof text, "params_find(\"--mute\") = %d: sound %s",
                  params_find("--mute"), mute ? "off" : "on");
    font_draw(font, text, 2, vec2(16, y + 40), 0xFF90E0FF);
    video_present();
  }

  run.save_screenshot();
  font_free(font);
  video_close();
  log_close();
  return 0;
}
