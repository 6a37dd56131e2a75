// The GUI in a real window with the default style from "gui_style/": the mouse is moved and
// clicked through the X server (XTest), what each frame queues is recorded exactly, and the
// pixels OpenGL drew are read back where the picture matters.
#include <quarn/gui.h>

#include <SDL/SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <quarn/font.h>
#include <quarn/system_sdl.h>
#include "support/draw_calls.h"
#include "support/bytes.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"
#include "support/x_input.h"

using namespace quarn;

using namespace testing_support;

namespace {

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 320;
constexpr const char* kCaption = "gui test";
constexpr Color kWhite = 0xFFFFFFFF;

// What one frame queued and, when asked for, showed.
struct Frame {
  std::vector<VideoDrawCall> rects;
  Image image;

  // The rectangles drawn from the style texture with this source picture.
  std::vector<VideoDrawCall> with_source(const RectF& src) const {
    std::vector<VideoDrawCall> out;
    for (const VideoDrawCall& r : rects) {
      if (same_rect(r.source, src)) out.push_back(r);
    }
    return out;
  }
  std::vector<VideoDrawCall> on_layer(uint32_t layer) const {
    std::vector<VideoDrawCall> out;
    for (const VideoDrawCall& r : rects) {
      if (r.layer == layer) out.push_back(r);
    }
    return out;
  }
};

class Gui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_test_window(kWidth, kHeight, kCaption, binary_dir() + "/tests/gui/gui_test.log");
    // The style's .bft names its sheet relative to the working directory: the source tree.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(source_dir().c_str()), 0);
    style_ = gui_default_style("gui_style/");
    ASSERT_EQ(chdir(here), 0);
    for (int attempt = 0; attempt < 10 && !(x_ && x_->connected()); ++attempt) {
      x_ = std::make_unique<XInput>();
    }
    ASSERT_TRUE(x_->connected());
    ASSERT_TRUE(x_->find_window(kCaption));
  }
  // The window stays open at exit: closing it unloads the software GL driver, and what the
  // driver keeps for the process would then read as leaks of an unknown library instead of the
  // driver's own (which the sanitizer build's suppressions name).
  static void TearDownTestSuite() {
    x_.reset();
    font_free(style_.font);
    tex_free(style_.texture);
    log_close();
  }
  void SetUp() override {
    gui_init(&style_);
    move_to(470, 310);  // away from every widget
  }

  // Moves the pointer and runs one frame without widgets, so the engine sees it there.
  static void move_to(int x, int y) {
    uint32_t mx = 0, my = 0;
    mouse_pos(&mx, &my);
    if (mx == static_cast<uint32_t>(x) && my == static_cast<uint32_t>(y)) return;
    x_->pointer_move(x, y);
    wait_for_event(SDL_MOUSEMOTIONMASK);
    system_update();
    video_present();
    mouse_pos(&mx, &my);
    ASSERT_EQ(mx, static_cast<uint32_t>(x));
    ASSERT_EQ(my, static_cast<uint32_t>(y));
  }
  // The button event reaches the engine with the next frame's system_update.
  static void press() {
    x_->button_press(1);
    wait_for_event(SDL_MOUSEBUTTONDOWNMASK);
  }
  static void release() {
    x_->button_release(1);
    wait_for_event(SDL_MOUSEBUTTONUPMASK);
  }
  // Waits until SDL has the event in its queue, leaving it there for system_update.
  static void wait_for_event(uint32_t mask) {
    for (int i = 0; i < 3000; ++i) {
      SDL_PumpEvents();
      SDL_Event event;
      if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, mask) > 0) return;
      usleep(1000);
    }
    FAIL() << "no X event arrived";
  }

  // One frame: pump, call the widgets, keep what they queued, present.
  static Frame frame(const std::function<void()>& widgets, bool capture = false) {
    system_update();
    Frame f;
    {
      DrawCalls calls;
      widgets();
      f.rects = calls.all();
    }
    if (capture) {
      video_present();
      f.image = testing_support::read_frame();
    } else {
      video_present();
    }
    return f;
  }

  static GuiDesc style_;
  static std::unique_ptr<XInput> x_;
};

GuiDesc Gui::style_;
std::unique_ptr<XInput> Gui::x_;

// ---- Buttons ----------------------------------------------------------------------------------

