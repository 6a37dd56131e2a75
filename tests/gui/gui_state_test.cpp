// The widget state table without a window: stored states, the 75 % warning, the overflow of
// the 131 slots (in a child process) and a widget whose key is 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <quarn/gui.h>
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// The warning of a new widget once the table is more than 75% full; it names the call that made it.
std::string full_warning(const char* call) {
  return std::string("WARNING: ") + call + ": more than 75% of gui_state is being used";
}
const std::string kSliderWarning = full_warning("gui_setstate_slider");
const std::string kSwitchWarning = full_warning("gui_setstate_switch");

// The widget key, computed here independently: hash(type) ^ hash(x bits) ^ hash(y bits) ^ salt.
uint32_t hash(uint32_t x) {
  uint32_t m = ((x ^ 61u) ^ (x >> 16)) * 0x667C4495u;
  return m ^ (m >> 15);
}

uint32_t unhash(uint32_t h) {
  uint32_t m = h ^ (h >> 15) ^ (h >> 30);
  uint32_t inverse = 0x667C4495u;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 0x667C4495u * inverse;
  uint32_t w = (m * inverse) ^ 61u;
  return w ^ (w >> 16);
}

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

uint32_t widget_key(uint32_t type, Vector2 pos) {
  return hash(type) ^ hash(bits(pos.x)) ^ hash(bits(pos.y)) ^ 0x4A55F113u;
}

// A position on the screen whose slider has the key 0, the value free slots are marked with.
Vector2 key_zero_slider_position() {
  for (uint32_t x = 0; x < 100000; ++x) {
    const float fx = static_cast<float>(x);
    uint32_t y_bits = unhash(hash(GUI_WIDGET_SLIDER) ^ hash(bits(fx)) ^ 0x4A55F113u);
    float fy;
    std::memcpy(&fy, &y_bits, sizeof fy);
    if (std::isfinite(fy) && fy >= 0.0f && fy < 1000.0f) return vec2(fx, fy);
  }
  return vec2(-1, -1);
}

GuiDesc plain_style() {
  GuiDesc d{};
  d.background_layer = 1;
  d.highlight_layer = 2;
  d.text_layer = 3;
  return d;
}

size_t count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

class GuiState : public ::testing::Test {
 protected:
  void SetUp() override {
    style_ = plain_style();
    gui_init(&style_);
  }
  ScratchDir scratch_;
  GuiDesc style_;
};

TEST_F(GuiState, KeyHashInverseFindsAKeyZeroPosition) {
  for (uint32_t v : {0u, 1u, 61u, 0xDEADBEEFu, 0xFFFFFFFFu}) EXPECT_EQ(unhash(hash(v)), v);
  const Vector2 p = key_zero_slider_position();
  ASSERT_GE(p.x, 0.0f);
  EXPECT_EQ(widget_key(GUI_WIDGET_SLIDER, p), 0u);
}

TEST_F(GuiState, StatesBeforeAnyWidgetAreTheDefaults) {
  const Vector2 p = vec2(12, 34);
  EXPECT_FALSE(gui_getstate_switch(&p));
  EXPECT_FLOAT_EQ(gui_getstate_slider(&p), 0.5f);
  // Also at the key-0 position, where a free slot must not pass for the widget.
  gui_setstate_slider(&p, 0.9f);
  const Vector2 zero = key_zero_slider_position();
  EXPECT_FLOAT_EQ(gui_getstate_slider(&zero), 0.5f);
  gui_setstate_slider(&zero, 0.125f);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&zero), 0.125f);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&p), 0.9f);
}

