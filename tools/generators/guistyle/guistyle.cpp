// guistyle — draws "gui.png", the picture sheet of the GUI's default style: a 256 x 256 RGBA
// image whose areas are the default style's source rectangles.
//
//   guistyle OUT.png
//
//   (1, 1)-(129, 25)     button / switch off          (1, 26)-(129, 50)    button hover / switch on
//   (1, 139)-(129, 163)  switch off, hovered          (1, 164)-(129, 188)  switch on, hovered
//   (1, 51)-(197, 67)    slider track                 (1, 68)-(33, 84)     knob
//   (34, 68)-(66, 84)    knob, hovered
//
// Shapes are rounded rectangles drawn from signed distances with one pixel of anti-aliasing,
// shaded by vertical gradients. Everything is computed from constants, so the output is the
// same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gfx_utils/png_write.h"

using namespace quarn;

namespace {

constexpr int kSize = 256;

struct Rgba {
  float r, g, b, a;  // straight (not premultiplied) colour, 0..1
};

Rgba _hex(uint32_t rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

Rgba _mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Premultiplied canvas, composed with "over".
struct Canvas {
  std::vector<Rgba> px = std::vector<Rgba>(kSize * kSize, Rgba{0, 0, 0, 0});

  void blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize || coverage <= 0.0f) return;
    Rgba& d = px[y * kSize + x];
    const float a = c.a * std::min(coverage, 1.0f);
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
  }

  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> out(kSize * kSize * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      const Rgba& p = px[i];
      auto q = [](float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      const float inv = p.a > 0 ? 1.0f / p.a : 0.0f;
      out[i * 4 + 0] = q(p.r * inv);
      out[i * 4 + 1] = q(p.g * inv);
      out[i * 4 + 2] = q(p.b * inv);
      out[i * 4 + 3] = q(p.a);
    }
    return out;
  }
};

// Signed distance from a pixel centre to a rounded box given by its edges (negative inside).
float _round_box(float px, float py, float left, float top, float right, float bottom, float r) {
  const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
  const float hx = (right - left) * 0.5f - r, hy = (bottom - top) * 0.5f - r;
  const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Fills a rounded box with a vertical gradient from `top_c` to `bottom_c`.
void _fill(Canvas& c, float left, float top, float right, float bottom, float r, Rgba top_c,
           Rgba bottom_c) {
  for (int y = static_cast<int>(top); y < static_cast<int>(std::ceil(bottom)); ++y) {
    for (int x = static_cast<int>(left); x < static_cast<int>(std::ceil(right)); ++x) {
      const float d = _round_box(x + 0.5f, y + 0.5f, left, top, right, bottom, r);
      const float t = std::clamp((y + 0.5f - top) / (bottom - top), 0.0f, 1.0f);
      c.blend(x, y, _mix(top_c, bottom_c, t), 0.5f - d);
    }
  }
}

struct PanelLook {
  Rgba border, top, bottom, shine;
};

// A button-like panel: dark rim, shaded face, a soft light line under the top edge and a faint
// shadow line over the bottom edge.
void _panel(Canvas& c, int x, int y, int w, int h, float r, const PanelLook& look) {
  const float l = x, t = y, rt = x + w, b = y + h;
  _fill(c, l, t, rt, b, r, look.border, look.border);
  _fill(c, l + 1, t + 1, rt - 1, b - 1, r - 1, look.top, look.bottom);
  _fill(c, l + 2, t + 1, rt - 2, t + 2, 0.5f, look.shine, look.shine);
  _fill(c, l + 2, b - 2, rt - 2, b - 1, 0.5f, _hex(0x000000, 0.18f), _hex(0x000000, 0.18f));
}

void _knob(Canvas& c, int x, int y, const PanelLook& look, Rgba grip) {
  _panel(c, x, y, 32, 16, 7.5f, look);
  for (int i = -1; i <= 1; ++i) {
    const float gx = x + 16 + 4 * i;
    _fill(c, gx - 0.5f, y + 4.0f, gx + 0.5f, y + 12.0f, 0.5f, grip, grip);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: guistyle OUT.png\n");
    return 2;
  }
  Canvas c;
  const Rgba shine = _hex(0xFFFFFF, 0.16f);
  const PanelLook idle{_hex(0x1B1F27), _hex(0x4C5567), _hex(0x343B48), shine};
  const PanelLook idle_hover{_hex(0x1B1F27), _hex(0x5D687D), _hex(0x424B5C), shine};
  const PanelLook active{_hex(0x17365F), _hex(0x4F93E6), _hex(0x2E66B0), _hex(0xFFFFFF, 0.28f)};
  const PanelLook active_hover{_hex(0x1A3D6B), _hex(0x6CAAF4), _hex(0x3B7AC8),
                               _hex(0xFFFFFF, 0.32f)};

  _panel(c, 1, 1, 128, 24, 6, idle);            // button, switch off
  _panel(c, 1, 26, 128, 24, 6, active);         // button hovered, switch on
  _panel(c, 1, 139, 128, 24, 6, idle_hover);    // switch off, hovered
  _panel(c, 1, 164, 128, 24, 6, active_hover);  // switch on, hovered

  // Slider track: a recessed groove across the middle of its 196 x 16 area, darker at the top
  // where the rim casts its shadow, with a faint light edge below.
  _fill(c, 1, 55, 197, 64, 4.5f, _hex(0xFFFFFF, 0.10f), _hex(0xFFFFFF, 0.10f));
  _fill(c, 1, 54, 197, 63, 4.5f, _hex(0x14171D), _hex(0x14171D));
  _fill(c, 2, 55, 196, 62, 3.5f, _hex(0x1C2028), _hex(0x2E3440));
  for (int i = 0; i <= 4; ++i) {  // ticks at the knob centre for 0, 1/4, 1/2, 3/4 and 1
    const float tx = 1 + 16 + 41 * i;
    _fill(c, tx - 0.5f, 57.0f, tx + 0.5f, 60.0f, 0.5f, _hex(0x6B7588), _hex(0x6B7588));
  }

  const PanelLook knob{_hex(0x2A2F38), _hex(0xF0F2F6), _hex(0xB4BCC8), _hex(0xFFFFFF, 0.6f)};
  const PanelLook knob_hover{_hex(0x1D4E8F), _hex(0xF6FAFF), _hex(0x9FC4F2), _hex(0xFFFFFF, 0.7f)};
  _knob(c, 1, 68, knob, _hex(0x7F8898));
  _knob(c, 34, 68, knob_hover, _hex(0x3F74B6));

  const std::vector<unsigned char> bytes = c.bytes();
  if (!png_write_rgba(argv[1], kSize, kSize, bytes.data())) {
    std::fprintf(stderr, "guistyle: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
