#include "support/x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace testing_support {

namespace {

// Depth-first search of the window tree for a window named `caption`.
Window _find_named(Display* display, Window root, const std::string& caption) {
  char* name = nullptr;
  if (XFetchName(display, root, &name) && name != nullptr) {
    const bool match = caption == name;
    XFree(name);
    if (match) return root;
  }
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    found = _find_named(display, children[i], caption);
  }
  if (children) XFree(children);
  return found;
}

int _ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

XInput::XInput() { display_ = XOpenDisplay(nullptr); }

XInput::~XInput() {
  if (display_) XCloseDisplay(display_);
}

bool XInput::find_window(const std::string& caption) {
  if (!display_) return false;
  // A window of an earlier run may vanish while the tree is walked; asking about it then fails
  // harmlessly, where Xlib's default handler would end the process.
  XErrorHandler previous = XSetErrorHandler(_ignore_x_error);
  window_ = _find_named(display_, DefaultRootWindow(display_), caption);
  XSync(display_, False);
  XSetErrorHandler(previous);
  if (window_ == 0) return false;
  // Without a window manager nobody hands out the focus: take it directly.
  XRaiseWindow(display_, window_);
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  sync();
  return true;
}

bool XInput::bind_keysym(unsigned long keysym) {
  if (!display_) return false;
  // A keysym that only sits on a shifted level of some key (the key sends another symbol when
  // pressed alone) needs a key of its own as well.
  const KeyCode existing = XKeysymToKeycode(display_, keysym);
  if (existing != 0 && XkbKeycodeToKeysym(display_, existing, 0, 0) == keysym) return true;
  int min_code = 0, max_code = 0;
  XDisplayKeycodes(display_, &min_code, &max_code);
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_code),
                                    max_code - min_code + 1, &per_code);
  if (!map) return false;
  int spare = 0;
  for (int code = max_code; code >= min_code && spare == 0; --code) {
    bool empty = true;
    for (int i = 0; i < per_code; ++i)
      empty = empty && map[(code - min_code) * per_code + i] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  if (spare == 0) return false;
  KeySym sym = keysym;
  XChangeKeyboardMapping(display_, spare, 1, &sym, 1);
  sync();
  // This connection's copy of the map is refreshed at once rather than on the server's notice.
  XMappingEvent changed = {};
  changed.type = MappingNotify;
  changed.display = display_;
  changed.request = MappingKeyboard;
  changed.first_keycode = spare;
  changed.count = 1;
  XRefreshKeyboardMapping(&changed);
  return XKeysymToKeycode(display_, keysym) == spare &&
         XkbKeycodeToKeysym(display_, static_cast<KeyCode>(spare), 0, 0) == keysym;
}

void XInput::key_press(unsigned long keysym) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
  sync();
}

void XInput::key_release(unsigned long keysym) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
  sync();
}

void XInput::pointer_move(int x, int y) {
  int root_x = x, root_y = y;
  Window child;
  if (window_ != 0) {
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &root_x, &root_y,
                          &child);
  }
  XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
  sync();
}

void XInput::button_press(unsigned int button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  sync();
}

void XInput::button_release(unsigned int button) {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  sync();
}

void XInput::close_window() {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &event);
  sync();
}

void XInput::sync() {
  XFlush(display_);
  XSync(display_, False);
}

}  // namespace testing_support
