// The façade's frame clock, read from the engine's.
#include <zel/zel_time.h>

#include <quarn/system_sdl.h>

using namespace quarn;

// The façade's waits are the engine's own values, passed through unchanged.
static_assert(static_cast<uint32_t>(zel::Time::FRAME_WAIT_POLL) == quarn::FRAME_WAIT_POLL &&
                  static_cast<uint32_t>(zel::Time::FRAME_WAIT_SLEEP) == quarn::FRAME_WAIT_SLEEP,
              "zel::Time::FrameWait has the engine's values");

namespace zel {

float Time::ms() { return time_ms(); }
float Time::delta() { return time_delta(); }
unsigned Time::fps() { return time_fps(); }
void Time::setFrameWait(FrameWait wait) {
  time_set_frame_wait(static_cast<quarn::FrameWait>(wait));
}
Time::FrameWait Time::frameWait() { return static_cast<FrameWait>(time_get_frame_wait()); }

}  // namespace zel
