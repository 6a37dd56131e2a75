// The façade's fonts and centred sprites in a real window: metrics, where text lands on screen
// (pixels read back), font slots given back on delete.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include <quarn/font.h>
#include <zel/zel.h>
#include <zel/zel_services.h>
#include "fixtures.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using namespace testing_support;
using namespace facade_fixtures;

namespace {

class FacadeText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir();
    write_ab_font("ab.bft");
    testing_support::prepare_window();
    video_ = zel::Video::init(320, 200, "facade text", 0, 0, false);
  }
  static void TearDownTestSuite() {
    delete video_;
    delete dir_;
  }

  // Presents the queued frame and returns it as drawn.
  static Image present() {
    video_->present();
    return testing_support::read_frame();
  }

  static ScratchDir* dir_;
  static zel::Video* video_;
};
ScratchDir* FacadeText::dir_ = nullptr;
zel::Video* FacadeText::video_ = nullptr;

}  // namespace

TEST_F(FacadeText, MetricsAtTheFontsOwnScale) {
  zel::Font* font = video_->loadFont("ab.bft", 1.0f);
  zel::Font* half = video_->loadFont("ab.bft", 0.5f);
  EXPECT_EQ(font->height(), 12.0f);
  EXPECT_EQ(font->width("AB"), 40.0f);
  EXPECT_EQ(font->width(""), 0.0f);
  EXPECT_EQ(half->height(), 6.0f);
  EXPECT_EQ(half->width("AB"), 20.0f);

  // bbox takes the centre of the text: 40 x 12 around (10, 20), then doubled.
  struct Case {
    zel::Font* font;
    float scale;
    float left, top, right, bottom;
  } cases[] = {
      {font, 1.0f, -10, 14, 30, 26},
      {font, 2.0f, -30, 8, 50, 32},
      {half, 2.0f, -10, 14, 30, 26},
  };
  for (const Case& c : cases) {
    zel::RectF box = c.font->bbox("AB", zel::Vector2(10, 20), c.scale);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.right, c.right);
    EXPECT_EQ(box.bottom, c.bottom);
  }
  delete half;
  delete font;
}

TEST_F(FacadeText, DrawPutsTheLinesTopLeftCornerOnThePoint) {
  zel::Font* font = video_->loadFont("ab.bft", 1.0f);
  zel::Font* half = video_->loadFont("ab.bft", 0.5f);
  font->draw("AB", 0, zel::Vector2(10, 20), zel::Color::white, 1.0f);
  // Doubled: 80 x 24 from (100, 40).
  font->draw("AB", 0, zel::Vector2(100, 40), zel::Color::white, 2.0f);
  // A half-size font drawn at scale 2 comes out at the sheet's own size.
  half->draw("AB", 0, zel::Vector2(10, 70), zel::Color::white, 2.0f);
  Image img = present();
  expect_pixels(img, {
                         // 'A' over x 10..29, 'B' over 30..49, rows 20..31.
                         {10, 20, kRed},
                         {29, 31, kRed},
                         {30, 20, kGreen},
                         {49, 31, kGreen},
                         {9, 25, kBlack},
                         {50, 25, kBlack},
                         {20, 19, kBlack},
                         {20, 32, kBlack},
                         // Doubled: 'A' over x 100..139, 'B' over 140..179, rows 40..63.
                         {103, 43, kRed},
                         {135, 60, kRed},
                         {145, 43, kGreen},
                         {176, 60, kGreen},
                         {98, 50, kBlack},
                         {182, 50, kBlack},
                         {120, 38, kBlack},
                         {120, 66, kBlack},
                         // Half font at scale 2: rows 70..81.
                         {10, 70, kRed},
                         {49, 81, kGreen},
                         {50, 75, kBlack},
                         {20, 82, kBlack},
                     });
  delete half;
  delete font;
}

TEST_F(FacadeText, DeletingAFontGivesItsSlotBack) {
  std::vector<zel::Font*> fonts;
  for (int i = 0; i < 4; ++i) fonts.push_back(video_->loadFont("ab.bft", 1.0f));
  FontHandle second = fonts[1]->handle;
  delete fonts[1];
  fonts[1] = video_->loadFont("ab.bft", 1.0f);  // a full pool would end the process here
  EXPECT_EQ(fonts[1]->handle, second);
  for (zel::Font* f : fonts) delete f;
  // All four are free again.
  for (int i = 0; i < 4; ++i) fonts[i] = video_->loadFont("ab.bft", 1.0f);
  std::set<FontHandle> handles;
  for (zel::Font* f : fonts) handles.insert(f->handle);
  EXPECT_EQ(handles.size(), 4u);
  for (zel::Font* f : fonts) delete f;
}

TEST_F(FacadeText, CenteredRectIsCentredScaledAndTurned) {
  zel::Texture* sheet = video_->loadTexture("glyphs.png");
  // The red block, 20 x 12, centred on (100, 100): (90, 94) to (110, 106).
  video_->drawCenteredRect(sheet, 0, zel::RectF(0, 0, 20, 12), zel::Vector2(100, 100), 0.0f, 1.0f,
                           zel::Color::white);
  // The green block doubled to 40 x 24 and turned a quarter: 24 wide and 40 high around
  // (200, 100).
  video_->drawCenteredRect(sheet, 0, zel::RectF(20, 0, 40, 12), zel::Vector2(200, 100),
                           3.14159265f / 2, 2.0f, zel::Color::white);
  Image img = present();
  expect_pixels(img, {
                         {90, 94, kRed},
                         {109, 105, kRed},
                         {89, 100, kBlack},
                         {110, 100, kBlack},
                         {100, 93, kBlack},
                         {100, 106, kBlack},
                         {200, 83, kGreen},
                         {200, 116, kGreen},
                         {191, 100, kGreen},
                         {208, 100, kGreen},
                         {185, 100, kBlack},
                         {215, 100, kBlack},
                         {200, 77, kBlack},
                         {200, 123, kBlack},
                     });
  delete sheet;
}