TEST_F(Gui, ButtonHitRectangleHasInclusiveEdges) {
  const Vector2 at = vec2(10, 20);  // hit rectangle (10, 20, 138, 44)
  struct Case {
    int x, y;
    bool over;
  } cases[] = {{10, 20, true},   {138, 44, true},  {138, 20, true}, {10, 44, true},
               {139, 44, false}, {138, 45, false}, {9, 30, false},  {60, 19, false}};
  for (const Case& c : cases) {
    move_to(c.x, c.y);
    press();
    bool clicked = false;
    frame([&] { clicked = gui_button(&at, "Edge"); });
    release();
    frame([&] { gui_button(&at, "Edge"); });
    EXPECT_EQ(clicked, c.over) << c.x << ", " << c.y;
  }
}

TEST_F(Gui, ButtonFadesInAndOutFrameByFrame) {
  const Vector2 at = vec2(10, 20);
  const RectF dest_size = rectf(10, 20, 0, 0);
  auto button = [&] { gui_button(&at, ""); };

  Frame idle = frame(button, true);
  ASSERT_EQ(idle.rects.size(), 1u) << "at rest only the normal image";
  EXPECT_TRUE(same_rect(idle.rects[0].source, style_.src_button));
  EXPECT_TRUE(same_rect(idle.rects[0].dest, dest_size)) << "right/bottom 0: the image's size";
  EXPECT_EQ(idle.rects[0].layer, 1u);
  EXPECT_EQ(idle.rects[0].color, kWhite);

  move_to(50, 30);
  std::vector<Frame> in;
  for (int i = 1; i <= 14; ++i) in.push_back(frame(button, i == 13));
  // Frame n (1-based) is in[n - 1]: the normal image opaque on layer 1, the hover image over
  // it on layer 2 with alpha trunc(0.08 n * 255), until it is full from frame 13 on.
  struct Step {
    int frame;
    Color tint;
  } steps[] = {{1, 0x14FFFFFF}, {2, 0x28FFFFFF}, {3, 0x3DFFFFFF}, {12, 0xF4FFFFFF}};
  for (const Step& s : steps) {
    const Frame& f = in[s.frame - 1];
    ASSERT_EQ(f.rects.size(), 2u) << "frame " << s.frame;
    EXPECT_TRUE(same_rect(f.rects[0].source, style_.src_button)) << "frame " << s.frame;
    EXPECT_EQ(f.rects[0].layer, 1u);
    EXPECT_EQ(f.rects[0].color, kWhite);
    EXPECT_TRUE(same_rect(f.rects[1].source, style_.src_button_hover)) << "frame " << s.frame;
    EXPECT_EQ(f.rects[1].layer, 2u);
    EXPECT_EQ(f.rects[1].color, s.tint) << "frame " << s.frame;
  }
  for (int n : {13, 14}) {
    const Frame& f = in[n - 1];
    ASSERT_EQ(f.rects.size(), 1u) << "frame " << n;
    EXPECT_TRUE(same_rect(f.rects[0].source, style_.src_button_hover));
    EXPECT_EQ(f.rects[0].layer, 2u);
    EXPECT_EQ(f.rects[0].color, kWhite);
  }
  // On screen, the fully highlighted button shows another picture than the idle one.
  EXPECT_NE(idle.image.rgb(70, 32), in[12].image.rgb(70, 32));

  move_to(300, 200);
  std::vector<Frame> out;
  for (int i = 1; i <= 32; ++i) out.push_back(frame(button, i == 32));
  ASSERT_EQ(out[0].rects.size(), 2u);
  EXPECT_TRUE(same_rect(out[0].rects[0].source, style_.src_button));
  EXPECT_EQ(out[0].rects[0].color, kWhite);
  EXPECT_EQ(out[0].rects[1].color, 0xF6FFFFFFu) << "one frame after leaving";
  EXPECT_EQ(out[1].rects[1].color, 0xEEFFFFFFu) << "fading out by 0.032 a frame";
  EXPECT_EQ(out[30].rects.size(), 2u) << "a trace is left after 31 frames";
  ASSERT_EQ(out[31].rects.size(), 1u) << "gone after 32 frames (0.5 s)";
  EXPECT_EQ(out[31].image.rgb(70, 32), idle.image.rgb(70, 32)) << "back to the idle picture";

  // A widget not drawn in a frame keeps its fade: hover for two frames, skip a frame in which
  // the mouse stays over it, then the third drawn frame continues at 61.
  gui_init(&style_);
  move_to(50, 30);
  frame(button);
  frame(button);
  frame([] {});
  Frame third = frame(button);
  ASSERT_EQ(third.rects.size(), 2u);
  EXPECT_EQ(third.rects[1].color, 0x3DFFFFFFu);
}

