// Keyboard and mouse queries fed by real X events: XTest presses keys and buttons and moves
// the pointer on the Xvfb server; the engine sees them through SDL's event queue.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/support.h"
#include "support/window.h"
#include "support/x_input.h"

using namespace quarn;

using testing_support::ScratchDir;
using testing_support::XInput;

namespace {

// Names the window both when it is opened and when x_ looks it up, so the two uses must agree.
constexpr char kCaption[] = "platform input test";

// Opens a fresh window for each test. Tests send input through x_ and then call system_update(),
// because the queries change only when an update has taken in the events.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys for two characters above 127, bound before SDL reads the keyboard map. (A lone
    // capital letter would be bound as its small letter: the server pairs them.)
    ASSERT_TRUE(x_.bind_keysym(XK_multiply));    // character code 215
    ASSERT_TRUE(x_.bind_keysym(XK_ydiaeresis));  // character code 255
    // 960 x 528 window pixels showing 480 x 264 units: size factors 0.5.
    testing_support::open_test_window(960, 528, kCaption, "input.log", 480, 264);
    // The window must already be open here, and it must be found before the pointer is placed at
    // its centre (half of 960 x 528).
    ASSERT_TRUE(x_.find_window(kCaption));
    x_.pointer_move(480, 264);
  }
  void TearDown() override { testing_support::close_test_window(); }
  // Runs frames until `seen` holds (the X server delivers asynchronously); false if it never
  // does within a few seconds' worth of frames.
  bool UpdateUntil(const std::function<bool()>& seen) {
    // The condition is tested after every single update and the loop stops at once, so on return
    // the engine is still on the frame where the condition first held. That lets callers check the
    // down and up queries, which are true for one frame only. At least one update runs, even if
    // the condition held before the call.
    for (int frame = 0; frame < 200; ++frame) {
      if (!system_update()) return false;
      if (seen()) return true;
    }
    return false;
  }

  ScratchDir scratch_;
  XInput x_;
};

TEST_F(InputTest, NothingHeldBeforeTheFirstUpdate) {
  for (uint32_t k = 0; k < KEY_COUNT; ++k) {
    EXPECT_FALSE(key_pressed(Key(k)) || key_down(Key(k)) || key_up(Key(k))) << k;
  }
  for (uint32_t b = 0; b < MBTN_COUNT; ++b) {
    const MouseButton button = MouseButton(b);
    EXPECT_FALSE(mouse_pressed(button) || mouse_down(button) || mouse_up(button)) << b;
  }
  // Starting from 7 shows that mouse_pos() really writes zeros. SetUp has already moved the
  // pointer to the centre, but no update has run, so that move must not show yet.
  uint32_t px = 7, py = 7;
  mouse_pos(&px, &py);
  EXPECT_EQ(px, 0u);
  EXPECT_EQ(py, 0u);
}

TEST_F(InputTest, EachBoundKeyGoesDownIsHeldAndGoesUp) {
  // KEY_A and KEY_B are game buttons, not letters: they sit on z and x.
  const std::pair<Key, unsigned long> bindings[] = {
      {KEY_UP, XK_Up}, {KEY_DOWN, XK_Down}, {KEY_LEFT, XK_Left}, {KEY_RIGHT, XK_Right},
      {KEY_A, XK_z},   {KEY_B, XK_x},       {KEY_PAUSE, XK_p},   {KEY_QUIT, XK_Escape},
  };
  for (const auto& [key, keysym] : bindings) {
    SCOPED_TRACE(testing::Message() << "Key " << key);
    x_.key_press(keysym);
    // The init capture is needed because a lambda cannot capture a structured binding by name
    // before C++20.
    ASSERT_TRUE(UpdateUntil([key = key] { return key_pressed(key); }));
    EXPECT_TRUE(key_down(key));
    EXPECT_FALSE(key_up(key));
    for (uint32_t other = 0; other < KEY_COUNT; ++other) {
      if (other != key) {
        EXPECT_FALSE(key_pressed(Key(other))) << "other key " << other;
      }
    }
    // Held: pressed on every frame, down only on the first.
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(system_update());
      EXPECT_TRUE(key_pressed(key));
      EXPECT_FALSE(key_down(key));
      EXPECT_FALSE(key_up(key));
    }
    x_.key_release(keysym);
    // Waits for the key to stop being held, not for key_up(), so the next line proves that both
    // change on the same frame.
    ASSERT_TRUE(UpdateUntil([key = key] { return !key_pressed(key); }));
    EXPECT_TRUE(key_up(key));
    EXPECT_FALSE(key_down(key));
    ASSERT_TRUE(system_update());
    EXPECT_FALSE(key_up(key));
  }
}

