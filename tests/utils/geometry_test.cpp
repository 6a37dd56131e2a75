/*
 * Checks the scalar, vector, rectangle and segment helpers against results worked out by hand. The
 * tests are independent and share only two constants. Exact comparison is used where the
 * arithmetic is exact, and a tolerance where rounding enters. Much of the tables is given to
 * edges: touching shapes, points past an end, reversed bounds, NaN and zero length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <quarn/utils.h>

using namespace quarn;

namespace {

constexpr float kPi = 3.14159265f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// The lower bound wins when the bounds are reversed: (10, 0, 5) gives 10. NaN also gives the lower
// bound, so it does not pass through.
TEST(Scalar, Clamp) {
  struct Case {
    float min, max, val, expected;
  } cases[] = {
      {0, 10, 15, 10}, {0, 10, -5, 0}, {0, 10, 7, 7},   {0, 10, 0, 0},    {0, 10, 10, 10},
      {10, 0, 5, 10},  {5, 1, 3, 5},   {0, 1, kNaN, 0}, {-2, -1, -3, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clamp(c.min, c.max, c.val), c.expected) << c.min << " " << c.max << " " << c.val;
  }
}

TEST(Scalar, LerpSmoothstepNormalize) {
  EXPECT_FLOAT_EQ(lerp(0, 10, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(smoothstep(0, 10, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(lerp(2, 4, 0.25f), 2.5f);
  // The weight is t * t * (3 - 2t) = 0.0625 * 2.5 = 0.15625, and 2 + 2 * 0.15625 = 2.3125.
  EXPECT_FLOAT_EQ(smoothstep(2, 4, 0.25f), 2.3125f);
  // t is not clamped.
  EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 15.0f);
  EXPECT_FLOAT_EQ(smoothstep(0, 1, 2.0f), -4.0f);
  EXPECT_FLOAT_EQ(normalize(5, 0, 10), 0.5f);
  EXPECT_FLOAT_EQ(normalize(3, 2, 4), 0.5f);
  // The value comes first, then the range: (0 - 2) / (4 - 2) = -1, so results outside 0 to 1 are
  // kept.
  EXPECT_FLOAT_EQ(normalize(0, 2, 4), -1.0f);
}

// The pairs place the tolerance between about 1e-6 and 2e-5. Both orders are tried, since a
// difference without its absolute value would accept any smaller first argument.
TEST(Scalar, FeqlUsesAStrictTolerance) {
  EXPECT_TRUE(feql(1.0f, 1.000001f));
  EXPECT_TRUE(feql(-3.0f, -3.0f));
  EXPECT_FALSE(feql(1.0f, 1.00002f));
  EXPECT_FALSE(feql(1.0f, 1.5f));
  EXPECT_FALSE(feql(1.00002f, 1.0f));
}

TEST(Vector, Arithmetic) {
  Vector2 a = vec2(1, 2), b = vec2(3, -4);
  Vector2 sum = vec2_add(a, b), diff = vec2_sub(a, b), scaled = vec2_scale(a, -2);
  EXPECT_EQ(sum.x, 4.0f);
  EXPECT_EQ(sum.y, -2.0f);
  EXPECT_EQ(diff.x, -2.0f);
  EXPECT_EQ(diff.y, 6.0f);
  EXPECT_EQ(scaled.x, -2.0f);
  EXPECT_EQ(scaled.y, -4.0f);
  EXPECT_EQ(vec2_dot(a, b), -5.0f);
  EXPECT_EQ(vec2_length_sq(b), 25.0f);
  EXPECT_EQ(vec2_length(b), 5.0f);
  Vector2 n = vec2_normalize(vec2(3, 4));
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.y, 0.8f);
  // A zero vector has no direction, and the division by its length gives NaN in both parts.
  // Callers that may hold one must check first.
  Vector2 zero = vec2_normalize(vec2(0, 0));
  EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y));
}

// Rotation turns +x towards +y, while vec2_dir grows from +y towards +x. So rotating (1, 0) by
// pi/2 takes its direction from pi/2 down to 0.
TEST(Vector, RotationAndDirectionMeasureFromPlusY) {
  Vector2 r = vec2_rotate(vec2(1, 0), kPi / 2);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
  r = vec2_rotate(vec2(2, 1), kPi);
  EXPECT_NEAR(r.x, -2.0f, 1e-6f);
  EXPECT_NEAR(r.y, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(vec2_dir(vec2(1, 0)), kPi / 2);
  EXPECT_FLOAT_EQ(vec2_dir(vec2(0, 1)), 0.0f);
  EXPECT_FLOAT_EQ(vec2_dir(vec2(0, -1)), kPi);
  EXPECT_FLOAT_EQ(vec2_dir(vec2(-1, 0)), -kPi / 2);
  // The angle is the direction of the first vector minus that of the second: pi/2 - 0 here, and
  // -pi/2 - pi in the next check.
  EXPECT_FLOAT_EQ(vec2_angle(vec2(1, 0), vec2(0, 1)), kPi / 2);
  // Not wrapped into (-pi, pi].
  EXPECT_FLOAT_EQ(vec2_angle(vec2(-1, 0), vec2(0, -1)), -kPi / 2 - kPi);
}

TEST(Rect, ConstructorsAndSize) {
  RectF z = rectf_null();
  EXPECT_TRUE(z.left == 0 && z.top == 0 && z.right == 0 && z.bottom == 0);
  // The arguments are left, top, right and bottom, not a size: the width is 4 - 1 = 3 and the
  // height 8 - 2 = 6.
  RectF r = rectf(1, 2, 4, 8);
  EXPECT_TRUE(r.left == 1 && r.top == 2 && r.right == 4 && r.bottom == 8);
  EXPECT_EQ(rectf_width(&r), 3.0f);
  EXPECT_EQ(rectf_height(&r), 6.0f);
}

// A NaN coordinate fails every comparison, so it must count as outside; a check written as "reject
// if beyond an edge" would let it in.
TEST(Rect, ContainsPointWithInclusiveEdges) {
  RectF r = rectf(0, 0, 10, 10);
  struct Case {
    Vector2 p;
    bool inside;
  } cases[] = {
      {{0, 0}, true},        {{10, 10}, true},      {{10, 0}, true},    {{5, 5}, true},
      {{10.001f, 5}, false}, {{5, -0.001f}, false}, {{kNaN, 5}, false}, {{5, kNaN}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rectf_contains_point(&r, &c.p), c.inside) << c.p.x << "," << c.p.y;
  }
}

// A circle wholly inside misses unless it reaches an edge, and touching counts as a hit. From (-3,
// -4) the nearest point is the corner (0, 0), at distance 5, so radius 5 hits and 4.9 does not.
TEST(Rect, CircleCollisionMeasuresToOutlineAndCorners) {
  RectF r = rectf(0, 0, 10, 10);
  struct Case {
    Vector2 c;
    float radius;
    bool hit;
  } cases[] = {
      {{5, 12.9f}, 2.5f, false},                          // 2.9 from the bottom edge
      {{5, 12.9f}, 3.0f, true},  {{13, 14}, 5.0f, true},  // corner (10, 10) at distance 5
      {{13, 14}, 4.9f, false},   {{5, 5}, 1.0f, false},   // inside, reaching no edge
      {{5, 5}, 5.0f, true},      {{-2, 5}, 2.0f, true},   {{-2, 5}, 1.9f, false},
      {{-3, -4}, 5.0f, true},    {{-3, -4}, 4.9f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rectf_circle_collision(&r, &c.c, c.radius), c.hit)
        << c.c.x << "," << c.c.y << " r " << c.radius;
  }
}

TEST(Segment, Length) { EXPECT_FLOAT_EQ(segment_length(segment(vec2(1, 1), vec2(4, 5))), 5.0f); }

TEST(Segment, Intersect) {
  struct Case {
    Segment s1, s2;
    bool hit;
    Vector2 at;
  } cases[] = {
      {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, {1, 1}},
      {{{0, 0}, {0.5f, 0.5f}}, {{0, 0.5f}, {0.5f, 0}}, true, {0.25f, 0.25f}},
      {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, false, {}},      // collinear: parallel
      {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, false, {}},      // parallel
      {{{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, false, {}},     // lines cross beyond s1
      {{{0, 0}, {2, 0}}, {{2, -1}, {2, 1}}, true, {2, 0}},  // at an end point
  };
  for (const Case& c : cases) {
    // A value that no case produces, so a write on a miss would show.
    Vector2 out{-7, -7};
    EXPECT_EQ(segment_intersect(c.s1, c.s2, &out), c.hit);
    if (c.hit) {
      EXPECT_NEAR(out.x, c.at.x, 1e-5f);
      EXPECT_NEAR(out.y, c.at.y, 1e-5f);
    } else {
      EXPECT_EQ(out.x, -7.0f);  // untouched
      EXPECT_EQ(out.y, -7.0f);
    }
    // The output point is optional: null must give the same answer.
    EXPECT_EQ(segment_intersect(c.s1, c.s2, nullptr), c.hit);
  }
}

// With the segment running along +x, points at positive y are negative. Past an end the distance
// is to that end point: (-3, 4) is 5 from (0, 0), hence -5. On the line beyond the end, (15, 0)
// also gives a negative distance.
TEST(Segment, SignedPointDistance) {
  Segment s = segment(vec2(0, 0), vec2(10, 0));
  struct Case {
    Vector2 p;
    float dist;
  } cases[] = {
      {{5, 3}, -3}, {{5, -3}, 3}, {{-3, 4}, -5}, {{13, -4}, 5}, {{15, 0}, -5}, {{5, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(segment_point_dist(s, c.p), c.dist) << c.p.x << "," << c.p.y;
  }
  // A segment of zero length gives NaN, even for a point lying on it.
  EXPECT_TRUE(std::isnan(segment_point_dist(segment(vec2(1, 1), vec2(1, 1)), vec2(1, 1))));
}
