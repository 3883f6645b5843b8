#pragma once
// Comparing two painted pictures of the same size.
#include <cstdlib>

#include "platform/Pictures.h"

namespace testsupport {

// Mean colour difference over the picture, in 0..255 per channel; alpha is left out.
inline double MeanColourDifference(const platform::PictureLevel& a, const platform::PictureLevel& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return -1;
    double diff = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) diff += std::abs(int{a.rgba[i]} - int{b.rgba[i]});
    return diff / (static_cast<double>(a.rgba.size()) * 3 / 4);
}

}  // namespace testsupport
