#include "engine/easing.h"

#include <array>
#include <type_traits>
#include <tweeny/easing.h>

namespace engine {
namespace {

using E = tweeny::easing;

template <typename Curve>
float run(float t) {
  return std::remove_cvref_t<Curve>::template run<float>(t, 0.0f, 1.0f);
}

struct Named {
  std::string_view name;
  Ease ease;
  float (*fn)(float);
};

constexpr std::array<Named, 31> CURVES{{
    {"linear", Ease::Linear, [](float t) { return t; }},
    {"easeInQuad", Ease::EaseInQuad, run<decltype(E::quadraticIn)>},
    {"easeOutQuad", Ease::EaseOutQuad, run<decltype(E::quadraticOut)>},
    {"easeInOutQuad", Ease::EaseInOutQuad, run<decltype(E::quadraticInOut)>},
    {"easeInCubic", Ease::EaseInCubic, run<decltype(E::cubicIn)>},
    {"easeOutCubic", Ease::EaseOutCubic, run<decltype(E::cubicOut)>},
    {"easeInOutCubic", Ease::EaseInOutCubic, run<decltype(E::cubicInOut)>},
    {"easeInQuart", Ease::EaseInQuart, run<decltype(E::quarticIn)>},
    {"easeOutQuart", Ease::EaseOutQuart, run<decltype(E::quarticOut)>},
    {"easeInOutQuart", Ease::EaseInOutQuart, run<decltype(E::quarticInOut)>},
    {"easeInQuint", Ease::EaseInQuint, run<decltype(E::quinticIn)>},
    {"easeOutQuint", Ease::EaseOutQuint, run<decltype(E::quinticOut)>},
    {"easeInOutQuint", Ease::EaseInOutQuint, run<decltype(E::quinticInOut)>},
    {"easeInSine", Ease::EaseInSine, run<decltype(E::sinusoidalIn)>},
    {"easeOutSine", Ease::EaseOutSine, run<decltype(E::sinusoidalOut)>},
    {"easeInOutSine", Ease::EaseInOutSine, run<decltype(E::sinusoidalInOut)>},
    {"easeInExpo", Ease::EaseInExpo, run<decltype(E::exponentialIn)>},
    {"easeOutExpo", Ease::EaseOutExpo, run<decltype(E::exponentialOut)>},
    {"easeInOutExpo", Ease::EaseInOutExpo, run<decltype(E::exponentialInOut)>},
    {"easeInCirc", Ease::EaseInCirc, run<decltype(E::circularIn)>},
    {"easeOutCirc", Ease::EaseOutCirc, run<decltype(E::circularOut)>},
    {"easeInOutCirc", Ease::EaseInOutCirc, run<decltype(E::circularInOut)>},
    {"easeInBounce", Ease::EaseInBounce, run<decltype(E::bounceIn)>},
    {"easeOutBounce", Ease::EaseOutBounce, run<decltype(E::bounceOut)>},
    {"easeInOutBounce", Ease::EaseInOutBounce, run<decltype(E::bounceInOut)>},
    {"easeInBack", Ease::EaseInBack, run<decltype(E::backIn)>},
    {"easeOutBack", Ease::EaseOutBack, run<decltype(E::backOut)>},
    {"easeInOutBack", Ease::EaseInOutBack, run<decltype(E::backInOut)>},
    {"easeInElastic", Ease::EaseInElastic, run<decltype(E::elasticIn)>},
    {"easeOutElastic", Ease::EaseOutElastic, run<decltype(E::elasticOut)>},
    {"easeInOutElastic", Ease::EaseInOutElastic, run<decltype(E::elasticInOut)>},
}};

}  // namespace

float ease(Ease e, float t) { return CURVES[static_cast<size_t>(e)].fn(t); }

std::optional<Ease> easeByName(std::string_view name) {
  for (const auto& c : CURVES)
    if (c.name == name) return c.ease;
  return std::nullopt;
}

}  // namespace engine
