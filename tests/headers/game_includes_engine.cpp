// A game source that reaches past the façade into the engine. It must not compile: the game's
// include path holds the façade's headers only. tests/headers builds it on purpose and expects
// the compiler's own error.
#include "board.h"

#include <quarn/system_sdl.h>

int game_reaches_engine() { return static_cast<int>(KEY_COUNT); }
