// Built on demand by a test that expects it to fail: with both the standard library's and the
// engine's namespace opened, lerp on three floats is ambiguous (C++20's std::lerp overloads and
// the engine's lerp are all non-templates), and the compiler says so instead of picking one.
#include <cmath>

#include <quarn/utils.h>

using namespace std;
using namespace quarn;

float halfway(float a, float b) { return lerp(a, b, 0.5f); }
