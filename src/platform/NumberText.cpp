#include "platform/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {
template <class T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Digits after the point (fixed) or after the first digit (scientific), fewest first,
// until the text reads back to v. printf rounds correctly, so the first hit is the
// shortest text of that form.
template <class T>
std::string Fewest(T v, char form, size_t longest) {
    char buf[400];
    int limit = form == 'e' ? std::numeric_limits<T>::max_digits10 : 40;
    for (int digits = 0; digits <= limit; ++digits) {
        int n = std::snprintf(buf, sizeof buf, form == 'e' ? "%.*e" : "%.*f", digits, static_cast<double>(v));
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) break;
        if (static_cast<size_t>(n) > longest) break;  // this form cannot win any more
        if (ReadBack<T>(buf) == v) return std::string(buf, static_cast<size_t>(n));
    }
    return {};
}

template <class T>
std::string Shortest(T v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    std::string scientific = Fewest(v, 'e', std::string::npos);
    std::string fixed = Fewest(v, 'f', scientific.size());
    return !fixed.empty() && fixed.size() <= scientific.size() ? fixed : scientific;
}

bool IsPlainDecimal(const std::string& s) {
    size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

template <class T>
std::optional<T> Read(const std::string& text) {
    if (!IsPlainDecimal(text)) return std::nullopt;
    errno = 0;
    T v = ReadBack<T>(text.c_str());
    // Too large reads as infinity, too small as zero; a subnormal is still a value.
    if (!std::isfinite(v) || (errno == ERANGE && v == 0)) return std::nullopt;
    return v;
}
}  // namespace

std::string ShortestText(double v) { return Shortest(v); }
std::string ShortestText(float v) { return Shortest(v); }
std::optional<double> ReadDouble(const std::string& text) { return Read<double>(text); }
std::optional<float> ReadFloat(const std::string& text) { return Read<float>(text); }

}  // namespace platform
