/*
 * Turns the worlds file into a checked list and finds the world of a level. Read throws at the
 * first fault, so a caller gets the whole list or nothing. The list it returns starts at level 1
 * and rises strictly, which IndexFor's search from the end relies on.
 */
#include "meta/Worlds.h"

#include "platform/Content.h"
#include "platform/Pictures.h"

namespace meta {

std::vector<World> Worlds::Read(const platform::Content& content) {
    platform::ConfigDocument doc(content, kFile, {"worlds"});
    // The document's own values, not a copy, so a fault can name its line.
    static const nlohmann::json kNone;
    // A missing list becomes a null value, which then fails the array test with the same message
    // as a value of the wrong kind.
    const nlohmann::json& list = doc.json().contains("worlds") ? doc.json()["worlds"] : kNone;
    if (!list.is_array() || list.empty()) doc.Fail("worlds", "must be a list of worlds");
    std::vector<World> worlds;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& w = list[i];
        const std::string at = "world " + std::to_string(i + 1);
        if (!w.is_object()) doc.FailAt(w, "worlds", at + " must be an object");
        // A fault names the line of its field, or of the world when the field is missing.
        auto fail = [&](const char* key, const std::string& message) {
            doc.FailAt(w.contains(key) ? w[key] : w, "worlds", at + ": \"" + key + "\" " + message);
        };
        World world;
        auto text = [&](const char* key) {
            // Relies on fail throwing: on a const object, w[key] is undefined when the key is
            // missing.
            if (!w.contains(key) || !w[key].is_string() || w[key].get<std::string>().empty()) fail(key, "must be a text");
            return w[key].get<std::string>();
        };
        auto colour = [&](const char* key) {
            platform::Color c;
            if (!platform::Color::FromHex(text(key).c_str(), c)) fail(key, "must be a colour like #A0C4FF");
            return c;
        };
        world.name = text("name");
        world.background = text("background");
        if (!platform::Pictures::Has(world.background))
            fail("background", "names no picture (" + world.background + " is not in art/pictures.json)");
        world.track = colour("track");
        world.sign = colour("sign");
        if (w.contains("decorations")) {
            const nlohmann::json& list = w["decorations"];
            if (!list.is_array()) fail("decorations", "must be a list of picture names");
            for (const auto& d : list) {
                if (!d.is_string() || d.get<std::string>().empty()) fail("decorations", "must be a list of picture names");
                if (!platform::Pictures::Has(d.get<std::string>()))
                    fail("decorations", "names no picture (" + d.get<std::string>() + " is not in art/pictures.json)");
                world.decorations.push_back(d.get<std::string>());
            }
        }
        if (!w.contains("firstLevel") || !w["firstLevel"].is_number_integer()) fail("firstLevel", "must be a level number");
        world.firstLevel = w["firstLevel"].get<int>();
        // One above the previous world's first level: after worlds that start at 1 and 15, the
        // next must start at 16 or later.
        int expected = worlds.empty() ? 1 : worlds.back().firstLevel + 1;
        if (worlds.empty() ? world.firstLevel != 1 : world.firstLevel < expected)
            fail("firstLevel", "must be " + (worlds.empty() ? std::string("1") : "above " + std::to_string(expected - 1)));
        worlds.push_back(std::move(world));
    }
    return worlds;
}

size_t Worlds::IndexFor(const std::vector<World>& worlds, int level) {
    // The test comes before the step down, so the unsigned k never wraps inside the loop. With
    // worlds from 1, 15 and 30, level 20 passes over 30 and gives index 1.
    for (size_t k = worlds.size(); k-- > 0;)
        if (worlds[k].firstLevel <= level) return k;
    // Reached by a level below the first world's, or by an empty list, for which 0 is no valid
    // index.
    return 0;
}

}  // namespace meta
