// The worlds file (config/worlds.json): what it reads, and each fault as a content error
// naming the file, the line of the faulty field and the world it is in, as --check-content
// reports it.
#include <gtest/gtest.h>

#include <string>

#include "app/Runner.h"
#include "meta/Worlds.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/TempDir.h"

namespace {

// Two worlds; `second` is the second world's fields, one to a line, starting on line 8.
std::string WorldsFile(const std::string& second) {
    return "{\"format\": 1, \"worlds\": [\n"
           "{\"name\": \"Meadow\", \"firstLevel\": 1,\n"
           " \"background\": \"test_world\",\n"
           " \"track\": \"#E8F4D8\",\n"
           " \"sign\": \"#4FA04A\"},\n"
           "\n"
           "{\n" +
           second + "}]}";
}

const char* const kSecond = R"("name": "Dunes",
"firstLevel": 11,
"background": "test_world",
"track": "#F0D8A8",
"sign": "#C88A3A"
)";

}  // namespace

TEST(Worlds, ReadsEachWorldAndNamesTheLineOfEveryFault) {
    testsupport::TempDir dir;
    // The art folder knows a single picture, test_world. Any other name, such as world_99 or tree,
    // is therefore a fault.
    dir.Write("art/pictures.json", R"({"format": 1, "pictures": {"test_world": {"file": "w.svg", "width": 720, "height": 1280}}})");
    dir.Write("art/w.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="16"><rect width="9" height="16"/></svg>)");
    // Each call replaces the worlds file and starts a new engine, so nothing read for an earlier
    // text can carry over. The content is loaded before Read, which looks up picture names in it.
    auto read = [&](const std::string& text) {
        dir.Write(meta::Worlds::kFile, text);
        platform::Engine engine({.contentDir = dir.path(), .echoLog = false});
        app::RegisterGameTypes(engine.registry());
        engine.content().Load();
        return meta::Worlds::Read(engine.content());
    };

    const std::vector<meta::World> worlds = read(WorldsFile(kSecond));
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[1].name, "Dunes");
    EXPECT_EQ(worlds[1].firstLevel, 11);
    EXPECT_EQ(worlds[1].background, "test_world");
    // Colours are read as two hex digits a channel, scaled to 0 to 1: F0 is 240, so red is
    // 240/255, about 0.941.
    EXPECT_NEAR(worlds[1].track.r, 0xF0 / 255.0f, 1e-6f);
    EXPECT_NEAR(worlds[1].sign.b, 0x3A / 255.0f, 1e-6f);
    // The boundary between worlds: level 10 still belongs to the first, and level 11, the second's
    // firstLevel, already to the second.
    EXPECT_EQ(meta::Worlds::IndexFor(worlds, 10), 0u);
    EXPECT_EQ(meta::Worlds::IndexFor(worlds, 11), 1u);
    EXPECT_TRUE(worlds[1].decorations.empty()) << "none unless named";
    std::string decorated = kSecond;
    // 18 is the length of the sign line with its line break. The new text adds the comma that JSON
    // needs before another field.
    decorated.replace(decorated.find("\"sign\": \"#C88A3A\"\n"), 18, "\"sign\": \"#C88A3A\",\n\"decorations\": [\"test_world\", \"test_world\"]\n");
    EXPECT_EQ(read(WorldsFile(decorated))[1].decorations, (std::vector<std::string>{"test_world", "test_world"}));

    // Each case swaps from for to in kSecond and expects the whole message. Where a field is
    // removed its line break stays, so the lines below keep their numbers.
    struct Case {
        const char* what;
        std::string from, to;  // a change to the second world's fields
        const char* says;
    };
    const Case cases[] = {
        {"a missing name", "\"name\": \"Dunes\",\n", "\n",
         "config/worlds.json:7: worlds: world 2: \"name\" must be a text"},
        {"a name that is no text", "\"Dunes\"", "7", "config/worlds.json:8: worlds: world 2: \"name\" must be a text"},
        {"a picture the art lacks", "\"background\": \"test_world\"", "\"background\": \"world_99\"",
         "config/worlds.json:10: worlds: world 2: \"background\" names no picture (world_99 is not in art/pictures.json)"},
        {"a track colour that is no colour", "#F0D8A8", "sand",
         "config/worlds.json:11: worlds: world 2: \"track\" must be a colour like #A0C4FF"},
        {"a sign colour cut short", "#C88A3A", "#C88", "config/worlds.json:12: worlds: world 2: \"sign\" must be a colour like #A0C4FF"},
        {"a missing first level", "\"firstLevel\": 11,\n", "\n",
         "config/worlds.json:7: worlds: world 2: \"firstLevel\" must be a level number"},
        {"a first level not above the last", "\"firstLevel\": 11", "\"firstLevel\": 1",
         "config/worlds.json:9: worlds: world 2: \"firstLevel\" must be above 1"},
        {"decorations that are no list", "\"sign\": \"#C88A3A\"\n", "\"sign\": \"#C88A3A\",\n\"decorations\": \"test_world\"\n",
         "config/worlds.json:13: worlds: world 2: \"decorations\" must be a list of picture names"},
        {"an empty decoration", "\"sign\": \"#C88A3A\"\n", "\"sign\": \"#C88A3A\",\n\"decorations\": [\"test_world\", \"\"]\n",
         "config/worlds.json:13: worlds: world 2: \"decorations\" must be a list of picture names"},
        {"a decoration the art lacks", "\"sign\": \"#C88A3A\"\n", "\"sign\": \"#C88A3A\",\n\"decorations\": [\"tree\"]\n",
         "config/worlds.json:13: worlds: world 2: \"decorations\" names no picture (tree is not in art/pictures.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string second = kSecond;
        const size_t at = second.find(c.from);
        // Catches a case whose from text no longer occurs in kSecond, which would otherwise make
        // replace throw out_of_range.
        ASSERT_NE(at, std::string::npos);
        second.replace(at, c.from.size(), c.to);
        // Stays empty if the file is accepted, so a fault that goes unnoticed fails the comparison
        // below.
        std::string message;
        try {
            read(WorldsFile(second));
        } catch (const platform::ContentError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.says);
    }

    // The whole check reports it with the rest of the content.
    dir.Write(meta::Worlds::kFile, WorldsFile(std::string(kSecond).replace(std::string(kSecond).find("#C88A3A"), 7, "#C88")));
    platform::Engine engine({.contentDir = dir.path(), .echoLog = false});
    app::RegisterGameTypes(engine.registry());
    engine.content().Check();
    bool reported = false;
    for (const std::string& p : app::CheckGameContent(engine)) reported = reported || p.rfind("config/worlds.json:12:", 0) == 0;
    EXPECT_TRUE(reported);
}
