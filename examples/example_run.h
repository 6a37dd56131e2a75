// example_run — lets a test or a script run an example unattended. Every example takes
//
//   --frames N          end the frame loop by itself after N presented frames
//   --screenshot FILE   then save the last presented frame as a PNG
//
// and nothing else changes: without the flags an example runs until Escape or the window closes.
// The examples animate by frame number, not by the wall clock, so N frames always give the same
// picture. This helper is the gallery's plumbing, not part of the engine.
//
//   ExampleRun run(argc, argv);
//   while (!run.finished(video_get_frame()) && system_update()) { ... video_present(); }
//   run.save_screenshot();   // before the window closes
#pragma once

#include <cstdint>

class ExampleRun {
 public:
  ExampleRun(int argc, char** argv);
  // True once `presented` (the window's count of presented frames) reaches --frames.
  bool finished(uint32_t presented) const { return frames_ != 0 && presented >= frames_; }
  // Writes the last presented frame to the --screenshot file, if one was asked for.
  void save_screenshot() const;

 private:
  uint32_t frames_ = 0;
  const char* screenshot_ = nullptr;
};
