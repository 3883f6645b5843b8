// The portable number text must be exactly what the standard library writes and reads,
// or saves made by one build would read differently (or re-save differently) in the other.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/NumberText.h"

namespace {

// Called without a format or precision, to_chars gives the shortest text that reads back to the
// same value, which is the form ShortestText has to match.
template <class T>
std::string Standard(T v) {
    char buf[128];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "error";
}

// What the standard reader makes of the whole text, finite values only.
template <class T>
std::optional<T> StandardRead(const std::string& text) {
    T v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Three refusals: the conversion failed or went out of range, text was left over (reading "1 "
    // stops before the space), or the text named an infinity or NaN, which from_chars itself
    // accepts.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Draws raw bits instead of a number from a range, so tiny, huge, subnormal and negative values
// all turn up. A uniform draw between two limits would hardly ever give a small exponent.
template <class T>
T FromBits(std::mt19937_64& random) {
    using Bits = std::conditional_t<std::is_same_v<T, float>, uint32_t, uint64_t>;
    for (;;) {
        // For float this keeps the low 32 bits of the 64-bit draw.
        Bits bits = static_cast<Bits>(random());
        T v;
        std::memcpy(&v, &bits, sizeof v);
        // An exponent field of all ones means infinity or NaN, about one float in 256 and one
        // double in 2048, so the loop soon ends.
        if (std::isfinite(v)) return v;
    }
}

TEST(NumberText, ShortestTextMatchesToCharsOnChosenValues) {
    // Picked for their edges: the sign of negative zero, the switch between plain and exponent
    // form, the smallest subnormal 5e-324, the smallest normal, and 9007199254740993, which lies
    // between two doubles and is stored as 9007199254740992.
    const double doubles[] = {0.0, -0.0, 1.0, -1.5, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 100, 1e15, 1e16, 1e17, 1e21, 1e22,
                              123456789012345680000.0, 1e-4, 1e-5, 0.001, 5e-324, 2.2250738585072014e-308,
                              std::numeric_limits<double>::max(), 9007199254740993.0, 0.5, 1234.5678, 3e10};
    for (double v : doubles) EXPECT_EQ(platform::ShortestText(v), Standard(v)) << v;
    const float floats[] = {0.0f, -0.0f, 0.1f, 0.7f, 1.0f / 3, 16777216.0f, 3.4e38f, 1e-45f, 1.17549435e-38f,
                            1e7f, 1e8f, 123456.7f, 0.00012f, 1e-5f, 440.0f, 0.25f};
    for (float v : floats) EXPECT_EQ(platform::ShortestText(v), Standard(v)) << v;
    // Infinities are checked against literal text because the random draws below leave them out.
    EXPECT_EQ(platform::ShortestText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(platform::ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NumberText, ShortestTextMatchesToCharsOnRandomBitPatterns) {
    // The standard fixes this generator's output for a given seed, so a failing value comes up
    // again on the next run.
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 5000; ++i) {
        double d = FromBits<double>(random);
        // ASSERT ends the test at the first mismatch, where EXPECT could report thousands.
        ASSERT_EQ(platform::ShortestText(d), Standard(d)) << d;
        float f = FromBits<float>(random);
        ASSERT_EQ(platform::ShortestText(f), Standard(f)) << f;
    }
}

TEST(NumberText, ReadsPlainDecimalOnly) {
    struct Case {
        const char* text;
        // Empty where the text must be refused.
        std::optional<double> value;
    };
    // Leading zeros, a bare leading or trailing point and either case of e are accepted. Spaces, a
    // leading plus, hex, names of special values, an exponent without digits and values beyond
    // double are refused.
    const Case cases[] = {
        {"0", 0.0},        {"-2.5", -2.5},    {"1e3", 1000.0},  {"1E-2", 0.01},   {".5", 0.5},  {"5.", 5.0},
        {"007", 7.0},      {"1e+2", 100.0},   {"", {}},         {"-", {}},        {".", {}},    {"e5", {}},
        {"1e", {}},        {"1e+", {}},       {" 1", {}},       {"1 ", {}},       {"+1", {}},   {"--1", {}},
        {"0x10", {}},      {"inf", {}},       {"nan", {}},      {"infinity", {}}, {"1.2.3", {}}, {"1e400", {}},
        {"-1e400", {}},    {"1,5", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ReadDouble(c.text), c.value) << '"' << c.text << '"';
        std::optional<float> f = platform::ReadFloat(c.text);
        EXPECT_EQ(f.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (f && c.value) {
            // The table's accepted values lie well within float's range, so narrowing the expected
            // double gives the expected float.
            EXPECT_EQ(*f, static_cast<float>(*c.value));
        }
        // Holds the reader against the standard library as well, which also checks the table
        // itself.
        EXPECT_EQ(platform::ReadDouble(c.text), StandardRead<double>(c.text)) << '"' << c.text << '"';
        EXPECT_EQ(platform::ReadFloat(c.text), StandardRead<float>(c.text)) << '"' << c.text << '"';
    }
    // Where the edge of the range lies must agree too.
    for (const char* text : {"5e-324", "1e-310", "2.2250738585072014e-308", "1e-400", "1e-45", "1e-40", "1e-50",
                             "1.7976931348623157e308", "1.8e308", "3.4028235e38", "3.5e38"}) {
        // Some of these lie in range for one type only: 1e-310 is a subnormal double but far below
        // the smallest float. The expected answer therefore comes from the standard reader for
        // each type.
        EXPECT_EQ(platform::ReadDouble(text), StandardRead<double>(text)) << text;
        EXPECT_EQ(platform::ReadFloat(text), StandardRead<float>(text)) << text;
    }
    // The largest float is about 3.4e38.
    EXPECT_FALSE(platform::ReadFloat("1e39"));  // beyond float, within double
    EXPECT_TRUE(platform::ReadDouble("1e39"));
}

TEST(NumberText, EveryShortestTextReadsBackExactly) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        double d = FromBits<double>(random);
        std::string t = platform::ShortestText(d);
        auto back = platform::ReadDouble(t);
        // Has to stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(back) << t;
        // Compares bytes because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        ASSERT_EQ(std::memcmp(&*back, &d, sizeof d), 0) << t;
        float f = FromBits<float>(random);
        auto backF = platform::ReadFloat(platform::ShortestText(f));
        ASSERT_TRUE(backF) << f;
        ASSERT_EQ(std::memcmp(&*backF, &f, sizeof f), 0) << f;
    }
}

}  // namespace
