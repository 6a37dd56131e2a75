// The 128 x 128 sprite sheet "snake128.png".
//
// Layout (pixels of the sheet, left/top inclusive, right/bottom exclusive):
//   head       (0, 0)-(24, 24)    faces left, neck on the right edge
//   body       (24, 0)-(48, 24)   straight, running left to right
//   tail       (48, 0)-(72, 24)   joins on the left edge, tip towards the right
//   bend       (72, 0)-(96, 24)   joins the left and the bottom edge
//   food       (96, 0)-(120, 24)  an apple
//   background (0, 24)-(24, 48)   the game uses the inner 22 x 22, stretched over the window
//   title      (0, 54)-(128, 96)  "zarnel"
// Everything else stays fully transparent.
//
// Every snake piece is described in body coordinates: s runs along the body's centre line
// (0 to 24 across one cell) and v across it (0 on the centre line, +-7 at the flanks). All
// pattern and shading terms are symmetric in v and under s -> 24 - s, and every piece maps its
// joining edge to s = 0 (or 24) with unit scale over its outermost two pixels. So at any cell
// edge where two pieces meet, in any of the quarter turns the game uses, both sides show the
// same profile: the same width, the same colours, the pattern continuing across the seam.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "gen_assets.h"
#include "gfx_utils/png_write.h"

using namespace quarn;

namespace gen {

namespace {

constexpr int kSheet = 128;
constexpr int kCell = 24;
constexpr int kSuper = 4;           // supersamples per pixel side for smooth edges
constexpr double kHalfWidth = 7.0;  // half the body's width in pixels
constexpr int kTitleTop = 54;
constexpr int kTitleHeight = 42;

struct Col {
  double r, g, b;
};

// Premultiplied colour with coverage.
struct Px {
  double r = 0, g = 0, b = 0, a = 0;
};

Col rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
Col mixc(Col a, Col b, double t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }
Col scalec(Col a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Px opaque(Col c) { return {c.r, c.g, c.b, 1.0}; }
Px with_alpha(Col c, double a) { return {c.r * a, c.g * a, c.b * a, a}; }
// Porter-Duff "over" for premultiplied values.
Px over(Px top, Px under) {
  double k = 1.0 - top.a;
  return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

// Palette.
const Col kBodyEdge = rgb(30, 84, 38);
const Col kBodyMid = rgb(82, 164, 62);
const Col kBodyTop = rgb(164, 222, 104);
const Col kOutline = rgb(14, 40, 20);
const Col kMarkDark = rgb(38, 92, 42);
const Col kMarkRim = rgb(222, 226, 120);
const Col kSpot = rgb(236, 236, 150);

using Shader = std::function<Px(double, double)>;

class Sheet {
 public:
  Sheet() : px_(kSheet * kSheet) {}

  // Fills the w x h area at (ox, oy); the shader sees coordinates local to the area.
  void render(int ox, int oy, int w, int h, const Shader& shade) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        Px sum;
        for (int sy = 0; sy < kSuper; ++sy) {
          for (int sx = 0; sx < kSuper; ++sx) {
            Px p = shade(i + (sx + 0.5) / kSuper, j + (sy + 0.5) / kSuper);
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            sum.a += p.a;
          }
        }
        constexpr double n = kSuper * kSuper;
        at(ox + i, oy + j) = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
      }
    }
  }

  Px& at(int x, int y) { return px_[y * kSheet + x]; }

  // Converts to 8-bit straight alpha. Fully transparent pixels inside each listed area take
  // the colour of their visible neighbours, so linear filtering at a sprite's outline blends
  // towards the sprite's own colours instead of towards black.
  std::vector<unsigned char> to_rgba8(const std::vector<std::vector<int>>& areas) const {
    std::vector<unsigned char> out(kSheet * kSheet * 4, 0);
    std::vector<Col> colour(kSheet * kSheet, Col{0, 0, 0});
    std::vector<bool> known(kSheet * kSheet, false);
    for (int k = 0; k < kSheet * kSheet; ++k) {
      const Px& p = px_[k];
      if (_alpha8(p.a) > 0) {
        colour[k] = {p.r / p.a, p.g / p.a, p.b / p.a};
        known[k] = true;
      }
    }
    for (const auto& a : areas) _bleed(colour, known, a[0], a[1], a[2], a[3]);
    for (int k = 0; k < kSheet * kSheet; ++k) {
      out[k * 4 + 0] = _to8(colour[k].r);
      out[k * 4 + 1] = _to8(colour[k].g);
      out[k * 4 + 2] = _to8(colour[k].b);
      out[k * 4 + 3] = static_cast<unsigned char>(_alpha8(px_[k].a));
    }
    return out;
  }

