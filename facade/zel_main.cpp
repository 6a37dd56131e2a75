// The façade declares the program's entry itself, so that a program includes nothing of the
// engine; this keeps its declaration the one the engine's main() calls. A differing return type
// fails here, differing parameters make the name ambiguous and fail the decltype.
#include <zel/zel_main.h>

#include <quarn/system_sdl.h>

#include <type_traits>

using namespace quarn;

static_assert(std::is_same<decltype(quarn_main), int(int, char**)>::value,
              "the façade declares quarn_main as the engine calls it");
