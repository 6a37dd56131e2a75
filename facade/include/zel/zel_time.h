/// @defgroup zel_time zel_time
/// @ingroup zel
/// @brief The frame clock, in milliseconds. It advances only in Input::process, so every
/// read within one frame gives the same instant.
///
/// @code
/// while (input->process()) {
///   float now = zel::Time::ms();
///   ...
/// }
/// @endcode
///
/// Input::process waits out the rest of each 16 ms frame period. By default it polls the clock
/// and takes a whole core for it; a program that would rather leave the core to others chooses
/// the sleeping wait once, before its loop:
///
/// @code
/// zel::Time::setFrameWait(zel::Time::FRAME_WAIT_SLEEP);
/// @endcode
/// @{
#pragma once

#include <cstdint>

namespace zel {

/// The frame clock's class functions; there is nothing to create.
class Time {
 public:
  /// How Input::process waits out the frame period. Either way the frame's time (ms()) is the
  /// first clock reading at least 16 ms after the previous frame's. In the browser both are the
  /// same wait: the program is suspended until the browser's next animation frame.
  enum FrameWait : uint32_t {
    /// The default: polls the clock without sleeping from 1 to 15 ms into the frame, so the
    /// frame goes in the very millisecond it is due, at the cost of a whole core for the wait.
    FRAME_WAIT_POLL = 0,
    /// Sleeps while more than 2 ms of the period remain and polls only those last 2 ms; a late
    /// frame goes at once. A small share of a core; a machine busy on every core may wake the
    /// program late now and then, and that frame comes late.
    FRAME_WAIT_SLEEP = 1,
  };
  /// Chooses the wait of every Input::process from now on, across windows. A value that is
  /// no FrameWait is logged as a warning and changes nothing.
  static void setFrameWait(FrameWait wait);
  /// The wait Input::process uses: FRAME_WAIT_POLL until setFrameWait chooses another.
  static FrameWait frameWait();

  /// The current frame's time in ms; 0 until the first Input::process.
  static float ms();
  /// The fixed frame step, 16 ms.
  static float delta();
  /// Frames counted in the last completed one-second window; 0 during the first second.
  static unsigned fps();
};

}  // namespace zel
/// @}