 private:
  static int _alpha8(double a) { return static_cast<int>(std::floor(clamp01(a) * 255.0 + 0.5)); }
  static unsigned char _to8(double v) {
    return static_cast<unsigned char>(std::floor(clamp01(v) * 255.0 + 0.5));
  }

  static void _bleed(std::vector<Col>& colour, std::vector<bool>& known, int x0, int y0, int w,
                     int h) {
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<bool> next = known;
      std::vector<Col> next_colour = colour;
      for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
          if (known[y * kSheet + x]) continue;
          Col sum{0, 0, 0};
          int count = 0;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              int nx = x + dx, ny = y + dy;
              if (nx < x0 || ny < y0 || nx >= x0 + w || ny >= y0 + h) continue;
              if (!known[ny * kSheet + nx]) continue;
              const Col& c = colour[ny * kSheet + nx];
              sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
              ++count;
            }
          }
          if (count > 0) {
            next_colour[y * kSheet + x] = scalec(sum, 1.0 / count);
            next[y * kSheet + x] = true;
          }
        }
      }
      known.swap(next);
      colour.swap(next_colour);
    }
  }

  std::vector<Px> px_;
};

// Polynomial smooth minimum: exactly min(a, b) wherever |a - b| >= k.
double smin(double a, double b, double k) {
  if (std::fabs(a - b) >= k) return std::fmin(a, b);
  double h = clamp01(0.5 + 0.5 * (b - a) / k);
  return mix(b, a, h) - k * h * (1.0 - h);
}

// Approximate signed distance to an axis-aligned ellipse.
double ellipse_sdf(double x, double y, double rx, double ry) {
  double k0 = std::sqrt((x / rx) * (x / rx) + (y / ry) * (y / ry));
  double k1 = std::sqrt((x / (rx * rx)) * (x / (rx * rx)) + (y / (ry * ry)) * (y / (ry * ry)));
  if (k1 == 0.0) return -std::min(rx, ry);
  return k0 * (k0 - 1.0) / k1;
}

double coverage(double sdf) { return clamp01(0.5 - sdf * kSuper); }

// Distance from (s, v) to the nearest scale centre of a staggered lattice: rows every 3.5
// pixels across the body, centres every 6 pixels along it, odd rows shifted by 3. The lattice
// is symmetric in v and under s -> -s and s -> 24 - s.
double scale_distance(double s, double v) {
  double best = 1e9;
  double row0 = std::floor(v / 3.5);
  for (int dr = 0; dr <= 1; ++dr) {
    double row = row0 + dr;
    double rv = row * 3.5;
    double shift = (std::fmod(std::fabs(row), 2.0) == 1.0) ? 3.0 : 0.0;
    double i = std::floor((s - shift) / 6.0 + 0.5);
    for (int di = -1; di <= 1; ++di) {
      double cs = (i + di) * 6.0 + shift;
      double d = std::sqrt((s - cs) * (s - cs) + (v - rv) * (v - rv));
      if (d < best) best = d;
    }
  }
  return best;
}

