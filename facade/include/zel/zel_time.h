// zel time — the frame clock, in milliseconds. It advances only in Input::process, so every
// read within one frame gives the same instant.
//
//   while (input->process()) {
//     float now = zel::Time::ms();
//     ...
//   }
#pragma once

namespace zel {

class Time {
 public:
  // The current frame's time in ms; 0 until the first Input::process.
  static float ms();
  // The fixed frame step, 16 ms.
  static float delta();
  static unsigned fps();
};

}  // namespace zel
