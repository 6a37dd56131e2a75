// Random numbers on top of the standard library's generator.
#include <cstdlib>

#include <quarn/utils.h>

namespace quarn {

namespace {
// 2^-32: maps the full 32-bit range onto [0, 1].
constexpr float kUintToUnit = 2.3283064e-10f;
}  // namespace

void rand_init(uint32_t seed) { std::srand(seed); }

// Only the low 12 bits of each rand() are used, so any library whose RAND_MAX is at least 4095
// gives every 32-bit pattern.
uint32_t rand_uint() {
  uint32_t r1 = static_cast<uint32_t>(std::rand());
  uint32_t r2 = static_cast<uint32_t>(std::rand());
  uint32_t r3 = static_cast<uint32_t>(std::rand());
  return (r1 & 0xFFFu) | ((r2 & 0xFFFu) << 12) | (r3 << 24);
}

float rand_float() { return static_cast<float>(rand_uint()) * kUintToUnit; }

float rand_float_range(float min, float max) { return min + rand_float() * (max - min); }

int32_t rand_int(int32_t min, int32_t max) {
  // An empty range would divide by zero.
  if (min == max) return min;
  uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  return static_cast<int32_t>(static_cast<uint32_t>(min) + rand_uint() % span);
}

}  // namespace quarn