// The body's colour at one point. s: position along the body; v: offset across it, already
// scaled to the full half-width; vn: |offset| / local half-width (0 centre, 1 flank); depth:
// distance to the outline in pixels. marks: whether the back's diamond pattern is painted.
Col body_colour(double s, double v, double vn, double depth, bool marks) {
  double lit = std::sqrt(clamp01(1.0 - vn * vn));
  Col c = mixc(kBodyEdge, kBodyMid, smooth(0.0, 0.55, lit));
  c = mixc(c, kBodyTop, 0.75 * smooth(0.55, 1.0, lit));

  // Scales: a faint darkening along the gaps between them.
  double sd = scale_distance(s, v);
  c = scalec(c, 1.0 - 0.13 * smooth(1.7, 3.1, sd));

  double shade = 0.55 + 0.45 * lit;
  if (marks) {
    // A diamond on the back in the middle of each cell, with a pale rim.
    double dd = std::fabs(s - 12.0) / 5.6 + std::fabs(v) / 4.4;
    if (dd < 1.0) {
      c = scalec(kMarkDark, 0.8 + 0.3 * lit);
    } else if (dd < 1.28) {
      c = mixc(c, scalec(kMarkRim, shade), 0.85);
    }
  }
  // Pale spots straddling each cell edge, half in each cell.
  double se = std::fmin(s, 24.0 - s);
  double spot = std::sqrt(se * se + (std::fabs(v) - 4.4) * (std::fabs(v) - 4.4));
  if (spot < 1.5) c = scalec(kSpot, shade);

  // A dark rim along the outline keeps the snake readable over any background.
  if (depth < 1.25) c = mixc(c, kOutline, 0.75 * (1.0 - depth / 1.25));
  return c;
}

Px straight_piece(double x, double y) {
  double v = y - 12.0;
  if (std::fabs(v) > kHalfWidth) return {};
  return opaque(body_colour(x, v, std::fabs(v) / kHalfWidth, kHalfWidth - std::fabs(v), true));
}

Px bend_piece(double x, double y) {
  // Short straight stubs at both joining edges, a quarter circle around (2, 22) between them.
  constexpr double kStub = 2.0, kRadius = 10.0;
  double s, v;
  if (x < kStub) {
    s = x;
    v = y - 12.0;
  } else if (y > 24.0 - kStub) {
    s = y;
    v = 12.0 - x;
  } else {
    double dx = x - kStub, dy = y - (24.0 - kStub);
    double r = std::sqrt(dx * dx + dy * dy);
    double theta = det_atan2(dx, -dy);  // 0 towards the top edge, pi/2 towards the right
    s = kStub + theta / (kPi / 2.0) * (24.0 - 2.0 * kStub);
    v = kRadius - r;
  }
  if (std::fabs(v) > kHalfWidth) return {};
  return opaque(body_colour(s, v, std::fabs(v) / kHalfWidth, kHalfWidth - std::fabs(v), true));
}

Px tail_piece(double x, double y) {
  double s = x;
  double v = y - 12.0;
  double u = clamp01((s - 2.0) / 20.0);
  double w = kHalfWidth * (1.0 - u * u) * (1.0 - 0.5 * u * u);
  if (w <= 0.0 || std::fabs(v) > w) return {};
  return opaque(body_colour(s, v * kHalfWidth / w, std::fabs(v) / w, w - std::fabs(v), true));
}

