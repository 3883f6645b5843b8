// Every text the game ships fits its box in the font it is set in: the fixed texts of every
// template and scene, and the texts the game writes at their longest (world names, level
// numbers, ruby balances).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "meta/Worlds.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Visual.h"
#include "support/Harness.h"

namespace {

struct Box {
    std::string where, text;
    float width = 0, height = 0, fontSize = 32, outline = 0;
    platform::FontFace font = platform::FontFace::Text;
};

const nlohmann::json* Component(const nlohmann::json& o, const char* type) {
    auto list = o.find("components");
    if (list == o.end() || !list->is_array()) return nullptr;
    for (const auto& c : *list)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// Texts in boxes of a fixed size (both anchors at one point), as the files write them.
void Collect(const nlohmann::json& o, const std::string& path, std::vector<Box>& out) {
    if (!o.is_object()) return;
    const nlohmann::json* text = Component(o, "Text");
    const nlohmann::json* rt = Component(o, "RectTransform");
    if (text && rt && rt->value("anchorMin", nlohmann::json()) == rt->value("anchorMax", nlohmann::json()) && rt->contains("sizeDelta")) {
        Box b;
        b.where = path;
        b.text = text->value("text", "");
        b.width = (*rt)["sizeDelta"][0].get<float>();
        b.height = (*rt)["sizeDelta"][1].get<float>();
        b.fontSize = text->value("fontSize", 32.0f);
        b.outline = text->value("outline", 0.0f);
        b.font = text->value("font", "text") == "display" ? platform::FontFace::Display : platform::FontFace::Text;
        out.push_back(b);
    }
    for (const auto& ch : o.value("children", nlohmann::json::array()))
        Collect(ch, path + "/" + ch.value("name", "?"), out);
}

std::vector<Box> ShippedBoxes() {
    std::vector<Box> out;
    for (const char* folder : {"templates", "scenes"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(MARBLECHAIN_CONTENT_DIR) + "/" + folder)) {
            std::ifstream in(entry.path());
            nlohmann::json doc = nlohmann::json::parse(in);
            const std::string file = entry.path().filename().string();
            if (doc.contains("templates"))
                for (auto it = doc["templates"].begin(); it != doc["templates"].end(); ++it) Collect(it.value(), file + ": " + it.key(), out);
            for (const auto& o : doc.value("objects", nlohmann::json::array())) Collect(o, file + ": " + o.value("name", "?"), out);
        }
    }
    return out;
}

const Box& Named(const std::vector<Box>& boxes, const std::string& suffix) {
    for (const Box& b : boxes)
        if (b.where.size() >= suffix.size() && b.where.compare(b.where.size() - suffix.size(), suffix.size(), suffix) == 0) return b;
    ADD_FAILURE() << "no text box " << suffix;
    static Box none;
    return none;
}

// Every line fits across, and all lines fit down at the font's own line height.
::testing::AssertionResult Fits(platform::RenderSystem& render, const Box& b, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    float lineHeight = 0;
    while (std::getline(lines, line)) {
        ++count;
        platform::Vector2 size = render.MeasureText(line.empty() ? " " : line, b.fontSize, b.font);
        if (size.y <= 0) return ::testing::AssertionFailure() << "the font measures nothing";
        lineHeight = std::max(lineHeight, size.y);
        if (size.x + 2 * b.outline > b.width)
            return ::testing::AssertionFailure() << b.where << ": \"" << line << "\" is " << size.x + 2 * b.outline << " wide in a box of "
                                                 << b.width;
    }
    // Lines may reach into the box's padding, a sixth of a line past each edge.
    if (count * lineHeight > b.height + lineHeight / 3)
        return ::testing::AssertionFailure() << b.where << ": " << count << " lines of " << lineHeight << " in a box " << b.height << " tall";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TextFit, EveryShippedTextFitsItsBox) {
    auto engine = support::StartGameEngine();
    std::vector<Box> boxes = ShippedBoxes();
    ASSERT_GT(boxes.size(), 60u);  // the walk found the game's texts
    int measured = 0;
    for (const Box& b : boxes) {
        if (b.text.empty()) continue;
        ++measured;
        EXPECT_TRUE(Fits(engine->render(), b, b.text));
    }
    EXPECT_GT(measured, 40);
}

// Texts the game writes: each box at the longest text it is given.
TEST(TextFit, WrittenTextsFitAtTheirLongest) {
    auto engine = support::StartGameEngine();
    std::vector<Box> boxes = ShippedBoxes();
    std::vector<meta::World> worlds = meta::Worlds::Read(engine->content());
    ASSERT_EQ(worlds.size(), 13u);
    for (size_t k = 0; k < worlds.size(); ++k) {
        EXPECT_TRUE(Fits(engine->render(), Named(boxes, "MapWorldSign/Name"), worlds[k].name));
        EXPECT_TRUE(Fits(engine->render(), Named(boxes, "WorldTitle/Title"), "World " + std::to_string(k + 1) + ": " + worlds[k].name));
    }
    EXPECT_TRUE(Fits(engine->render(), Named(boxes, "MapWorldSign/Number"), "World 13"));
    EXPECT_TRUE(Fits(engine->render(), Named(boxes, "WorldTitle/Level"), "Level 130"));
    // The ruby counters at the most a balance can be, the owned badge at a thousand less one.
    for (const char* counter : {"ShopDialog/Panel/Balance/Number", "VideoBackDialog/Panel/Balance/Number"})
        EXPECT_TRUE(Fits(engine->render(), Named(boxes, counter), "99999"));
    for (int id = 0; id < 6; ++id)
        EXPECT_TRUE(Fits(engine->render(), Named(boxes, "Offer" + std::to_string(id) + "/Owned/Number"), "Owned 999"));
    // A long name a designer might give a world still has to fit: the test can fail.
    EXPECT_FALSE(Fits(engine->render(), Named(boxes, "MapWorldSign/Name"), "The Very Long Enchanted Marble Valley"));
}
