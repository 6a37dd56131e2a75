// The façade's GUI in a real window: the default style loaded from a path prefix, each widget
// forwarded with its position and text (pixels read back), the stored states, a click sent
// through the X server, the style each GUI loads released with it, and GUIs of two styles alive
// side by side.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

using namespace quarn;

using namespace testing_support;
using namespace facade_fixtures;

namespace {

const char* const kCaption = "facade gui";

// Slots in use in the texture and font pools, asked handle by handle: a free slot has no size.
struct PoolUse {
  uint32_t textures = 0;
  uint32_t fonts = 0;
  bool operator==(const PoolUse& o) const { return textures == o.textures && fonts == o.fonts; }
};
PoolUse pool_use() {
  PoolUse use;
  for (TexHandle t = 0; t < TEX_POOL_SIZE; ++t) {
    uint32_t w = 0, h = 0;
    tex_size(t, &w, &h);
    if (w != 0) ++use.textures;
  }
  for (FontHandle f = 0; f < FONT_POOL_SIZE; ++f) {
    if (font_height(f) > 0.0f) ++use.fonts;
  }
  return use;
}
std::ostream& operator<<(std::ostream& out, const PoolUse& use) {
  return out << use.textures << " textures, " << use.fonts << " fonts";
}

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

// Two GUIs of two style folders: "style/" and "tinted/", the same pictures and glyphs in the
// opposite colours. Both draw with their own style in one frame; whichever is deleted first,
// the other goes on drawing with its own picture and font, also once another font has taken
// the freed font slot. A third GUI of a folder already in use loads nothing more. Once all are
// gone the pools and the tracked memory are as they were.
TEST_F(FacadeGui, GuisOfTwoStylesLiveSideBySideAndGoInEitherOrder) {
  delete gui_;
  gui_ = nullptr;
  ASSERT_EQ(std::system("mkdir -p tinted"), 0);
  write_gui_png("tinted/gui.png");
  negate_png("tinted/gui.png");
  write_ab_font("tinted/nova.bft", "tinted/glyphs.png");
  negate_png("tinted/glyphs.png");
  // A font of grey glyphs, unrelated to either style.
  write_ab_font("other.bft", "other.png");
  ASSERT_EQ(std::system("convert -size 64x16 xc:'#808080' PNG32:other.png"), 0);

  const PoolUse start = pool_use();
  MemStats mem_start;
  mem_stats(&mem_start);
  const zel::Vector2 plain_button(10, 10), plain_label(230, 20);
  const zel::Vector2 tinted_button(10, 100), tinted_label(230, 120);
  // A button and a label: its picture and the first glyph of each text.
  auto draw = [](zel::GUI* gui, const zel::Vector2& button, const zel::Vector2& label) {
    gui->button(button, "AB");
    gui->label(label, "AB");
  };
  auto expect_all = [](const Image& img, const std::vector<PixelProbe>& probes) {
    for (const PixelProbe& p : probes) expect_pixels(img, {p});
  };
  const std::vector<PixelProbe> plain_pixels = {
      {12, 12, kBlue}, {56, 18, kRed}, {90, 26, kGreen}, {232, 22, kRed}};
  const std::vector<PixelProbe> tinted_pixels = {
      {12, 102, kYellow}, {56, 108, kCyan}, {90, 116, kMagenta}, {232, 122, kCyan}};

  for (const bool newer_first : {true, false}) {
    SCOPED_TRACE(newer_first ? "the newer GUI deleted first" : "the older GUI deleted first");
    zel::GUI* plain = zel::GUI::init("style/");
    plain->setSwitchState(zel::Vector2(10, 50), true);
    zel::GUI* tinted = zel::GUI::init("tinted/");
    EXPECT_TRUE(plain->getSwitchState(zel::Vector2(10, 50)))
        << "a GUI made beside a live one leaves its widgets as they are";
    const PoolUse both = pool_use();
    // Each style: its picture and its glyph sheet, and its font.
    EXPECT_EQ(both.textures, start.textures + 4);
    EXPECT_EQ(both.fonts, start.fonts + 2);

    ASSERT_TRUE(input_->process());
    draw(plain, plain_button, plain_label);
    draw(tinted, tinted_button, tinted_label);
    Image img = present();
    {
      SCOPED_TRACE("both alive");
      expect_all(img, plain_pixels);
      expect_all(img, tinted_pixels);
    }

    // Another GUI of "style/" shares what the first one loaded, and gives nothing back that the
    // first still draws with.
    zel::GUI* again = zel::GUI::init("style/");
    EXPECT_EQ(pool_use(), both);
    ASSERT_TRUE(input_->process());
    draw(again, plain_button, plain_label);
    draw(tinted, tinted_button, tinted_label);
    img = present();
    {
      SCOPED_TRACE("a second GUI of the same folder");
      expect_all(img, plain_pixels);
      expect_all(img, tinted_pixels);
    }
    delete again;
    EXPECT_EQ(pool_use(), both);

    zel::GUI* gone = newer_first ? tinted : plain;
    zel::GUI* survivor = newer_first ? plain : tinted;
    delete gone;
    const FontHandle other = font_load("other.bft");
    ASSERT_TRUE(input_->process());
    draw(survivor, newer_first ? plain_button : tinted_button,
         newer_first ? plain_label : tinted_label);
    img = present();
    {
      SCOPED_TRACE("the survivor");
      expect_all(img, newer_first ? plain_pixels : tinted_pixels);
      // Nothing where the deleted GUI drew.
      const std::vector<PixelProbe>& gone_pixels = newer_first ? tinted_pixels : plain_pixels;
      for (const PixelProbe& p : gone_pixels) expect_pixels(img, {{p.x, p.y, kBlack}});
    }
    font_free(other);
    delete survivor;
    EXPECT_EQ(pool_use(), start);
  }

  MemStats mem_end;
  mem_stats(&mem_end);
  EXPECT_EQ(mem_end.bytes_allocated, mem_start.bytes_allocated);
}
