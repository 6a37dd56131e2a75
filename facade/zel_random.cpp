// The façade's random numbers: the engine's one sequence.
#include <zel/zel_random.h>

#include <quarn/utils.h>

using namespace quarn;

namespace zel {

void Random::init(uint32_t seed) { rand_init(seed); }
uint32_t Random::_uint() { return rand_uint(); }
int32_t Random::_int(int32_t min, int32_t max) { return rand_int(min, max); }
float Random::_float() { return rand_float(); }
float Random::_float(float min, float max) { return rand_float_range(min, max); }

}  // namespace zel
