// The frame limiter a backend may pace its frames with: it polls a clock until the frame period
// is over, sleeping only where a sleep cannot overshoot it. The clock and the sleep are passed
// in, so that tests can drive it with scripted values.
#include "system_sdl/platform/platform_internal.h"

namespace quarn {

namespace system_sdl_internal {

LimiterStep _frame_limiter_step(uint32_t elapsed) {
  LimiterStep step;
  // No time at all since the mark (or a late frame): give the CPU away once. Between 1 and 15
  // ms the clock is polled without sleeping, since a 5 ms sleep would overshoot the period.
  step.sleep = elapsed == 0 || elapsed >= kFramePeriodMs + 1;
  step.leave = elapsed >= kFramePeriodMs;
  return step;
}

uint32_t _frame_limiter_wait(uint32_t last_time, TickSource ticks, Sleeper sleep) {
  for (;;) {
    const uint32_t t = ticks();
    const LimiterStep step = _frame_limiter_step(t - last_time);
    if (step.sleep) sleep(kLimiterSleepMs);
    if (step.leave) return t;
  }
}

}  // namespace system_sdl_internal

}  // namespace quarn
