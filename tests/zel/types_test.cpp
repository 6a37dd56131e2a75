// zel::Vector2, zel::RectF and zel::Color.
#include <gtest/gtest.h>

#include <cmath>

#include <quarn/utils.h>
#include <zel/zel.h>

using namespace quarn;

namespace {

::testing::AssertionResult Near(const zel::Vector2& v, float x, float y) {
  // The tolerance is absolute, per component and strict. A NaN component fails both comparisons,
  // so it is reported as a mismatch.
  if (std::fabs(v.x - x) < 1e-5f && std::fabs(v.y - y) < 1e-5f) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << v.x << ", " << v.y << "), expected (" << x << ", " << y << ")";
}

}  // namespace

// The static_asserts stop the build if a size differs, but equal sizes say nothing about member
// order, so the order is probed at run time through addresses.
TEST(FacadeTypes, SameLayoutsAsTheEngine) {
  static_assert(sizeof(zel::Vector2) == sizeof(quarn::Vector2), "Vector2 layout");
  static_assert(sizeof(zel::RectF) == sizeof(quarn::RectF), "RectF layout");
  static_assert(sizeof(zel::Color) == sizeof(quarn::Color), "Color layout");
  zel::RectF r(1, 2, 3, 4);
  // Pointer differences count in floats: top directly follows left, and bottom sits three places
  // after it, as in an array of four.
  EXPECT_EQ(&r.top - &r.left, 1);
  EXPECT_EQ(&r.bottom - &r.left, 3);
  zel::Vector2 v(5, 6);
  EXPECT_EQ(v.getPtr()[1], 6.0f);
  EXPECT_EQ(v.getConstPtr(), &v.x);
}

