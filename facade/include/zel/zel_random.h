/// @defgroup zel_random zel_random
/// @ingroup zel
/// @brief The engine's pseudo-random numbers: one sequence per process, repeatable from its
/// seed.
///
/// @code
/// zel::Random::init(static_cast<uint32_t>(std::time(nullptr)));
/// int32_t column = zel::Random::_int(0, 20);  // 0 to 19
/// @endcode
/// @{
#pragma once

#include <cstdint>

namespace zel {

class Random {
 public:
  static void init(uint32_t seed);
  static uint32_t _uint();
  /// A value in [min, max).
  static int32_t _int(int32_t min, int32_t max);
  /// A value in [0, 1]: 1 itself comes out now and then (the engine's draw rounded to float).
  static float _float();
  static float _float(float min, float max);
};

}  // namespace zel
/// @}