TEST_F(Gui, ButtonClickIsTrueOnItsFrameOnly) {
  const Vector2 at = vec2(100, 100);
  std::vector<bool> results;
  auto button = [&] { results.push_back(gui_button(&at, "Go")); };
  move_to(150, 110);
  frame(button);  // hovering, not pressed
  press();
  frame(button);  // went down this frame
  frame(button);  // held
  frame(button);
  release();
  frame(button);  // released
  frame(button);
  EXPECT_EQ(results, (std::vector<bool>{false, true, false, false, false, false}));

  // Pressed outside, then dragged in while held: never a click.
  results.clear();
  move_to(300, 250);
  press();
  frame(button);
  move_to(150, 110);
  frame(button);
  release();
  frame(button);
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
}

// ---- Switches ---------------------------------------------------------------------------------

TEST_F(Gui, SwitchFlipsAndShowsItsNewImagesTheNextFrame) {
  const Vector2 at = vec2(20, 200);
  EXPECT_FALSE(gui_getstate_switch(&at)) << "no switch there yet";
  bool on = true;
  auto sw = [&] { on = gui_switch(&at, ""); };
  Frame first = frame(sw);
  EXPECT_FALSE(on) << "a new switch is off";
  ASSERT_EQ(first.rects.size(), 1u);
  EXPECT_EQ(first.with_source(style_.src_switch_off).size(), 1u);

  move_to(60, 210);
  press();
  Frame click = frame(sw);
  EXPECT_TRUE(on) << "returns the new state in the frame of the click";
  EXPECT_EQ(click.with_source(style_.src_switch_off).size(), 1u) << "still the off images";
  EXPECT_EQ(click.with_source(style_.src_switch_off_hover).size(), 1u);
  EXPECT_TRUE(click.with_source(style_.src_switch_on_hover).empty());
  release();
  Frame next = frame(sw);
  EXPECT_TRUE(on);
  EXPECT_TRUE(gui_getstate_switch(&at));
  EXPECT_EQ(next.with_source(style_.src_switch_on).size(), 1u);
  EXPECT_EQ(next.with_source(style_.src_switch_on_hover).size(), 1u);
  EXPECT_TRUE(next.with_source(style_.src_switch_off).empty());

  // Left alone, it settles on the plain "on" picture: the same pixels as that image drawn
  // directly beside it.
  move_to(300, 100);
  for (int i = 0; i < 40; ++i) frame(sw);
  const RectF reference = rectf(250, 250, 0, 0);
  Frame settled = frame(
      [&] {
        sw();
        video_draw_rect(style_.texture, 1, &style_.src_switch_on, &reference, kWhite);
      },
      true);
  ASSERT_EQ(settled.with_source(style_.src_switch_on).size(), 2u);
  for (int dx : {3, 20, 64, 100, 124}) {
    for (int dy : {2, 12, 21}) {
      EXPECT_EQ(settled.image.rgb(20 + dx, 200 + dy), settled.image.rgb(250 + dx, 250 + dy))
          << dx << ", " << dy;
    }
  }

  // The second click turns it off again.
  move_to(60, 210);
  press();
  frame(sw);
  release();
  frame(sw);
  EXPECT_FALSE(on);
  EXPECT_FALSE(gui_getstate_switch(&at));
}

