// Every picture the game paints in code, painted and compared with the checksums in
// tests/data/pictures/sums.txt, so moving or tidying a painter cannot change a pixel
// unnoticed. A deliberate change to a picture updates its line: the failure prints the
// current list to copy from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/Pictures.h"

namespace {

// FNV-1a over every level's size and pixels.
uint64_t Checksum(const platform::Picture& p) {
    uint64_t h = 14695981039346656037ull;
    auto eat = [&](uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (const platform::PictureLevel& l : p.levels) {
        for (int v : {l.width, l.height})
            for (int shift = 0; shift < 32; shift += 8) eat(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
        for (uint8_t byte : l.rgba) eat(byte);
    }
    return h;
}

std::string Line(const std::string& name, const platform::Picture& p) {
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Checksum(p)));
    return name + " " + std::to_string(p.width()) + "x" + std::to_string(p.height()) + " " + sum;
}

}  // namespace

TEST(PictureSums, EveryListedPictureIsPaintedExactlyAsBefore) {
    std::ifstream in(MARBLECHAIN_TEST_DATA "/pictures/sums.txt");
    ASSERT_TRUE(in) << "tests/data/pictures/sums.txt is missing";
    std::map<std::string, std::string> expected;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        expected[line.substr(0, line.find(' '))] = line;
    }
    ASSERT_GT(expected.size(), 40u);

    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    platform::Pictures library;
    std::ostringstream current;
    int differ = 0;
    for (const auto& [name, want] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::Pictures::Has(name)) << "no longer registered";
        std::string got = Line(name, *library.Find(name));
        current << got << "\n";
        differ += got != want;
        EXPECT_EQ(got, want);
    }
    if (differ > 0) ADD_FAILURE() << "the pictures as painted now:\n" << current.str();
}

TEST(PictureSums, PicturesPaintedManyAtOnceAreTheSameAndSizedAsTold) {
    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    platform::Pictures together, alone;
    together.PaintAll();
    for (const std::string& name : platform::Pictures::Names()) {
        // Artists' files (registered by content an earlier test loaded) are drawn when first
        // shown, at the screen's scale, never by PaintAll.
        if (platform::Pictures::FromFile(name)) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(together.Painted(platform::Pictures::Id(name)));
        const platform::Picture& p = *together.Find(name);
        EXPECT_EQ(Line(name, p), Line(name, *alone.Find(name)));
        const std::vector<std::pair<int, int>> sizes = platform::Pictures::LevelSizes(name);
        ASSERT_EQ(sizes.size(), p.levels.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].first, p.levels[i].width) << "level " << i;
            EXPECT_EQ(sizes[i].second, p.levels[i].height) << "level " << i;
        }
    }
}
