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
/// @{
#pragma once

namespace zel {

/// The frame clock's class functions; there is nothing to create.
class Time {
 public:
  /// The current frame's time in ms; 0 until the first Input::process.
  static float ms();
  /// The fixed frame step, 16 ms.
  static float delta();
  /// Frames counted in the last completed one-second window; 0 during the first second.
  static unsigned fps();
};

}  // namespace zel
/// @}