TEST_F(Gui, NarrowSwitchCarriesItsLabelToTheRightAndAcceptsClicksThere) {
  GuiDesc narrow = style_;
  narrow.src_switch_on = rectf(1, 26, 49, 50);  // 48 x 24: not wider than 64
  narrow.src_switch_on_hover = rectf(1, 164, 49, 188);
  narrow.src_switch_off = rectf(1, 1, 49, 25);
  narrow.src_switch_off_hover = rectf(1, 139, 49, 163);
  gui_init(&narrow);
  const Vector2 at = vec2(40, 100);
  const char* label = "Mute";
  const float tw = font_width(narrow.font, label);
  ASSERT_GT(tw, 10.0f);
  bool on = false;
  auto sw = [&] { on = gui_switch(&at, label); };
  Frame f = frame(sw);
  // The label starts at (pos.x + W - 2, centred vertically), snapped down: (86, 104).
  Frame expected = frame([&] { font_draw(narrow.font, label, 3, vec2(86, 104), kWhite); });
  const std::vector<VideoDrawCall> text = f.on_layer(narrow.text_layer);
  ASSERT_EQ(text.size(), 4u);
  ASSERT_EQ(expected.rects.size(), 4u);
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_TRUE(same_rect(text[i].dest, expected.rects[i].dest)) << i;
  }

  // A click on the label, right of the image, flips it; one beyond the label does not.
  move_to(40 + 48 + static_cast<int>(tw) - 1, 110);
  press();
  frame(sw);
  release();
  frame(sw);
  EXPECT_TRUE(on);
  move_to(40 + 48 + static_cast<int>(tw) + 1, 110);
  press();
  frame(sw);
  release();
  frame(sw);
  EXPECT_TRUE(on) << "outside the label";
}

// ---- Sliders ----------------------------------------------------------------------------------

TEST_F(Gui, SliderFollowsThePressedPointerWithinItsTrack) {
  const Vector2 at = vec2(100, 150);
  float value = -1;
  auto slider = [&] { value = gui_slider(&at); };
  auto knob_left = [&](const Frame& f) {
    std::vector<VideoDrawCall> k = f.with_source(style_.src_knob);
    std::vector<VideoDrawCall> kh = f.with_source(style_.src_knob_hover);
    EXPECT_EQ(k.size() + kh.size() >= 1, true);
    const VideoDrawCall& r = k.empty() ? kh[0] : k[0];
    EXPECT_FLOAT_EQ(r.dest.right - r.dest.left, 32);
    EXPECT_FLOAT_EQ(r.dest.top, 150);
    EXPECT_FLOAT_EQ(r.dest.bottom, 166);
    return r.dest.left;
  };

  Frame f = frame(slider);
  EXPECT_FLOAT_EQ(value, 0.5f) << "a new slider";
  EXPECT_FLOAT_EQ(knob_left(f), 182) << "pos.x + (196 - 32) * 0.5";
  ASSERT_EQ(f.with_source(style_.src_slider).size(), 1u);
  EXPECT_TRUE(same_rect(f.with_source(style_.src_slider)[0].dest, rectf(100, 150, 0, 0)));
  EXPECT_EQ(f.with_source(style_.src_slider)[0].layer, 1u);

  move_to(149, 158);
  f = frame(slider);
  EXPECT_FLOAT_EQ(value, 0.5f) << "hovering alone changes nothing";
  press();
  f = frame(slider);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FLOAT_EQ(knob_left(f), 141) << "moved in the same frame";
  struct Drag {
    int x;
    float value;
    float knob;
  } drags[] = {
      {296, 1.0f, 264}, {297, 1.0f, 264}, {100, 0.0f, 100}, {99, 0.0f, 100}, {198, 0.5f, 182}};
  for (const Drag& d : drags) {
    move_to(d.x, 158);
    f = frame(slider);
    EXPECT_FLOAT_EQ(value, d.value) << "held at x " << d.x;
    EXPECT_FLOAT_EQ(knob_left(f), d.knob) << "held at x " << d.x;
  }
  move_to(150, 170);  // below the track, still held: the value stays
  frame(slider);
  EXPECT_FLOAT_EQ(value, 0.5f);
  release();
  move_to(247, 158);
  frame(slider);
  EXPECT_FLOAT_EQ(value, 0.5f) << "released: hovering does not drag";
  EXPECT_FLOAT_EQ(gui_getstate_slider(&at), 0.5f);
}

// ---- Labels and text placement ----------------------------------------------------------------

