// The desktop icons zarnel-32.png, zarnel-64.png and zarnel-128.png, made from the sprite sheet:
// on the stretched background tile a snake comes along the top row, turns and has the apple in
// front of its head, in a 4 x 4 grid of 24-pixel cells. The grid is resampled to each size by
// area averaging and given rounded corners. Only basic arithmetic, so the bytes are the same on
// every machine.
#include <quarn/system_sdl.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gen_assets.h"
#include "gfx_utils/png_write.h"

using namespace quarn;

namespace gen {

namespace {

constexpr int kCell = 24;
constexpr int kGrid = 4 * kCell;

// Premultiplied RGBA in [0, 1].
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int w = 0, h = 0;
  std::vector<Rgba> px;
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  const Rgba& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// For each output index i of `out` samples over `in` input samples: the input samples it
// covers and with what share of its width.
struct Span {
  int first;
  std::vector<double> weights;
};

std::vector<Span> area_spans(int in, int out) {
  std::vector<Span> spans(out);
  const double step = static_cast<double>(in) / out;
  for (int i = 0; i < out; ++i) {
    const double lo = i * step, hi = (i + 1) * step;
    int j = static_cast<int>(std::floor(lo));
    spans[i].first = j;
    for (; j < in && j < hi; ++j) {
      const double a = lo > j ? lo : j;
      const double b = hi < j + 1 ? hi : j + 1;
      spans[i].weights.push_back((b - a) / step);
    }
  }
  return spans;
}

Image resample(const Image& src, int sx, int sy, int sw, int sh, int w, int h) {
  const std::vector<Span> xs = area_spans(sw, w), ys = area_spans(sh, h);
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba sum;
      for (size_t j = 0; j < ys[y].weights.size(); ++j) {
        for (size_t i = 0; i < xs[x].weights.size(); ++i) {
          const double wgt = ys[y].weights[j] * xs[x].weights[i];
          const Rgba& p = src.at(sx + xs[x].first + static_cast<int>(i),
                                 sy + ys[y].first + static_cast<int>(j));
          sum.r += wgt * p.r;
          sum.g += wgt * p.g;
          sum.b += wgt * p.b;
          sum.a += wgt * p.a;
        }
      }
      out.at(x, y) = sum;
    }
  }
  return out;
}

// Draws the 24 x 24 cell of the sheet at (cx, cy) into the grid cell (gx, gy), turned a quarter
// clockwise `quarters` times, over what is there.
void place(Image& grid, const Image& sheet, int cx, int cy, int gx, int gy, int quarters) {
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      int u = x, v = y;  // source pixel shown at (x, y)
      for (int q = 0; q < quarters; ++q) {
        const int t = u;
        u = v;
        v = kCell - 1 - t;
      }
      const Rgba& s = sheet.at(cx + u, cy + v);
      Rgba& d = grid.at(gx * kCell + x, gy * kCell + y);
      d.r = s.r + (1 - s.a) * d.r;
      d.g = s.g + (1 - s.a) * d.g;
      d.b = s.b + (1 - s.a) * d.b;
      d.a = s.a + (1 - s.a) * d.a;
    }
  }
}

// Share of the pixel (x, y) inside a square of side n with corners rounded by radius r, from
// 8 x 8 samples.
double rounded_cover(int x, int y, int n, double r) {
  int inside = 0;
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      const double px = x + (i + 0.5) / 8, py = y + (j + 0.5) / 8;
      const double cx = px < r ? r : (px > n - r ? n - r : px);
      const double cy = py < r ? r : (py > n - r ? n - r : py);
      const double dx = px - cx, dy = py - cy;
      if (dx * dx + dy * dy <= r * r) ++inside;
    }
  }
  return inside / 64.0;
}

unsigned char to_byte(double v) {
  const double c = clamp01(v) * 255.0 + 0.5;
  return static_cast<unsigned char>(std::floor(c));
}

}  // namespace

bool write_icons(const std::string& sheet_path, const std::string& dir) {
  // The sheet is decoded as the game decodes it, by the engine's image reader.
  std::ifstream in(sheet_path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  uint8_t* data = tex_decode(file.data(), file.size(), &w, &h, nullptr);
  if (!data || w < 128 || h < 128) {
    std::fprintf(stderr, "gen_assets: cannot read the sprite sheet %s\n", sheet_path.c_str());
    tex_decode_free(data);
    return false;
  }
  Image sheet(w, h);
  for (int i = 0; i < w * h; ++i) {
    const double a = data[i * 4 + 3] / 255.0;
    sheet.px[i] = {a * data[i * 4] / 255.0, a * data[i * 4 + 1] / 255.0,
                   a * data[i * 4 + 2] / 255.0, a};
  }
  tex_decode_free(data);

  // The background tile's inner 22 x 22 stretched over the grid, as the game stretches it over
  // the window; then food, head, body and bend along the second row, body and tail downwards.
  Image grid = resample(sheet, 1, 25, 22, 22, kGrid, kGrid);
  place(grid, sheet, 96, 0, 0, 1, 0);  // food
  place(grid, sheet, 0, 0, 1, 1, 0);   // head, facing the food
  place(grid, sheet, 24, 0, 2, 1, 0);  // body
  place(grid, sheet, 72, 0, 3, 1, 0);  // bend from the left down
  place(grid, sheet, 24, 0, 3, 2, 1);  // body, upright
  place(grid, sheet, 48, 0, 3, 3, 1);  // tail, tip down

  for (int n : {32, 64, 128}) {
    const Image icon = resample(grid, 0, 0, kGrid, kGrid, n, n);
    std::vector<unsigned char> rgba(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const Rgba& p = icon.at(x, y);
        const double cover = rounded_cover(x, y, n, n * 0.15);
        const double a = p.a * cover;
        unsigned char* o = &rgba[(static_cast<size_t>(y) * n + x) * 4];
        o[0] = p.a > 0 ? to_byte(p.r / p.a) : 0;
        o[1] = p.a > 0 ? to_byte(p.g / p.a) : 0;
        o[2] = p.a > 0 ? to_byte(p.b / p.a) : 0;
        o[3] = to_byte(a);
        if (o[3] == 0) o[0] = o[1] = o[2] = 0;
      }
    }
    const std::string path = dir + "zarnel-" + std::to_string(n) + ".png";
    if (!png_write_rgba(path, n, n, rgba.data())) {
      std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace gen
