/*
 * Start takes the rounded ratio from tile and logs it. Below kTallRatio the element stays as
 * authored; from there on the subclass's Apply changes whichever transform Target finds.
 */
#include "meta/LayoutAdapter.h"

#include <cfenv>
#include <cmath>
#include <sstream>

#include "platform/Backend.h"
#include "platform/Engine.h"

namespace meta {

float LayoutAdapter::RoundRatio(double ratio) {
    // nearbyint follows the rounding mode, which is to-nearest-even unless someone changed it.
    int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Scaling by 100 makes the rounding land on hundredths: 1.996 becomes 199.6, then 200, then
    // 2.0, so it passes the tall test.
    double r = std::nearbyint(ratio * 100) / 100;
    std::fesetround(saved);
    return static_cast<float>(r);
}

float LayoutAdapter::tile() const {
    double w = platform::Screen::width(), h = platform::Screen::height();
    double num = widthOverHeight() ? w : h, den = widthOverHeight() ? h : w;
    // A zero divisor yields 0, which stays below kTallRatio, so nothing is applied.
    return den > 0 ? RoundRatio(num / den) : 0;
}

platform::RectTransform* LayoutAdapter::Target() const {
    if (auto* rt = rectTransform.get()) return rt;
    return GetComponent<platform::RectTransform>();
}

void LayoutAdapter::Start() {
    float r = tile();
    std::ostringstream line;
    line << "TileManHInh" << r;
    engine().log().Write(platform::LogLevel::Info, line.str());
    if (r < kTallRatio) return;
    if (auto* rt = Target()) Apply(*rt);
}

}  // namespace meta