TEST_F(Gui, LabelsAreCentredAndSnappedToWholeUnits) {
  // A font 12 high whose two letters advance by 16 together, on an all-white sheet.
  ScratchDir scratch;
  ASSERT_EQ(std::system("convert -size 16x16 xc:white PNG32:w.png"), 0);
  write_file("two.bft", bft_file("w.png", {{'O', 0, 0, 7, 12, 0, 0, 8}, {'K', 0, 0, 7, 12, 0, 0, 8}}));
  GuiDesc s = style_;
  s.font = font_load("two.bft");
  gui_init(&s);

  const Vector2 button_at = vec2(10, 20);
  Frame f = frame([&] { gui_button(&button_at, "OK"); });
  std::vector<VideoDrawCall> text = f.on_layer(3);
  ASSERT_EQ(text.size(), 2u);
  EXPECT_FLOAT_EQ(text[0].dest.left, 66);
  EXPECT_FLOAT_EQ(text[0].dest.top, 26);
  EXPECT_FLOAT_EQ(text[1].dest.left, 74);
  EXPECT_EQ(text[0].color, kWhite);

  // Fractions are dropped: (10.7 + 56, 20.9 + 6) lands on (66, 26) as well.
  const Vector2 odd = vec2(10.7f, 20.9f);
  f = frame([&] { gui_button(&odd, "OK"); });
  text = f.on_layer(3);
  ASSERT_EQ(text.size(), 2u);
  EXPECT_FLOAT_EQ(text[0].dest.left, 66);
  EXPECT_FLOAT_EQ(text[0].dest.top, 26);

  // A wide switch centres its label the same way; a label sits at its floored position.
  const Vector2 switch_at = vec2(200, 40);
  const Vector2 label_at = vec2(30.9f, 200.5f);
  f = frame([&] {
    gui_switch(&switch_at, "OK");
    gui_label(&label_at, "OK");
  });
  text = f.on_layer(3);
  ASSERT_EQ(text.size(), 4u);
  EXPECT_FLOAT_EQ(text[0].dest.left, 256);
  EXPECT_FLOAT_EQ(text[0].dest.top, 46);
  EXPECT_FLOAT_EQ(text[2].dest.left, 30);
  EXPECT_FLOAT_EQ(text[2].dest.top, 200);
  font_free(s.font);
}

// ---- Identity and stored states ---------------------------------------------------------------

TEST_F(Gui, WidgetsAreKnownByKindAndPosition) {
  const Vector2 at = vec2(50, 60);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&at), 0.5f) << "nothing there yet";
  gui_setstate_slider(&at, 0.8f);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&at), 0.8f) << "before it was ever drawn";
  EXPECT_FALSE(gui_getstate_switch(&at)) << "a switch at the same place is another widget";
  gui_setstate_switch(&at, true);
  EXPECT_TRUE(gui_getstate_switch(&at));
  EXPECT_FLOAT_EQ(gui_getstate_slider(&at), 0.8f);

  // Two switches at one place with different labels are one switch.
  move_to(60, 70);
  press();
  bool a = true, b = true, clicked = true;
  frame([&] {
    clicked = gui_button(&at, "button");
    a = gui_switch(&at, "first label");
  });
  release();
  frame([&] { b = gui_switch(&at, "second label"); });
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(a) << "the click flipped the shared switch";
  EXPECT_FALSE(b);
  EXPECT_EQ(gui_getstate_switch(&at), b);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&at), 0.8f) << "the slider is untouched";

  gui_init(&style_);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&at), 0.5f) << "gui_init forgets every widget";
  EXPECT_FALSE(gui_getstate_switch(&at));
}

TEST_F(Gui, SetStyleChangesTheLookAndKeepsEveryWidget) {
  const Vector2 at = vec2(50, 60);
  gui_setstate_switch(&at, true);
  GuiDesc other = style_;
  other.background_layer = 5;
  other.highlight_layer = 6;
  other.text_layer = 7;
  other.text_color = 0xFF00FFFF;
  other.src_switch_on = rectf(1, 164, 129, 188);
  gui_set_style(&other);
  EXPECT_TRUE(gui_getstate_switch(&at)) << "switching the style forgets no widget";
  Frame f = frame([&] { EXPECT_TRUE(gui_switch(&at, "On")); });
  std::vector<VideoDrawCall> base = f.on_layer(5);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_TRUE(same_rect(base[0].source, other.src_switch_on));
  std::vector<VideoDrawCall> text = f.on_layer(7);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0].color, other.text_color);
  EXPECT_TRUE(f.on_layer(1).empty() && f.on_layer(3).empty());

  // And back: the first style's layers and pictures, the switch still on.
  gui_set_style(&style_);
  f = frame([&] { EXPECT_TRUE(gui_switch(&at, "On")); });
  base = f.on_layer(1);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_TRUE(same_rect(base[0].source, style_.src_switch_on));
  EXPECT_FALSE(f.on_layer(3).empty());
  EXPECT_TRUE(f.on_layer(5).empty() && f.on_layer(7).empty());
}