// 131 widgets, the key-0 slider among them: every one keeps its own value, and new widgets
// warn from the 100th on, once each.
TEST_F(GuiState, TableHolds131WidgetsAndWarnsFromThe100th) {
  log_init("state.log", LOG_LEVEL_INFO);
  std::vector<Vector2> positions = {key_zero_slider_position()};
  std::set<uint32_t> keys = {0u};
  for (int i = 0; positions.size() < GUI_STATE_SIZE; ++i) {
    Vector2 p = vec2(static_cast<float>(i % 40) * 10.0f, static_cast<float>(i / 40) * 30.0f);
    if (keys.insert(widget_key(GUI_WIDGET_SLIDER, p)).second) positions.push_back(p);
  }
  for (size_t i = 0; i < positions.size(); ++i) {
    gui_setstate_slider(&positions[i], static_cast<float>(i) / 256.0f);
    LOG_INFO("widget %zu", i + 1);
  }
  log_close();
  // The log alternates markers with the warnings raised by each new widget.
  const std::vector<std::string> log = read_lines("state.log");
  size_t widget = 0, warnings = 0;
  for (const std::string& line : log) {
    if (line == kSliderWarning) {
      ++warnings;
    } else if (line.rfind("INFO: widget ", 0) == 0) {
      ++widget;
      EXPECT_EQ(line, "INFO: widget " + std::to_string(widget));
      EXPECT_EQ(warnings, widget >= 100 ? 1u : 0u) << "new widget number " << widget;
      warnings = 0;
    }
  }
  EXPECT_EQ(widget, GUI_STATE_SIZE);
  for (size_t i = 0; i < positions.size(); ++i) {
    EXPECT_FLOAT_EQ(gui_getstate_slider(&positions[i]), static_cast<float>(i) / 256.0f) << i;
  }
  // Setting an existing widget again allocates nothing and warns no more.
  log_init("again.log", LOG_LEVEL_INFO);
  gui_setstate_slider(&positions[5], 0.75f);
  log_close();
  EXPECT_EQ(count(read_lines("again.log"), kSliderWarning), 0u);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&positions[5]), 0.75f);
}

// The key mixes the coordinates by XOR, so mirrored positions and positions with x = y share
// their keys; they are still different widgets.
TEST_F(GuiState, WidgetsWithEqualKeysKeepTheirOwnStates) {
  const Vector2 a = vec2(10, 50), b = vec2(50, 10), c = vec2(7, 7), d = vec2(500, 500);
  ASSERT_EQ(widget_key(GUI_WIDGET_SWITCH, a), widget_key(GUI_WIDGET_SWITCH, b));
  ASSERT_EQ(widget_key(GUI_WIDGET_SLIDER, c), widget_key(GUI_WIDGET_SLIDER, d));
  gui_setstate_switch(&a, true);
  EXPECT_FALSE(gui_getstate_switch(&b));
  gui_setstate_slider(&c, 0.25f);
  gui_setstate_slider(&d, 0.75f);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&c), 0.25f);
  EXPECT_FLOAT_EQ(gui_getstate_slider(&d), 0.75f);
  EXPECT_TRUE(gui_getstate_switch(&a));
}

TEST_F(GuiState, The132ndWidgetOverflowsTheTable) {
  std::set<uint32_t> keys;
  for (uint32_t i = 0; i < GUI_STATE_SIZE; ++i) {
    keys.insert(widget_key(GUI_WIDGET_SWITCH, vec2(static_cast<float>(i), 7.0f)));
  }
  keys.insert(widget_key(GUI_WIDGET_SWITCH, vec2(500, 3)));
  ASSERT_EQ(keys.size(), GUI_STATE_SIZE + 1) << "132 different keys";
  const FatalOutcome o = expect_fatal(
      [&] {
        gui_init(&style_);
        for (uint32_t i = 0; i < GUI_STATE_SIZE; ++i) {
          Vector2 p = vec2(static_cast<float>(i), 7.0f);
          gui_setstate_switch(&p, true);
        }
        LOG_INFO("131 widgets");
        Vector2 p = vec2(500, 3);
        gui_setstate_switch(&p, true);
      },
      "GUI hash map overflow");
  const std::vector<std::string>& log = o.log;
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 4], "INFO: 131 widgets");
  EXPECT_EQ(log[log.size() - 3], kSwitchWarning);
  EXPECT_EQ(count(log, kSwitchWarning), 33u) << "widgets 100 to 132 warned";
}

}  // namespace
