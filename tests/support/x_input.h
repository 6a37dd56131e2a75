// Real keyboard and mouse input for window tests: events are injected into the X server of
// $DISPLAY with the XTest extension, so they reach the SDL window exactly as a player's would.
//
//   #include <X11/keysym.h>          // XK_ key symbols (macros only)
//   XInput x;                        // opens $DISPLAY
//   ASSERT_TRUE(x.find_window("zarnel"));
//   x.key_press(XK_Left); ... x.key_release(XK_Left);
//   x.pointer_move(101, 51);         // window pixels
//   x.button_press(1); x.button_release(1);
//
// Every call flushes and syncs, so the server has queued the event when it returns. Tests then
// pump frames with system_update until the engine sees the change.
#pragma once

#include <string>

// Xlib's own type, declared here so tests need not pull in Xlib's macros (None, Status, ...).
struct _XDisplay;

namespace testing_support {

class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // False when $DISPLAY could not be opened.
  bool connected() const { return display_ != nullptr; }

  // Looks for the top-level window whose name (caption) is `caption`, maps it above the others
  // and gives it the keyboard focus. False if no such window exists.
  bool find_window(const std::string& caption);
  unsigned long window() const { return window_; }  // the X window id, 0 if none found

  // Gives `keysym` a key of its own when the server's keyboard map has none (characters such as
  // XK_Egrave on a US map) by binding a spare key code to it. Call before the window opens: SDL
  // reads the map when it connects. True when the keysym has a key.
  bool bind_keysym(unsigned long keysym);
  // keysym: an X key symbol (XK_Left, XK_z, XK_Escape, ...).
  void key_press(unsigned long keysym);
  void key_release(unsigned long keysym);
  // Moves the pointer to (x, y) in pixels of the found window.
  void pointer_move(int x, int y);
  // X button numbers: 1 left, 2 middle, 3 right, 4/5 wheel, 8/9 extra buttons.
  void button_press(unsigned int button);
  void button_release(unsigned int button);
  // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
  void close_window();

 private:
  void sync();

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace testing_support