// ---- Style ------------------------------------------------------------------------------------

TEST_F(Gui, ValidateDescChecksLayersAndImageSizes) {
  EXPECT_TRUE(gui_validate_desc(&style_));
  struct Case {
    const char* what;
    std::function<void(GuiDesc&)> change;
  } cases[] = {
      {"text layer 2", [](GuiDesc& d) { d.text_layer = 2; }},
      {"knob hover one wider", [](GuiDesc& d) { d.src_knob_hover.right += 1; }},
      {"text layer 16", [](GuiDesc& d) { d.text_layer = 16; }},
      {"background on the highlight layer", [](GuiDesc& d) { d.background_layer = 2; }},
      {"button hover taller", [](GuiDesc& d) { d.src_button_hover.bottom += 1; }},
      {"switch off hover narrower", [](GuiDesc& d) { d.src_switch_off_hover.left += 1; }},
      {"switch off taller", [](GuiDesc& d) { d.src_switch_off.top -= 1; }},
      {"track higher than the knob", [](GuiDesc& d) { d.src_slider.bottom += 2; }},
  };
  for (const Case& c : cases) {
    GuiDesc d = style_;
    c.change(d);
    EXPECT_FALSE(gui_validate_desc(&d)) << c.what;
  }
  GuiDesc moved = style_;
  moved.src_knob = rectf(100, 100, 132, 116);  // elsewhere, same size
  moved.text_layer = 15;
  EXPECT_TRUE(gui_validate_desc(&moved));
}

TEST_F(Gui, DefaultStyleLoadsFromItsPrefix) {
  ScratchDir scratch;
  const std::string src = source_dir() + "/gui_style/";
  ASSERT_EQ(std::system(("mkdir -p gui_style && cp " + src + "gui.png " + src +
                         "nova.bft . && cp " + src + "nova.png gui_style/")
                            .c_str()),
            0);
  // A null prefix: gui.png and nova.bft from the working directory (the .bft still names its
  // sheet as gui_style/nova.png).
  log_close();
  log_init("style.log", LOG_LEVEL_INFO);
  GuiDesc plain = gui_default_style(nullptr);
  // A prefix far longer than 256 bytes works too.
  std::string long_prefix;
  while (long_prefix.size() < 400) long_prefix += "./";
  long_prefix += "gui_style/../";
  GuiDesc deep = gui_default_style(long_prefix.c_str());
  log_close();
  const std::vector<std::string> log = read_lines("style.log");
  for (const std::string& line : {std::string("INFO: Loading texture from file gui.png"),
                                  std::string("INFO: Loading font from file nova.bft"),
                                  "INFO: Loading texture from file " + long_prefix + "gui.png",
                                  "INFO: Loading font from file " + long_prefix + "nova.bft"}) {
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
  EXPECT_TRUE(gui_validate_desc(&plain));
  EXPECT_TRUE(same_rect(plain.src_slider, rectf(1, 51, 197, 67)));
  EXPECT_EQ(plain.text_color, kWhite);
  EXPECT_EQ(plain.background_layer, 1u);
  EXPECT_EQ(plain.highlight_layer, 2u);
  EXPECT_EQ(plain.text_layer, 3u);
  uint32_t w = 0, h = 0;
  tex_size(deep.texture, &w, &h);
  EXPECT_EQ(w, 256u);
  EXPECT_EQ(h, 256u);
  EXPECT_FLOAT_EQ(font_height(deep.font), 16.0f);
  font_free(plain.font);
  font_free(deep.font);
  tex_free(plain.texture);
  tex_free(deep.texture);
  log_init((binary_dir() + "/tests/gui/gui_test.log").c_str(), LOG_LEVEL_INFO);
}

}  // namespace
