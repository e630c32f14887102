/*
 * Maps progress through a curve picked by its enum value, used directly as the index into a
 * constant table of function pointers. Each row but the linear one wraps a tweeny easing, and a
 * compile-time check ties the row order to the enum.
 */
#include "engine/easing.h"

#include <tweeny/easing.h>

#include <array>
#include <type_traits>

namespace engine {
namespace {

using E = tweeny::easing;

// Turns a tweeny easing type into a plain float function. Running it from 0 to 1 makes the result
// the eased fraction itself.
template <typename Curve>
float run(float t) {
  return std::remove_cvref_t<Curve>::template run<float>(t, 0.0f, 1.0f);
}

struct Curve {
  Ease ease;
  float (*fn)(float);
};

// A new enumerator needs a row at its own position and a larger array size. Raising the size
// without adding the row leaves a last entry with ease 0, which the order check refuses.
constexpr std::array<Curve, 31> CURVES{{
    {Ease::Linear, [](float t) { return t; }},
    {Ease::EaseInQuad, run<decltype(E::quadraticIn)>},
    {Ease::EaseOutQuad, run<decltype(E::quadraticOut)>},
    {Ease::EaseInOutQuad, run<decltype(E::quadraticInOut)>},
    {Ease::EaseInCubic, run<decltype(E::cubicIn)>},
    {Ease::EaseOutCubic, run<decltype(E::cubicOut)>},
    {Ease::EaseInOutCubic, run<decltype(E::cubicInOut)>},
    {Ease::EaseInQuart, run<decltype(E::quarticIn)>},
    {Ease::EaseOutQuart, run<decltype(E::quarticOut)>},
    {Ease::EaseInOutQuart, run<decltype(E::quarticInOut)>},
    {Ease::EaseInQuint, run<decltype(E::quinticIn)>},
    {Ease::EaseOutQuint, run<decltype(E::quinticOut)>},
    {Ease::EaseInOutQuint, run<decltype(E::quinticInOut)>},
    {Ease::EaseInSine, run<decltype(E::sinusoidalIn)>},
    {Ease::EaseOutSine, run<decltype(E::sinusoidalOut)>},
    {Ease::EaseInOutSine, run<decltype(E::sinusoidalInOut)>},
    {Ease::EaseInExpo, run<decltype(E::exponentialIn)>},
    {Ease::EaseOutExpo, run<decltype(E::exponentialOut)>},
    {Ease::EaseInOutExpo, run<decltype(E::exponentialInOut)>},
    {Ease::EaseInCirc, run<decltype(E::circularIn)>},
    {Ease::EaseOutCirc, run<decltype(E::circularOut)>},
    {Ease::EaseInOutCirc, run<decltype(E::circularInOut)>},
    {Ease::EaseInBounce, run<decltype(E::bounceIn)>},
    {Ease::EaseOutBounce, run<decltype(E::bounceOut)>},
    {Ease::EaseInOutBounce, run<decltype(E::bounceInOut)>},
    {Ease::EaseInBack, run<decltype(E::backIn)>},
    {Ease::EaseOutBack, run<decltype(E::backOut)>},
    {Ease::EaseInOutBack, run<decltype(E::backInOut)>},
    {Ease::EaseInElastic, run<decltype(E::elasticIn)>},
    {Ease::EaseOutElastic, run<decltype(E::elasticOut)>},
    {Ease::EaseInOutElastic, run<decltype(E::elasticInOut)>},
}};

// Curves are found by their enum value, so the table must keep the enum's order.
constexpr bool inEnumOrder() {
  for (size_t i = 0; i < CURVES.size(); ++i)
    if (static_cast<size_t>(CURVES[i].ease) != i) return false;
  return true;
}
// A row out of place stops the build instead of playing the wrong curve.
static_assert(inEnumOrder());

}  // namespace

// Here e must be one of the enumerators, as the index is not checked, and t goes on unclamped.
// EaseOutQuad at 0.5 takes row 2 and gives 0.75.
float ease(Ease e, float t) {
  return CURVES[static_cast<size_t>(e)].fn(t);
}
}  // namespace engine
