#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

// Header-only (the build says so): the browser build has no compiled fmt to link.
#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace platform {

namespace {
// The shortest digits that read back to v and their decimal exponent (v = d.ddd x 10^exp),
// taken from fmt's shortest text, which is either fixed or scientific.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits ShortestDigits(std::string_view text) {
    Digits out;
    int point = -1;  // digits before the point
    size_t i = 0;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            point = static_cast<int>(out.digits.size());
        } else {
            out.digits.push_back(text[i]);
        }
    }
    if (point < 0) point = static_cast<int>(out.digits.size());
    int exponent = 0;
    if (i < text.size()) std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(), exponent);
    // Leading zeros (0.00123) and trailing ones (1200) are not significant digits.
    size_t lead = out.digits.find_first_not_of('0');
    out.exponent = point - 1 - static_cast<int>(lead) + exponent;
    out.digits.erase(0, lead);
    out.digits.erase(out.digits.find_last_not_of('0') + 1);
    return out;
}

std::string Scientific(const Digits& d) {
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    s += d.exponent < 0 ? "e-" : "e+";
    if (e < 10) s += '0';
    return s + std::to_string(e);
}

std::string Fixed(const Digits& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0) return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    if (n <= d.exponent + 1) return d.digits + std::string(static_cast<size_t>(d.exponent + 1 - n), '0');
    return d.digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." + d.digits.substr(static_cast<size_t>(d.exponent + 1));
}

// Fixed or scientific, whichever is shorter (fixed on a tie), as the standard's shortest
// to_chars writes: saved numbers keep the text older builds gave them.
template <class T>
std::string Shortest(T v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    const std::string sign = v < 0 ? "-" : "";
    const Digits d = ShortestDigits(fmt::format("{}", std::abs(v)));
    std::string fixed = Fixed(d), scientific = Scientific(d);
    if (fixed.size() > scientific.size()) return sign + scientific;
    // A whole number past its shortest digits is written with its exact digits, not zeros.
    if (static_cast<int>(d.digits.size()) < d.exponent + 1) fixed = fmt::format("{:.0f}", std::abs(v));
    return sign + fixed;
}

bool IsPlainDecimal(std::string_view s, bool& nonZero) {
    size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    size_t digits = 0;
    nonZero = false;
    auto digit = [&](char c) {
        nonZero = nonZero || c != '0';
        ++digits;
    };
    while (i < n && s[i] >= '0' && s[i] <= '9') digit(s[i++]);
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') digit(s[i++]);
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
std::optional<T> Read(std::string_view text) {
    bool nonZero = false;
    if (!IsPlainDecimal(text, nonZero)) return std::nullopt;
    T v{};
    auto [end, ec] = fast_float::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Too large reads as infinity, too small as zero: out of range. A subnormal is a value.
    if (!std::isfinite(v) || (v == 0 && nonZero)) return std::nullopt;
    return v;
}
}  // namespace

std::string ShortestText(double v) { return Shortest(v); }
std::string ShortestText(float v) { return Shortest(v); }
std::optional<double> ReadDouble(std::string_view text) { return Read<double>(text); }
std::optional<float> ReadFloat(std::string_view text) { return Read<float>(text); }

bool BeyondDouble(std::string_view text) {
    bool nonZero = false;
    if (!IsPlainDecimal(text, nonZero)) return false;
    double v = 0;
    auto [end, ec] = fast_float::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && std::isinf(v);
}

}  // namespace platform
