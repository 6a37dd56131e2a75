// Transcendental functions from plain arithmetic, so that results do not depend on the C
// library's implementation. Accuracy is around 1e-14, far below what 8-bit pixels and 16-bit
// samples can show.
#include <cmath>

#include "gen_assets.h"

namespace gen {

namespace {

constexpr double kLn2 = 0.69314718055994530942;

// sin on [-pi/4, pi/4] and cos on the same range by their Taylor series.
double _sin_core(double x) {
  double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 10; ++n) {
    term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

double _cos_core(double x) {
  double x2 = x * x;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 10; ++n) {
    term *= -x2 / ((2.0 * n - 1.0) * (2.0 * n));
    sum += term;
  }
  return sum;
}

// atan on [0, 1]: two half-angle reductions bring the argument below tan(pi/16), where the
// series converges quickly.
double _atan_unit(double t) {
  for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
  double t2 = t * t;
  double term = t, sum = t;
  for (int n = 1; n <= 14; ++n) {
    term *= -t2;
    sum += term / (2.0 * n + 1.0);
  }
  return sum * 4.0;
}

}  // namespace

double det_sin(double x) {
  // Reduce to quarter turns: x = q * pi/2 + r with |r| <= pi/4.
  double q = std::floor(x / (kPi / 2.0) + 0.5);
  double r = x - q * (kPi / 2.0);
  long k = static_cast<long>(q) % 4;
  if (k < 0) k += 4;
  switch (k) {
    case 0: return _sin_core(r);
    case 1: return _cos_core(r);
    case 2: return -_sin_core(r);
    default: return -_cos_core(r);
  }
}

double det_cos(double x) { return det_sin(x + kPi / 2.0); }

double det_exp(double x) {
  if (x < -700.0) return 0.0;
  double k = std::floor(x / kLn2 + 0.5);
  double r = x - k * kLn2;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 16; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double det_exp2(double x) { return det_exp(x * kLn2); }

double det_atan2(double y, double x) {
  double ax = std::fabs(x), ay = std::fabs(y);
  if (ax == 0.0 && ay == 0.0) return 0.0;
  double a = ay <= ax ? _atan_unit(ay / ax) : kPi / 2.0 - _atan_unit(ax / ay);
  if (x < 0.0) a = kPi - a;
  return y < 0.0 ? -a : a;
}

}  // namespace gen