TEST_F(InputTest, CharactersAreTheirOwnKeyCodes) {
  x_.key_press(XK_q);
  ASSERT_TRUE(UpdateUntil([] { return char_pressed('q'); }));
  EXPECT_TRUE(char_down('q'));
  EXPECT_FALSE(char_pressed('Q'));  // upper case has no key of its own
  EXPECT_FALSE(char_pressed('w'));
  x_.key_release(XK_q);
  ASSERT_TRUE(UpdateUntil([] { return !char_pressed('q'); }));
  EXPECT_TRUE(char_up('q'));

  x_.key_press(XK_5);
  ASSERT_TRUE(UpdateUntil([] { return char_pressed('5'); }));
  x_.key_release(XK_5);
  // char_up() lasts one frame, but UpdateUntil looks after every update and so cannot step over
  // it.
  ASSERT_TRUE(UpdateUntil([] { return char_up('5'); }));
}

TEST_F(InputTest, CharactersAbove127ReadTheirOwnEntries) {
  // Where char is signed, 215 becomes -41 and 255 becomes -1, so the lookup has to go through an
  // unsigned value or it would index before the table.
  const char multiply = static_cast<char>(215);
  const char ydiaeresis = static_cast<char>(255);
  x_.key_press(XK_multiply);
  ASSERT_TRUE(UpdateUntil([&] { return char_pressed(multiply); }));
  EXPECT_TRUE(char_down(multiply));
  EXPECT_FALSE(char_pressed(static_cast<char>(216)));
  EXPECT_FALSE(char_pressed(ydiaeresis));

  x_.key_press(XK_ydiaeresis);
  ASSERT_TRUE(UpdateUntil([&] { return char_pressed(ydiaeresis); }));
  x_.key_release(XK_ydiaeresis);
  ASSERT_TRUE(UpdateUntil([&] { return !char_pressed(ydiaeresis); }));
  EXPECT_TRUE(char_up(ydiaeresis));
  // The first character is still held while the second goes up. Its down state ended with the
  // updates run since it was pressed.
  EXPECT_TRUE(char_pressed(multiply));
  EXPECT_FALSE(char_down(multiply));
  x_.key_release(XK_multiply);
  ASSERT_TRUE(UpdateUntil([&] { return char_up(multiply); }));
}

// With every bound key and every button held, queries past the tables still read as not held,
// both while held (pressed, down) and on the frame they are let go (up).
TEST_F(InputTest, OutOfRangeQueriesReadAsNotHeldWhileEverythingIsHeld) {
  const unsigned long keysyms[] = {XK_Up, XK_Down, XK_Left, XK_Right, XK_z, XK_x, XK_p, XK_Escape};
  // X uses buttons 4 to 7 for scrolling, so 8 is the one pressed to fill the MBTN_OTHER entry.
  const unsigned int x_buttons[] = {1, 2, 3, 8};
  const auto all_held = [] {
    for (uint32_t k = 0; k < KEY_COUNT; ++k) {
      if (!key_pressed(Key(k))) return false;
    }
    for (uint32_t b = 0; b < MBTN_COUNT; ++b) {
      if (!mouse_pressed(MouseButton(b))) return false;
    }
    return true;
  };
  const auto expect_out_of_range_not_held = [](const char* when) {
    // Eight keys and four buttons make 8 and 4 the first values past the end. With everything
    // held, an index wrapped onto a real entry (8 % 8 = 0) would read as held and fail here.
    for (uint32_t k : {8u, 9u, 400u, 0xFFFFFFFFu}) {
      const Key key = static_cast<Key>(k);
      EXPECT_FALSE(key_pressed(key) || key_down(key) || key_up(key)) << when << ": key " << k;
    }
    for (uint32_t b : {4u, 5u, 0xFFFFFFFFu}) {
      const MouseButton button = static_cast<MouseButton>(b);
      EXPECT_FALSE(mouse_pressed(button) || mouse_down(button) || mouse_up(button))
          << when << ": button " << b;
    }
  };

  for (unsigned long keysym : keysyms) x_.key_press(keysym);
  for (unsigned int button : x_buttons) x_.button_press(button);
  ASSERT_TRUE(UpdateUntil(all_held));
  expect_out_of_range_not_held("held");

  for (unsigned long keysym : keysyms) x_.key_release(keysym);
  for (unsigned int button : x_buttons) x_.button_release(button);
  bool any_up = false;
  // The releases may arrive over several frames, and an up state lasts only one, so the check sits
  // inside the condition. It runs from the first frame with a key up until nothing is held.
  ASSERT_TRUE(UpdateUntil([&] {
    for (uint32_t k = 0; k < KEY_COUNT; ++k) any_up = any_up || key_up(Key(k));
    if (any_up) expect_out_of_range_not_held("let go");
    for (uint32_t k = 0; k < KEY_COUNT; ++k) {
      if (key_pressed(Key(k))) return false;
    }
    for (uint32_t b = 0; b < MBTN_COUNT; ++b) {
      if (mouse_pressed(MouseButton(b))) return false;
    }
    return true;
  }));
  // Without this the test could pass with the "let go" check never run.
  EXPECT_TRUE(any_up);
}

