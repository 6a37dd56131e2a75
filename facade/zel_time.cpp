// The façade's frame clock, read from the engine's.
#include <zel/zel_time.h>

#include <quarn/system_sdl.h>

using namespace quarn;

namespace zel {

float Time::ms() { return time_ms(); }
float Time::delta() { return time_delta(); }
unsigned Time::fps() { return time_fps(); }

}  // namespace zel
