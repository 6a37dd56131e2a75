// Conversions between the façade's value classes and the engine's records, for the façade's own
// sources (not installed). Values go field by field through the engine's constructors; the two
// sides have the same layouts (checked in zel_types.cpp).
#pragma once

#include <quarn/utils.h>

#include <zel/zel_types.h>

namespace zel {
namespace engine_records {

inline quarn::Vector2 vec(const Vector2& v) { return quarn::vec2(v.x, v.y); }
inline quarn::RectF rect(const RectF& r) { return quarn::rectf(r.left, r.top, r.right, r.bottom); }
inline RectF from_engine(const quarn::RectF& r) { return RectF(r.left, r.top, r.right, r.bottom); }

}  // namespace engine_records
}  // namespace zel