Px head_piece(double x, double y) {
  double v = y - 12.0;
  // The neck (the body's band, from x = 14 to the right edge) merged smoothly into the skull.
  double band = std::fmax(std::fabs(v) - kHalfWidth, 14.0 - x);
  double skull = ellipse_sdf(x - 10.6, v, 9.6, 9.4);
  double d = smin(band, skull, 3.0);
  if (d > 0.0) return {};
  double depth = -d;
  // Written so that on the neck (depth = 7 - |v|) it is bit for bit |v| / 7, as in the body.
  double vn = (kHalfWidth - std::fmin(depth, kHalfWidth)) / kHalfWidth;
  double s = 24.0 - x;
  Col c = body_colour(s, v, vn, depth, false);
  double lit = std::sqrt(clamp01(1.0 - vn * vn));

  // A dark crown marking with a pale rim on the back of the head.
  double crown = ellipse_sdf(x - 14.2, v, 4.2, 2.8);
  if (crown < 0.0) {
    c = scalec(kMarkDark, 0.8 + 0.3 * lit);
  } else if (crown < 0.9) {
    c = mixc(c, kMarkRim, 0.85);
  }
  // Nostrils near the snout.
  for (double side : {-1.0, 1.0}) {
    double nx = x - 2.9, ny = v - side * 2.0;
    if (nx * nx + ny * ny < 0.36) c = kOutline;
  }
  // Eyes: dark lid ring, golden iris, slit pupil looking forward, a glint.
  for (double side : {-1.0, 1.0}) {
    double ex = x - 7.0, ey = v - side * 4.5;
    double r = std::sqrt(ex * ex + ey * ey);
    if (r < 2.45) {
      if (r > 1.9) {
        c = kOutline;
      } else {
        c = mixc(rgb(250, 214, 70), rgb(200, 130, 20), clamp01((ey * side + 2.0) / 4.0));
        double px = (ex + 0.35) / 0.62, py = ey / 1.75;
        if (px * px + py * py < 1.0) c = rgb(12, 12, 10);
        double gx = ex + 0.7, gy = ey + 0.75;
        if (gx * gx + gy * gy < 0.3) c = rgb(255, 255, 245);
      }
    }
  }
  return opaque(c);
}

Px food_piece(double x, double y) {
  Px out;
  // Soft shadow under the apple.
  double sh = ellipse_sdf(x - 12.8, y - 20.6, 7.5, 2.2);
  out = over(with_alpha(rgb(0, 0, 0), 0.35 * clamp01(-sh / 1.5)), out);

  // The apple: two overlapping discs for the notch at the top, lit from the top left.
  double d = smin(ellipse_sdf(x - 9.4, y - 13.6, 6.9, 6.9),
                  ellipse_sdf(x - 14.6, y - 13.6, 6.9, 6.9), 1.2);
  double cov = coverage(d);
  if (cov > 0.0) {
    double nx = (x - 12.0) / 8.4, ny = (y - 13.4) / 8.0;
    double nz = std::sqrt(clamp01(1.0 - nx * nx - ny * ny));
    double diffuse = clamp01(-0.45 * nx - 0.55 * ny + 0.70 * nz);
    Col c = mixc(rgb(92, 8, 18), rgb(226, 40, 36), diffuse);
    c = mixc(c, rgb(255, 120, 70), 0.35 * smooth(0.75, 1.0, diffuse));
    double hx = (x - 8.4) / 2.1, hy = (y - 10.2) / 1.4;
    double specular = 1.0 - (hx * hx + hy * hy);
    if (specular > 0.0) c = mixc(c, rgb(255, 240, 230), 0.85 * smooth(0.0, 0.6, specular));
    c = mixc(c, rgb(60, 4, 10), 0.6 * clamp01(1.0 + d / 1.0));  // darker rim
    out = over(with_alpha(c, cov), out);
  }
  // Stem.
  {
    double t = clamp01((7.6 - y) / 4.2);
    double cx = 12.2 + 1.3 * t;
    double sd = std::fabs(x - cx) - 0.75;
    if (y > 3.2 && y < 8.2) out = over(with_alpha(rgb(96, 62, 30), coverage(sd)), out);
  }
  // Leaf, tilted up to the right.
  {
    double lx = x - 16.0, ly = y - 5.0;
    double ca = 0.8660254037844386, sa = -0.5;
    double rx = lx * ca + ly * sa, ry = -lx * sa + ly * ca;
    double ld = ellipse_sdf(rx, ry, 3.4, 1.6);
    if (ld < 0.5) {
      Col lc = mixc(rgb(120, 200, 70), rgb(48, 120, 40), clamp01((ry + 1.6) / 3.2));
      if (std::fabs(ry) < 0.25 && std::fabs(rx) < 2.8) lc = rgb(40, 100, 34);  // the vein
      out = over(with_alpha(lc, coverage(ld)), out);
    }
  }
  return out;
}