// Fixes the rule that a press and release taken in by the same update cancel out: no held, down or
// up state appears on any frame.
TEST_F(InputTest, TapBetweenTwoUpdatesLeavesNoTrace) {
  ASSERT_TRUE(system_update());
  x_.key_press(XK_z);
  x_.key_release(XK_z);
  x_.button_press(1);
  x_.button_release(1);
  // Several frames are checked because the events may arrive after the first update.
  for (int frame = 0; frame < 5; ++frame) {
    ASSERT_TRUE(system_update());
    EXPECT_FALSE(key_pressed(KEY_A) || key_down(KEY_A) || key_up(KEY_A));
    EXPECT_FALSE(mouse_pressed(MBTN_LEFT) || mouse_down(MBTN_LEFT) || mouse_up(MBTN_LEFT));
  }
}

TEST_F(InputTest, PointerPositionInVirtualUnits) {
  // With a factor of 0.5 the result is cut, not rounded: x 101 gives 50.5 and reads 50, and 959
  // gives 479.5 and reads 479, the last unit of 480.
  const struct {
    int x, y;
    uint32_t ux, uy;
  } cases[] = {{101, 51, 50, 25}, {0, 0, 0, 0}, {959, 527, 479, 263}, {3, 501, 1, 250}};
  for (const auto& c : cases) {
    x_.pointer_move(c.x, c.y);
    uint32_t ux = 0, uy = 0;
    // EXPECT rather than ASSERT lets the remaining positions run, and the message shows the last
    // position read.
    EXPECT_TRUE(UpdateUntil([&] {
      mouse_pos(&ux, &uy);
      return ux == c.ux && uy == c.uy;
    })) << "pixel ("
        << c.x << ", " << c.y << ") read as (" << ux << ", " << uy << ")";
  }
}

TEST_F(InputTest, ButtonsMapToLeftRightMiddleAndOther) {
  x_.pointer_move(200, 200);
  // X numbers the middle button 2 and the right one 3, so the pairs are not in numeric order.
  const std::pair<unsigned int, MouseButton> buttons[] = {
      {1, MBTN_LEFT}, {3, MBTN_RIGHT}, {2, MBTN_MIDDLE}, {8, MBTN_OTHER}};
  for (const auto& [x_button, button] : buttons) {
    SCOPED_TRACE(testing::Message() << "X button " << x_button);
    x_.button_press(x_button);
    ASSERT_TRUE(UpdateUntil([button = button] { return mouse_pressed(button); }));
    EXPECT_TRUE(mouse_down(button));
    for (uint32_t other = 0; other < MBTN_COUNT; ++other) {
      if (other != button) {
        EXPECT_FALSE(mouse_pressed(MouseButton(other))) << other;
      }
    }
    ASSERT_TRUE(system_update());
    EXPECT_TRUE(mouse_pressed(button));
    EXPECT_FALSE(mouse_down(button));
    x_.button_release(x_button);
    ASSERT_TRUE(UpdateUntil([button = button] { return !mouse_pressed(button); }));
    EXPECT_TRUE(mouse_up(button));
    ASSERT_TRUE(system_update());
    EXPECT_FALSE(mouse_up(button));
  }
}

}  // namespace
