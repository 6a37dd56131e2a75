// The façade's GUI in a real window: the default style loaded from a path prefix, each widget
// forwarded with its position and text (pixels read back), the stored states, a click sent
// through the X server, and the style each GUI loads released with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <quarn/font.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <zel/zel.h>
#include <zel/zel_services.h>
#include "fixtures.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"
#include "support/x_input.h"

using namespace testing_support;
using namespace facade_fixtures;

namespace {

const char* const kCaption = "facade gui";

class FacadeGui : public ::testing::Test {
 protected:
  void SetUp() override {
    // The style comes from "style/"; the font names its sheet relative to the working folder.
    ASSERT_EQ(std::system("mkdir -p style"), 0);
    write_gui_png("style/gui.png");
    write_ab_font("style/nova.bft");
    testing_support::prepare_window();
    video_ = zel::Video::init(320, 200, kCaption, 0, 0, false);
    input_ = zel::Input::init();
    gui_ = zel::GUI::init("style/");
  }
  void TearDown() override {
    delete gui_;
    delete input_;
    delete video_;
  }

  Image present() {
    video_->present();
    return testing_support::read_frame();
  }

  ScratchDir dir_;
  zel::Video* video_ = nullptr;
  zel::Input* input_ = nullptr;
  zel::GUI* gui_ = nullptr;
};

}  // namespace

TEST_F(FacadeGui, WidgetsAndStatesForwardPositionsAndTexts) {
  const zel::Vector2 button_at(10, 10), switch_at(10, 50), slider_at(10, 90);
  // States set before the widgets are drawn; read back through the façade.
  gui_->setSwitchState(switch_at, true);
  gui_->setSliderState(slider_at, 0.25f);
  EXPECT_TRUE(gui_->getSwitchState(switch_at));
  EXPECT_EQ(gui_->getSliderState(slider_at), 0.25f);
  // Nothing stored at other positions: off and 0.5.
  EXPECT_FALSE(gui_->getSwitchState(zel::Vector2(200, 150)));
  EXPECT_EQ(gui_->getSliderState(zel::Vector2(200, 150)), 0.5f);

  ASSERT_TRUE(input_->process());
  gui_->label(zel::Vector2(230, 20), "AB");
  EXPECT_FALSE(gui_->button(button_at, "AB"));
  EXPECT_TRUE(gui_->_switch(switch_at, "AB"));
  EXPECT_EQ(gui_->slider(slider_at), 0.25f);
  Image img = present();
  expect_pixels(img, {
                         // Label "AB": red 'A' from (230, 20), green 'B' from (250, 20).
                         {232, 22, kRed},
                         {248, 30, kRed},
                         {252, 22, kGreen},
                         {229, 25, kBlack},
                         // Button: the blue base image 128 x 24 from (10, 10), its text
                         // centred at (54, 16).
                         {12, 12, kBlue},
                         {136, 32, kBlue},
                         {56, 18, kRed},
                         {90, 26, kGreen},
                         {100, 20, kBlue},
                         {139, 20, kBlack},
                         // Switch, on: the yellow image from (10, 50).
                         {12, 52, kYellow},
                         {136, 72, kYellow},
                         {56, 58, kRed},
                         // Slider: magenta track from (10, 90), 196 x 16; the knob (32 wide)
                         // at 10 + 164 * 0.25 = 51.
                         {30, 98, kMagenta},
                         {53, 98, kCyan},
                         {81, 98, kCyan},
                         {100, 98, kMagenta},
                         {204, 104, kMagenta},
                     });

  // Setting a state through the façade shows in the next frame.
  gui_->setSwitchState(switch_at, false);
  gui_->setSliderState(slider_at, 1.0f);
  ASSERT_TRUE(input_->process());
  EXPECT_FALSE(gui_->_switch(switch_at, "AB"));
  EXPECT_EQ(gui_->slider(slider_at), 1.0f);
  img = present();
  // Switch off: blue; knob at 10 + 164 = 174.
  expect_pixels(img, {{12, 52, kBlue}, {100, 98, kMagenta}, {176, 98, kCyan}, {204, 98, kCyan}});
}

TEST_F(FacadeGui, ClickThroughTheXServerReachesTheButtonAndSwitch) {
  XInput x;
  ASSERT_TRUE(x.connected());
  ASSERT_TRUE(input_->process());
  ASSERT_TRUE(x.find_window(kCaption));
  const zel::Vector2 button_at(10, 10), switch_at(10, 50);

  // Pointer over the button; pump frames until the engine has seen the move.
  x.pointer_move(60, 20);
  for (int i = 0; i < 50 && (input_->mousePos().x != 60 || input_->mousePos().y != 20); ++i)
    ASSERT_TRUE(input_->process());
  ASSERT_EQ(input_->mousePos().x, 60);
  ASSERT_EQ(input_->mousePos().y, 20);
  EXPECT_FALSE(gui_->button(button_at, "AB"));
  EXPECT_FALSE(gui_->_switch(switch_at, "AB"));
  video_->present();

  x.button_press(1);
  bool clicked = false;
  for (int i = 0; i < 50 && !clicked; ++i) {
    ASSERT_TRUE(input_->process());
    clicked = gui_->button(button_at, "AB");
    gui_->_switch(switch_at, "AB");
    video_->present();
  }
  EXPECT_TRUE(clicked);
  // Held, not pressed again: false.
  ASSERT_TRUE(input_->process());
  EXPECT_FALSE(gui_->button(button_at, "AB"));
  video_->present();
  x.button_release(1);

  // The same through a switch: a click over it flips it on.
  x.pointer_move(60, 60);
  for (int i = 0; i < 50 && input_->mousePos().y != 60; ++i) ASSERT_TRUE(input_->process());
  x.button_press(1);
  bool on = false;
  for (int i = 0; i < 50 && !on; ++i) {
    ASSERT_TRUE(input_->process());
    on = gui_->_switch(switch_at, "AB");
    video_->present();
  }
  x.button_release(1);
  EXPECT_TRUE(on);
  EXPECT_TRUE(gui_->getSwitchState(switch_at));
}

// Each GUI owns the style it loaded: created, drawn with and deleted five times (more than the
// font pool holds), the process goes on, and the pools and the tracked memory are back where
// they started.
TEST_F(FacadeGui, CreatedAndDeletedAgainLeavesThePoolsAsTheyWere) {
  delete gui_;
  gui_ = nullptr;
  MemStats start;
  mem_stats(&start);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    zel::GUI* gui = zel::GUI::init("style/");
    ASSERT_TRUE(input_->process());
    gui->label(zel::Vector2(230, 20), "AB");
    EXPECT_FALSE(gui->button(zel::Vector2(10, 10), "AB"));
    const Image img = present();
    expect_pixels(img, {{12, 12, kBlue}, {56, 18, kRed}, {232, 22, kRed}});
    delete gui;
  }
  MemStats end;
  mem_stats(&end);
  EXPECT_EQ(end.bytes_allocated, start.bytes_allocated);
  // Nothing is left loaded: the font pool starts over at slot 0 and the first texture slot is
  // free again.
  const FontHandle font = font_load("style/nova.bft");
  EXPECT_EQ(font, 0u);
  font_free(font);
  const TexHandle texture = tex_load("style/gui.png");
  EXPECT_EQ(texture, 0u);
  tex_free(texture);
}
