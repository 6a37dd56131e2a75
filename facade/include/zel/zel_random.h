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

/// Class functions for random numbers, drawn from the C library's rand(): srand() and other
/// users of rand() share the sequence.
class Random {
 public:
  /// Seeds the sequence; the same seed gives the same numbers again.
  static void init(uint32_t seed);
  /// 32 random bits: any value of the type.
  static uint32_t _uint();
  /// A value in [min, max).
  static int32_t _int(int32_t min, int32_t max);
  /// A value in [0, 1]: 1 itself comes out now and then (the engine's draw rounded to float).
  static float _float();
  /// min + _float() * (max - min): from min towards max, max itself now and then.
  static float _float(float min, float max);
};

}  // namespace zel
/// @}
