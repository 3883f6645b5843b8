/*
 * Builds a JSON snapshot of the engine's clock, scene and seed, with the objects active in the
 * hierarchy and their components, and writes it to a file. Each component adds its own fields
 * through DumpState to an entry that already holds its type and enabled flag. The rounding pass
 * runs last, over the finished tree, so it also reaches the numbers that components wrote.
 */
#include "app/StateDump.h"

#include <cmath>
#include <fstream>

#include "platform/Engine.h"

namespace app {

namespace {
// Rounded, so the dump reads well and tiny float noise does not show as a change.
double Round(double v) {
    // Four decimals are kept: 1.23456 becomes 1.2346, and -0.00001 becomes a negative zero that
    // the next line turns into plain zero.
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

// Every number a component wrote, however deep, so no component rounds by hand.
void RoundNumbers(nlohmann::json& j) {
    // Integers fail this test and stay exact.
    if (j.is_number_float()) {
        j = Round(j.get<double>());
    } else if (j.is_structured()) {
        for (auto& e : j) RoundNumbers(e);
    }
}

nlohmann::json Vec(platform::Vector3 v) { return {v.x, v.y, v.z}; }

std::string PathOf(const platform::GameObject& o) {
    std::string p = o.name();
    // Prepends each parent up to the root, so "Arm" under "Boss" under "Root" gives
    // "Root/Boss/Arm".
    for (auto* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
    return p;
}
}  // namespace

nlohmann::json StateDump(platform::Engine& engine) {
    nlohmann::json j;
    j["format"] = 1;
    j["frame"] = engine.time().frameCount;
    j["time"] = engine.time().time;
    j["timeScale"] = engine.time().timeScale;
    j["scene"] = engine.sceneIndex();
    j["sceneName"] = engine.sceneName();
    j["seed"] = engine.config().seed;
    auto objects = nlohmann::json::array();
    for (platform::GameObject* o : engine.AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        nlohmann::json oj;
        oj["id"] = o->id();
        oj["name"] = o->name();
        oj["path"] = PathOf(*o);
        oj["tag"] = o->tag();
        oj["position"] = Vec(o->transform().position());
        auto comps = nlohmann::json::array();
        for (const auto& c : o->components()) {
            // A destroyed component can still be in the list, so it is skipped here.
            if (c->destroyed()) continue;
            nlohmann::json cj;
            cj["type"] = c->TypeName();
            cj["enabled"] = c->enabled();
            c->DumpState(cj);
            comps.push_back(std::move(cj));
        }
        oj["components"] = std::move(comps);
        objects.push_back(std::move(oj));
    }
    j["objects"] = std::move(objects);
    RoundNumbers(j);
    return j;
}

bool WriteStateDump(platform::Engine& engine, const std::string& path, std::string& why) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "cannot write the state dump to " + path;
        return false;
    }
    out << StateDump(engine).dump(2) << "\n";
    // Closing flushes the buffer, so a late failure such as a full disk shows in the check below.
    out.close();
    if (!out) {
        why = "writing the state dump to " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace app
