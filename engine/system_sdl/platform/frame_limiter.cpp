// The frame limiters a backend may pace its frames with. The polling one reads the clock until
// the frame period is over, sleeping only where a sleep cannot overshoot it; the sleeping one
// sleeps through most of the period and polls only its end. The clock and the sleep are passed
// in, so that tests can drive them with scripted values.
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

SleepingStep _frame_sleeping_step(uint32_t elapsed) {
  SleepingStep step = {0, elapsed >= kFramePeriodMs};
  // The clock counts whole milliseconds, so a reading of d may be up to 1 ms later than d: a
  // sleep that ends kFrameWaitMarginMs before the period's end wakes between one and two
  // milliseconds early, which leaves a late wake-up that much room.
  if (!step.leave && kFramePeriodMs - elapsed > kFrameWaitMarginMs) {
    step.sleep_ms = kFramePeriodMs - elapsed - kFrameWaitMarginMs;
  }
  return step;
}

uint32_t _frame_sleeping_wait(uint32_t last_time, TickSource ticks, Sleeper sleep) {
  for (;;) {
    const uint32_t t = ticks();
    const SleepingStep step = _frame_sleeping_step(t - last_time);
    if (step.leave) return t;
    if (step.sleep_ms > 0) sleep(step.sleep_ms);
  }
}

}  // namespace system_sdl_internal

}  // namespace quarn
