// A program of its own on the engine, with the standard library opened by a using-directive and
// types of its own that share the engine's names: each name means what the program asked for.
// Built as C++20, where std::lerp joins std::clamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

using namespace std;

// The program's own types and enumerators under the engine's names.
struct Color {
  unsigned char r, g, b;
};
struct Vector2 {
  double x, y;
};
enum Key { KEY_UP = 10, KEY_DOWN = 20 };

// A part of the program that opens the engine's namespace as well.
namespace with_engine {
using namespace quarn;
float clamp_both_open(float a, float b, float c) { return clamp(a, b, c); }
}  // namespace with_engine

namespace {

TEST(ProgramNames, UnqualifiedNamesAreTheStandardLibrarys) {
  EXPECT_EQ(clamp(5.f, 0.f, 1.f), 1.f);  // std::clamp(value, lo, hi)
  EXPECT_EQ(clamp(-2.f, 0.f, 1.f), 0.f);
  EXPECT_EQ(lerp(0.f, 10.f, 0.25f), 2.5f);
}

TEST(ProgramNames, QualifiedNamesAreTheEngines) {
  EXPECT_EQ(quarn::clamp(0.f, 1.f, 5.f), 1.f);  // bounds first
  EXPECT_EQ(quarn::clamp(0.f, 1.f, -2.f), 0.f);
  EXPECT_EQ(quarn::lerp(0.f, 10.f, 0.25f), 2.5f);
  const quarn::Vector2 v = quarn::vec2(1, 2);
  EXPECT_EQ(v.y, 2.f);
  const quarn::Color white = 0xFFFFFFFF;
  EXPECT_EQ(white, 0xFFFFFFFFu);
}

TEST(ProgramNames, TheProgramsOwnTypesKeepTheirNames) {
  const Color own{1, 2, 3};
  const Vector2 point{0.5, 1.5};
  EXPECT_EQ(own.b, 3);
  EXPECT_EQ(point.x, 0.5);
  EXPECT_EQ(KEY_UP, 10);
  EXPECT_EQ(quarn::KEY_UP, 0u);
}

// With both namespaces opened by using-directives, clamp on three floats is the engine's
// non-template function, not std::clamp: the documented pick, whose bounds come first.
TEST(ProgramNames, WithBothNamespacesOpenClampIsTheEngines) {
  EXPECT_EQ(with_engine::clamp_both_open(0.f, 1.f, 5.f), 1.f);
  EXPECT_EQ(with_engine::clamp_both_open(5.f, 0.f, 1.f), quarn::clamp(5.f, 0.f, 1.f));
}

}  // namespace
