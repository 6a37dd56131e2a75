// The process entry point belongs to the engine; the application defines quarn_main.
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

int main(int argc, char** argv) {
  quarn::params_init(static_cast<uint32_t>(argc), argv);
  return quarn_main(argc, argv);
}
