#pragma once
// Floating-point numbers as text, the same in every build: the browser build's library has
// no floating-point std::to_chars / std::from_chars, and saved numbers must keep their text.
#include <optional>
#include <string>

namespace platform {

// The shortest text that reads back to exactly v, fixed or scientific, whichever is
// shorter (fixed on a tie): what std::to_chars(first, last, v) writes.
std::string ShortestText(double v);
std::string ShortestText(float v);

// A finite number in plain decimal text: optional '-', digits with an optional point,
// an optional exponent, nothing else around it (no spaces, '+', hex, "inf" or "nan").
// Out of range is no value.
std::optional<double> ReadDouble(const std::string& text);
std::optional<float> ReadFloat(const std::string& text);

}  // namespace platform
