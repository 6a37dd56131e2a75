// Vectors, rectangles, segments and the scalar helpers, all on 32-bit floats.
#include <cmath>

#include <quarn/utils.h>

namespace quarn {

namespace {
// Stand-in distance for an edge the centre does not face, so it never wins the minimum.
constexpr float kFarAway = 1000000.0f;
// Below this |det| two segments count as parallel.
constexpr float kParallelDet = 0.001f;
// Slack on the bounding-range test so crossings at an end point are not lost to rounding.
constexpr float kSegmentSlack = 0.001f;
constexpr float kFeqlEpsilon = 0.00001f;
}  // namespace

Vector2 vec2(float x, float y) { return Vector2{x, y}; }
Vector2 vec2_add(Vector2 a, Vector2 b) { return Vector2{a.x + b.x, a.y + b.y}; }
Vector2 vec2_sub(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}; }
Vector2 vec2_scale(Vector2 v, float s) { return Vector2{v.x * s, v.y * s}; }
float vec2_dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float vec2_length_sq(Vector2 v) { return v.x * v.x + v.y * v.y; }
float vec2_length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector2 vec2_normalize(Vector2 v) {
  float inv = 1.0f / vec2_length(v);
  return Vector2{v.x * inv, v.y * inv};
}

Vector2 vec2_rotate(Vector2 v, float angle) {
  float c = std::cos(angle);
  float s = std::sin(angle);
  return Vector2{v.x * c - v.y * s, v.x * s + v.y * c};
}

// x goes where atan2 usually takes y: angles are measured from +y (down on screen) towards +x.
float vec2_dir(Vector2 v) { return std::atan2(v.x, v.y); }
float vec2_angle(Vector2 a, Vector2 b) { return vec2_dir(a) - vec2_dir(b); }

RectF rectf_null() { return RectF{0.0f, 0.0f, 0.0f, 0.0f}; }
RectF rectf(float left, float top, float right, float bottom) {
  return RectF{left, top, right, bottom};
}
float rectf_width(const RectF* r) { return r->right - r->left; }
float rectf_height(const RectF* r) { return r->bottom - r->top; }

bool rectf_contains_point(const RectF* r, const Vector2* p) {
  return r->left <= p->x && p->x <= r->right && r->top <= p->y && p->y <= r->bottom;
}

// Measures to the outline, not the area: first the edges the centre faces, then the corners.
bool rectf_circle_collision(const RectF* r, const Vector2* center, float radius) {
  float cx = center->x;
  float cy = center->y;
  float d_top = kFarAway, d_bottom = kFarAway, d_left = kFarAway, d_right = kFarAway;
  if (r->left <= cx && cx <= r->right) {
    d_top = std::fabs(r->top - cy);
    d_bottom = std::fabs(cy - r->bottom);
  }
  if (r->top <= cy && cy <= r->bottom) {
    d_left = std::fabs(r->left - cx);
    d_right = std::fabs(cx - r->right);
  }
  float nearest = std::fmin(std::fmin(d_top, d_bottom), std::fmin(d_left, d_right));
  if (nearest <= radius) return true;

  const Vector2 corners[4] = {
      {r->left, r->top}, {r->left, r->bottom}, {r->right, r->top}, {r->right, r->bottom}};
  float nearest_sq = vec2_length_sq(vec2_sub(corners[0], *center));
  for (int i = 1; i < 4; ++i) {
    nearest_sq = std::fmin(nearest_sq, vec2_length_sq(vec2_sub(corners[i], *center)));
  }
  return nearest_sq <= radius * radius;
}

Segment segment(Vector2 p1, Vector2 p2) { return Segment{p1, p2}; }

float segment_length(Segment s) { return vec2_length(vec2_sub(s.p1, s.p2)); }

namespace {
bool _in_range(float v, float a, float b) {
  return std::fmin(a, b) <= v + kSegmentSlack && v - kSegmentSlack <= std::fmax(a, b);
}
}  // namespace

// Crossing of the two infinite lines (each as A x + B y = C), then a check that the point lies
// on both segments.
bool segment_intersect(Segment s1, Segment s2, Vector2* out) {
  float x1 = s1.p1.x, y1 = s1.p1.y, x2 = s1.p2.x, y2 = s1.p2.y;
  float x3 = s2.p1.x, y3 = s2.p1.y, x4 = s2.p2.x, y4 = s2.p2.y;
  float a1 = y2 - y1, b1 = x1 - x2;
  float a2 = y4 - y3, b2 = x3 - x4;
  float det = a1 * b2 - a2 * b1;
  if (std::fabs(det) < kParallelDet) return false;
  float c1 = a1 * x1 + b1 * y1;
  float c2 = a2 * x3 + b2 * y3;
  float x = (b2 * c1 - b1 * c2) / det;
  float y = (a1 * c2 - a2 * c1) / det;
  if (!_in_range(x, x1, x2) || !_in_range(x, x3, x4) || !_in_range(y, y1, y2) ||
      !_in_range(y, y3, y4)) {
    return false;
  }
  if (out) *out = Vector2{x, y};
  return true;
}

// Before p1 or beyond p2 the distance is to that end point; in between it is perpendicular.
// A point on the line counts as the negative side.
float segment_point_dist(Segment s, Vector2 p) {
  float dx = s.p2.x - s.p1.x;
  float dy = s.p2.y - s.p1.y;
  float cross = (p.y - s.p1.y) * dx - dy * (p.x - s.p1.x);
  float sign = cross < 0.0f ? 1.0f : -1.0f;
  if ((p.x - s.p1.x) * dx + (p.y - s.p1.y) * dy < 0.0f)
    return sign * vec2_length(vec2_sub(p, s.p1));
  if ((p.x - s.p2.x) * dx + (p.y - s.p2.y) * dy > 0.0f)
    return sign * vec2_length(vec2_sub(p, s.p2));
  return -cross / vec2_length(vec2(dx, dy));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }
float smoothstep(float a, float b, float t) { return a + (b - a) * t * t * (3.0f - 2.0f * t); }
float normalize(float val, float min, float max) { return (val - min) / (max - min); }

float clamp(float min, float max, float val) {
  float c = val > max ? max : val;
  if (c <= min || std::isnan(c)) return min;
  return c;
}

bool feql(float a, float b) { return std::fabs(a - b) < kFeqlEpsilon; }

}  // namespace quarn
