// Level links: every shipped level read back exactly from its code, and codes that are
// damaged, cut, foreign or too large refused with a message.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/LevelLoader.h"
#include "editor/LevelDraft.h"
#include "editor/LevelLink.h"
#include "platform/Crypto.h"
#include "platform/Packing.h"
#include "support/Harness.h"

namespace {

using nlohmann::json;

// A code made by hand: the version byte, a CRC-32 (of the packed bytes unless given), the packed bytes.
std::string Code(int version, const std::string& packed, std::optional<uint32_t> crc = std::nullopt) {
    // A caller that passes its own checksum gets a code whose layout is right but whose CRC does
    // not belong to the bytes, which reaches the checksum rule alone.
    const uint32_t c = crc ? *crc : platform::packing::Crc32(packed);
    std::string bytes(1, static_cast<char>(version));
    // The checksum goes in high byte first: shifts of 24, 16, 8 and 0 turn 0x12345678 into the
    // bytes 12 34 56 78. With the version byte the header is five bytes long.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((c >> shift) & 0xff);
    std::string text = platform::crypto::Base64Encode(bytes + packed);
    // Standard base64 uses + and /, which have meanings of their own in a URL, so the URL-safe
    // letters - and _ take their place. The = padding is dropped next.
    for (char& ch : text) ch = ch == '+' ? '-' : ch == '/' ? '_' : ch;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::string Packed(const json& doc) { return platform::packing::Pack(doc.dump()); }

editor::LinkedLevel Linked(const editor::LevelDraft& d) { return {d.level(), d.fields(), d.paths()}; }

TEST(LevelLink, EveryShippedLevelComesBackExactlyAndFitsALink) {
    auto engine = support::StartGameEngine();
    size_t longest = 0;
    int levels = 0;
    // The walk ends at the first number with no level file, so a gap in the numbering would end it
    // early; the count checked after the loop catches that, and also a loop that never ran.
    for (int n = 1; engine->content().Exists(core::LevelFile(n)); ++n, ++levels) {
        const editor::LevelDraft draft = editor::LevelDraft::Open(engine->content(), n);
        std::string why;
        const auto code = editor::EncodeLevelLink(Linked(draft), why);
        // An assertion that ends the test, since the code is dereferenced right below.
        ASSERT_TRUE(code) << "level " << n << ": " << why;
        longest = std::max(longest, code->size());
        const auto back = editor::DecodeLevelLink(*code, why);
        ASSERT_TRUE(back) << "level " << n << ": " << why;
        EXPECT_EQ(back->level, n);
        // The files the draft from the link would save are the files of the level as opened.
        const editor::LevelDraft again = editor::LevelDraft::Make(back->level, back->fields, back->paths);
        // Comparing the text Save would write, rather than the JSON values, also catches a change
        // in formatting or number form on the way through the link.
        EXPECT_EQ(again.LevelText(), draft.LevelText()) << "level " << n;
        EXPECT_EQ(again.PathSetText(), draft.PathSetText()) << "level " << n;
    }
    EXPECT_EQ(levels, 130);
    // Room to spare under the limit of 1,900 characters for edits that add nodes and waves.
    EXPECT_LT(longest, 1400u);
    std::printf("longest shipped level link: %zu characters\n", longest);
}

TEST(LevelLink, DamagedForeignAndOversizedCodesAreRefusedWithAReason) {
    // One path of two nodes, held flat as whole-number x, y pairs: (-250, 440), then (250, 440).
    const json level{{"n", 3}, {"level", {{"format", 1}, {"speed", 0.4}}}, {"paths", {{-250, 440, 250, 440}}}};
    std::string why;
    const std::string good = Code(1, Packed(level));
    // The undamaged code has to pass first; otherwise the refusals below could come from a bad
    // sample instead of the damage done to it.
    ASSERT_TRUE(editor::DecodeLevelLink(good, why)) << why;
    std::string flipped = good;
    // Picking B when the letter is already A makes sure the middle character really changes.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    // A stream of 200 KiB of spaces packs small and must not be unpacked whole.
    const std::string bomb = Code(1, platform::packing::Pack(std::string(200 * 1024, ' ')));
    std::string packed = Packed(level);
    // XOR with a non-zero value always alters the byte. Code() then takes the CRC over the altered
    // bytes, so the checksum passes and the unpacking has to find the damage.
    packed.back() = static_cast<char>(packed.back() ^ 0x55);

    // The reason is a fragment looked for anywhere in the message, not the whole of it.
    struct Case {
        const char* what;
        std::string code;
        const char* reason;
    };
    // Characters are counted from 1 in the messages: a space put in after the first 10 is
    // character 11. Six base64 characters hold 36 bits, four whole bytes, which is short of the
    // five-byte header.
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"a letter changed", flipped, "checksum does not match"},
        {"cut by a character", good.substr(0, good.size() - 1), ""},
        {"cut to half", good.substr(0, good.size() / 2), "checksum does not match"},
        {"cut to the header", good.substr(0, 6), "is cut short"},
        {"a space in it", good.substr(0, 10) + " " + good.substr(10), "character 11 is not a letter"},
        {"standard base64", good.substr(0, 10) + "+" + good.substr(11), "character 11 is not a letter"},
        {"padding", good + "==", "is not a letter"},
        {"version 2", Code(2, Packed(level)), "is of version 2, and this game reads version 1"},
        {"version 0", Code(0, Packed(level)), "is of version 0"},
        {"checksum of other bytes", Code(1, Packed(level), 12345u), "checksum does not match"},
        {"damaged stream, right checksum", Code(1, packed), "cannot be unpacked"},
        {"bytes after the stream", Code(1, Packed(level) + "xyz"), "cannot be unpacked"},
        {"unpacks too far", bomb, "cannot be unpacked: it is damaged or holds more than 64 KiB"},
        {"not JSON", Code(1, platform::packing::Pack("{\"n\": 3,")), "holds no level: level link:1"},
        {"not an object", Code(1, Packed(json::array({1, 2}))), "holds no level: not an object"},
        {"no number", Code(1, Packed(json{{"level", json::object()}, {"paths", {{0, 0, 1, 1}}}})), "level number"},
        {"level 0", Code(1, Packed(json{{"n", 0}, {"level", json::object()}, {"paths", {{0, 0, 1, 1}}}})), "level number"},
        {"huge unsigned level",
         Code(1, Packed(json{{"n", 18446744073709551615u}, {"level", json::object()}, {"paths", {{0, 0}}}})),
         "level number"},
        {"fields not an object", Code(1, Packed(json{{"n", 3}, {"level", 7}, {"paths", {{0, 0, 1, 1}}}})), "fields"},
        {"no paths", Code(1, Packed(json{{"n", 3}, {"level", json::object()}, {"paths", json::array()}})), "paths"},
        {"odd coordinates", Code(1, Packed(json{{"n", 3}, {"level", json::object()}, {"paths", {{0, 0, 1}}}})),
         "x, y pairs"},
        {"a node far away", Code(1, Packed(json{{"n", 3}, {"level", json::object()}, {"paths", {{0, 0, 100001, 0}}}})),
         "not a point on a board"},
        {"a node of floats", Code(1, Packed(json{{"n", 3}, {"level", json::object()}, {"paths", {{0.5, 0, 1, 1}}}})),
         "not a point on a board"},
        {"too long", std::string(1901, 'A'), "is 1901 characters long, more than a link holds (1900)"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by the case before cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(editor::DecodeLevelLink(c.code, why)) << c.what;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(why.rfind("the level link ", 0), 0u) << c.what << ": " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(LevelLink, ALevelTooBigForALinkIsNotEncoded) {
    // 80 waves of 60 marbles given letter by letter pack past any link.
    json fields{{"format", 1}, {"attacks", json::array()}};
    // A fixed start value gives the same marbles on each run, so the packed size does not vary
    // between runs.
    uint32_t state = 7;
    for (int w = 0; w < 80; ++w) {
        std::string balls;
        // Unsigned overflow wraps, as the generator needs. The high bits are used because the low
        // ones repeat quickly. From 7 the state becomes 3429651764, shifted 52332, and modulo 5
        // that is 2, so the first marble is '2'. Evenly mixed digits of five kinds carry about 2.3
        // bits each: 4,800 of them need some 1,390 bytes, or about 1,860 characters in base64
        // before the JSON around them, so fewer waves could fit the link.
        for (int i = 0; i < 60; ++i) balls += static_cast<char>('0' + ((state = state * 1103515245u + 12345u) >> 16) % 5);
        fields["attacks"].push_back({{"listBalls", balls}});
    }
    std::string why;
    EXPECT_FALSE(editor::EncodeLevelLink({3, fields, {{{0, 0, 0}, {1, 1, 0}}}}, why));
    // Checked in two pieces, since the length named between them depends on how well the level
    // packs.
    EXPECT_NE(why.find("the level is too big for a link: "), std::string::npos) << why;
    EXPECT_NE(why.find("a link holds 1900"), std::string::npos) << why;
}

}  // namespace