void background_tile(Sheet& sheet) {
  // A dark blue-green ground, lighter in the middle; faint texel noise becomes soft clouds when
  // the game stretches the tile over the whole window.
  Noise noise(0x5eed7a1eu);
  const Col centre = rgb(40, 66, 76), edge = rgb(16, 30, 40);
  for (int j = 0; j < kCell; ++j) {
    for (int i = 0; i < kCell; ++i) {
      double dx = (i + 0.5 - 12.0) / 11.0, dy = (j + 0.5 - 12.0) / 11.0;
      double rr = dx * dx + dy * dy;
      Col c = mixc(centre, edge, smooth(0.05, 1.9, rr));
      c = scalec(c, 1.0 + 0.06 * noise.signed_unit());
      sheet.at(i, kCell + j) = opaque(c);
    }
  }
}

bool title(Sheet& sheet, const std::string& font_path) {
  FILE* f = std::fopen(font_path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "gen_assets: cannot open font %s\n", font_path.c_str());
    return false;
  }
  std::vector<unsigned char> ttf;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) ttf.insert(ttf.end(), buf, buf + n);
  std::fclose(f);
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::fprintf(stderr, "gen_assets: cannot read font %s\n", font_path.c_str());
    return false;
  }

  const char* text = "zarnel";
  // Ink box of the text in font units.
  double pen = 0, ink_x0 = 1e9, ink_x1 = -1e9, ink_y0 = 1e9, ink_y1 = -1e9;
  for (const char* c = text; *c; ++c) {
    int x0, y0, x1, y1, adv, lsb;
    stbtt_GetCodepointBox(&font, *c, &x0, &y0, &x1, &y1);
    stbtt_GetCodepointHMetrics(&font, *c, &adv, &lsb);
    ink_x0 = std::fmin(ink_x0, pen + x0);
    ink_x1 = std::fmax(ink_x1, pen + x1);
    ink_y0 = std::fmin(ink_y0, -y1);
    ink_y1 = std::fmax(ink_y1, -y0);
    pen += adv;
    if (c[1]) pen += stbtt_GetCodepointKernAdvance(&font, c[0], c[1]);
  }
  // Fit the ink into 108 x 29 pixels, leaving room for outline and shadow.
  double scale = std::fmin(108.0 / (ink_x1 - ink_x0), 29.0 / (ink_y1 - ink_y0));

  // Glyph coverage at four times the final resolution.
  constexpr int kOver = 4;
  constexpr int W = kSheet * kOver, H = kTitleHeight * kOver;
  std::vector<double> fill(W * H, 0.0);
  double hs = scale * kOver;
  double left = (kSheet - (ink_x1 - ink_x0) * scale) / 2.0 - 1.0;
  double top = (kTitleHeight - (ink_y1 - ink_y0) * scale) / 2.0 - 1.0;
  double origin_x = (left - ink_x0 * scale) * kOver;
  double baseline = (top - ink_y0 * scale) * kOver;
  pen = 0;
  for (const char* c = text; *c; ++c) {
    double gx = origin_x + pen * hs;
    double ix = std::floor(gx), iy = std::floor(baseline);
    float shift_x = static_cast<float>(gx - ix), shift_y = static_cast<float>(baseline - iy);
    int bx0, by0, bx1, by1;
    stbtt_GetCodepointBitmapBoxSubpixel(&font, *c, static_cast<float>(hs), static_cast<float>(hs),
                                        shift_x, shift_y, &bx0, &by0, &bx1, &by1);
    int bw = bx1 - bx0, bh = by1 - by0;
    if (bw > 0 && bh > 0) {
      std::vector<unsigned char> glyph(bw * bh);
      stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), bw, bh, bw, static_cast<float>(hs),
                                        static_cast<float>(hs), shift_x, shift_y, *c);
      for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
          int tx = static_cast<int>(ix) + bx0 + x, ty = static_cast<int>(iy) + by0 + y;
          if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
          fill[ty * W + tx] = std::fmax(fill[ty * W + tx], glyph[y * bw + x] / 255.0);
        }
      }
    }
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&font, *c, &adv, &lsb);
    pen += adv;
    if (c[1]) pen += stbtt_GetCodepointKernAdvance(&font, c[0], c[1]);
  }

  // Outline: the glyphs grown by 2 pixels (a disc, with a soft edge).
  constexpr int kGrow = 2 * kOver;
  std::vector<double> outline(W * H, 0.0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      double best = 0.0;
      for (int dy = -kGrow - 1; dy <= kGrow + 1; ++dy) {
        int sy = y + dy;
        if (sy < 0 || sy >= H) continue;
        for (int dx = -kGrow - 1; dx <= kGrow + 1; ++dx) {
          int sx = x + dx;
          if (sx < 0 || sx >= W) continue;
          double cov = fill[sy * W + sx];
          if (cov <= best) continue;
          double wgt = clamp01(kGrow + 1.0 - std::sqrt(static_cast<double>(dx * dx + dy * dy)));
          best = std::fmax(best, cov * wgt);
        }
      }
      outline[y * W + x] = best;
    }
  }

  // Down to the final resolution by averaging each 4 x 4 block.
  auto reduce = [&](const std::vector<double>& hi) {
    std::vector<double> lo(kSheet * kTitleHeight, 0.0);
    for (int y = 0; y < kTitleHeight; ++y)
      for (int x = 0; x < kSheet; ++x) {
        double sum = 0;
        for (int sy = 0; sy < kOver; ++sy)
          for (int sx = 0; sx < kOver; ++sx) sum += hi[(y * kOver + sy) * W + x * kOver + sx];
        lo[y * kSheet + x] = sum / (kOver * kOver);
      }
    return lo;
  };
  std::vector<double> f1 = reduce(fill), o1 = reduce(outline);

  // Drop shadow: the outline shape moved down and right by 2 pixels and blurred.
  std::vector<double> shadow(kSheet * kTitleHeight, 0.0);
  const double kernel[5] = {1, 4, 6, 4, 1};
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kSheet; ++x) {
      double sum = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          int sx = x - 2 + dx, sy = y - 2 + dy;
          if (sx < 0 || sy < 0 || sx >= kSheet || sy >= kTitleHeight) continue;
          sum += o1[sy * kSheet + sx] * kernel[dx + 2] * kernel[dy + 2];
        }
      shadow[y * kSheet + x] = sum / 256.0;
    }

  double ink_top = top, ink_bottom = top + (ink_y1 - ink_y0) * scale;
  for (int y = 0; y < kTitleHeight; ++y) {
    double g = clamp01((y + 0.5 - ink_top) / (ink_bottom - ink_top));
    Col face = g < 0.45 ? mixc(rgb(250, 252, 182), rgb(178, 230, 92), g / 0.45)
                        : mixc(rgb(178, 230, 92), rgb(62, 150, 54), (g - 0.45) / 0.55);
    for (int x = 0; x < kSheet; ++x) {
      int k = y * kSheet + x;
      Px p = with_alpha(rgb(0, 0, 0), 0.6 * shadow[k]);
      p = over(with_alpha(rgb(16, 40, 22), o1[k]), p);
      p = over(with_alpha(face, f1[k]), p);
      sheet.at(x, kTitleTop + y) = p;
    }
  }
  return true;
}

}  // namespace

bool write_sprite_sheet(const std::string& path, const std::string& font_path) {
  Sheet sheet;
  sheet.render(0, 0, kCell, kCell, head_piece);
  sheet.render(24, 0, kCell, kCell, straight_piece);
  sheet.render(48, 0, kCell, kCell, tail_piece);
  sheet.render(72, 0, kCell, kCell, bend_piece);
  sheet.render(96, 0, kCell, kCell, food_piece);
  background_tile(sheet);
  if (!title(sheet, font_path)) return false;

  std::vector<unsigned char> rgba = sheet.to_rgba8({{0, 0, 24, 24},
                                                    {24, 0, 24, 24},
                                                    {48, 0, 24, 24},
                                                    {72, 0, 24, 24},
                                                    {96, 0, 24, 24},
                                                    {0, kTitleTop, kSheet, kTitleHeight}});
  if (!png_write_rgba(path, kSheet, kSheet, rgba.data())) {
    std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace gen
