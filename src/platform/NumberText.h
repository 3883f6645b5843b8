#pragma once
// Floating-point numbers as text, the same in every build and whatever the C locale: the
// browser build's library has no floating-point std::to_chars / std::from_chars, and saved
// numbers must keep their text. Written with fmt's shortest digits, read with fast_float.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The shortest text that reads back to exactly v, fixed or scientific, whichever is
// shorter (fixed on a tie): what std::to_chars(first, last, v) writes.
std::string ShortestText(double v);
std::string ShortestText(float v);

// A finite number in plain decimal text: optional '-', digits with an optional point,
// an optional exponent, nothing else around it (no spaces, '+', hex, "inf" or "nan").
// Out of range is no value.
std::optional<double> ReadDouble(std::string_view text);
std::optional<float> ReadFloat(std::string_view text);
// Plain decimal text (as above) whose value is too large for a double.
bool BeyondDouble(std::string_view text);

}  // namespace platform