TEST(FacadeTypes, VectorArithmetic) {
  const zel::Vector2 a(5, 7), b(2, 3);
  struct Case {
    const char* what;
    zel::Vector2 got;
    float x, y;
  };
  // Both operands are const, so the operators must accept const vectors. (3, 4) has length 5,
  // which gives 3/5 = 0.6 and 4/5 = 0.8.
  const Case cases[] = {
      {"default", zel::Vector2(), 0, 0},
      {"a + b", a + b, 7, 10},
      {"a - b", a - b, 3, 4},
      {"a * 2", a * 2.0f, 10, 14},
      {"a / 2", a / 2.0f, 2.5f, 3.5f},
      {"-a", -a, -5, -7},
      {"(3, 4) normalized", zel::Vector2(3, 4).normalized(), 0.6f, 0.8f},
      {"(0, -2) normalized", zel::Vector2(0, -2).normalized(), 0, -1},
      {"zero normalized", zel::Vector2().normalized(), 0, 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(c.got, c.x, c.y)) << c.what;

  // One vector runs through all four steps, so each expected value builds on the last: (5, 7), (3,
  // 4), (5, 7), (10, 14), (2.5, 3.5). Comparing addresses shows that each operator returns the
  // object itself, not a copy.
  zel::Vector2 v = a;
  EXPECT_EQ(&(v -= b), &v);
  EXPECT_TRUE(Near(v, 3, 4));
  EXPECT_EQ(&(v += b), &v);
  EXPECT_TRUE(Near(v, 5, 7));
  EXPECT_EQ(&(v *= 2.0f), &v);
  EXPECT_TRUE(Near(v, 10, 14));
  EXPECT_EQ(&(v /= 4.0f), &v);
  EXPECT_TRUE(Near(v, 2.5f, 3.5f));

  EXPECT_EQ(zel::Vector2::dot(zel::Vector2(1, 2), zel::Vector2(3, 4)), 11.0f);
  EXPECT_EQ(zel::Vector2(3, 4).length(), 5.0f);
  EXPECT_EQ(zel::Vector2(3, 4).lengthSquared(), 25.0f);

  // The zero vector has no direction: normalizing leaves it as it is rather than NaN.
  zel::Vector2 zero;
  zero.normalize();
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
}

TEST(FacadeTypes, RectangleSizesAndCollisions) {
  // The arguments are edges, not a size: 23 - 1 and 47 - 25 both give 22.
  zel::RectF tile(1, 25, 23, 47);
  EXPECT_EQ(tile.width(), 22.0f);
  EXPECT_EQ(tile.height(), 22.0f);
  EXPECT_EQ(zel::RectF().width(), 0.0f);

  const zel::RectF r(0, 0, 10, 10);
  struct PointCase {
    float x, y;
    bool inside;
  };
  // Points on an edge count as inside, the right and bottom edges included.
  for (const PointCase& c : {PointCase{0, 0, true}, PointCase{10, 10, true}, PointCase{10, 0, true},
                             PointCase{10.001f, 5, false}}) {
    EXPECT_EQ(r.collidePoint(zel::Vector2(c.x, c.y)), c.inside) << c.x << ", " << c.y;
  }
  struct CircleCase {
    float x, y, radius;
    bool hit;
  };
  // Touching is enough. (5, 12.9) lies 2.9 below the bottom edge, so radius 2.5 misses and 3 hits;
  // (13, 14) is exactly 5 from the corner (10, 10). From the centre, a circle hits only once it
  // reaches the edges.
  for (const CircleCase& c :
       {CircleCase{5, 12.9f, 2.5f, false}, CircleCase{5, 12.9f, 3, true},
        CircleCase{13, 14, 5, true}, CircleCase{5, 5, 1, false}, CircleCase{5, 5, 5, true}}) {
    EXPECT_EQ(r.collideCircle(zel::Vector2(c.x, c.y), c.radius), c.hit)
        << c.x << ", " << c.y << " r " << c.radius;
  }
}

TEST(FacadeTypes, ColorPacking) {
  struct Case {
    float r, g, b, a;
    uint32_t packed;
  };
  // Alpha is the top byte, then blue, green and red. In the 0.25 case, 63.75 truncates to 0x3F.
  const Case cases[] = {
      {1, 1, 1, 1, 0xFFFFFFFFu},     {0, 0, 0, 1, 0xFF000000u},
      {0.5f, 0, 0, 1, 0xFF00007Fu},  // truncated: 127.5 becomes 127
      {-1, 2, 0, 0, 0x0000FF00u},    // clamped first
      {0, 0, 1, 0.25f, 0x3FFF0000u}, {1, 1, 1, 0, 0x00FFFFFFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zel::Color(c.r, c.g, c.b, c.a).value, c.packed)
        << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
  EXPECT_EQ(zel::Color().value, 0u);
  EXPECT_EQ(zel::Color::white.value, 0xFFFFFFFFu);
  EXPECT_EQ(zel::Color::black.value, 0xFF000000u);

  // Starting at -1, outside the channel range, exposes any output that toRgba leaves unwritten.
  float r = -1, g = -1, b = -1, a = -1;
  zel::Color::black.toRgba(r, g, b, a);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(a, 1.0f);
  zel::Color(0x80402010u).toRgba(r, g, b, a);
  EXPECT_FLOAT_EQ(r, 16.0f / 255.0f);
  EXPECT_FLOAT_EQ(g, 32.0f / 255.0f);
  EXPECT_FLOAT_EQ(b, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(a, 128.0f / 255.0f);
}

TEST(FacadeTypes, ColorConversionsAndBlend) {
  float h, s, v, a;
  zel::Color(0xFF00FFFFu).toHsva(h, s, v, a);  // yellow
  // Hue is a fraction of a full turn: yellow at 60 of 360 degrees is 1/6.
  EXPECT_NEAR(h, 1.0f / 6.0f, 1e-5f);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(zel::Color::hsv(2.0f / 3.0f, 1, 1, 1).value, 0xFFFF0000u);  // blue
  // With no saturation the hue has no effect, and full value gives white.
  EXPECT_EQ(zel::Color::hsv(0, 0, 1, 1).value, 0xFFFFFFFFu);

  const zel::Color clear(0, 0, 0, 0);
  // Factors outside 0 to 1 are held to the ends: -1 gives the first colour, 3 the second.
  EXPECT_EQ(zel::Color::lerp(clear, zel::Color::black, -1).value, 0u);
  EXPECT_EQ(zel::Color::lerp(clear, zel::Color::black, 0).value, 0u);
  EXPECT_EQ(zel::Color::lerp(clear, zel::Color::black, 1).value, 0xFF000000u);
  EXPECT_EQ(zel::Color::lerp(clear, zel::Color::black, 3).value, 0xFF000000u);
  uint32_t half = zel::Color::lerp(clear, zel::Color::black, 0.5f).value;
  EXPECT_EQ(half & 0x00FFFFFFu, 0u);
  // Halfway is 127.5, so the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(static_cast<int>(half >> 24), 127, 1);
}
