// What the shipped levels put on the board: every boss attack, projectile, blocker and
// timed hazard appears on some level, and the hint levels carry the feature their hint
// describes. A board is read with every template it names (a projectile a boss fires, a
// blocker a spawner puts up, a shot a blocker fires), so a level that loses its last user
// of a component fails here rather than going unnoticed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "core/LevelLoader.h"
#include "platform/Content.h"
#include "platform/Engine.h"

namespace {

using nlohmann::json;

class ShippedBoards {
public:
    ShippedBoards() : engine_({.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false}) {
        app::RegisterGameTypes(engine_.registry());
        engine_.content().Load();
        for (const std::string& file : engine_.content().List("templates")) {
            json doc = engine_.content().ReadJson(file);
            if (!doc.contains("templates")) continue;
            for (auto& [name, t] : doc["templates"].items()) templates_[name] = t;
        }
    }

    int Levels() { return static_cast<int>(engine_.content().List("levels").size()); }

    // The component types of a level's board and of every template reachable from it.
    std::set<std::string> Uses(int level) {
        std::set<std::string> types, seen;
        core::Attacks a = core::LoadLevel(engine_.content(), level);
        if (!a.quad.empty()) Walk(templates_.at(a.quad.name), types, seen);
        return types;
    }

private:
    void Walk(const json& j, std::set<std::string>& types, std::set<std::string>& seen) const {
        if (j.is_object()) {
            if (j.contains("type") && j["type"].is_string()) types.insert(j["type"].get<std::string>());
            for (const auto& [key, v] : j.items()) Walk(v, types, seen);
        } else if (j.is_array()) {
            for (const auto& v : j) Walk(v, types, seen);
        } else if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (auto it = templates_.find(s); it != templates_.end() && seen.insert(s).second) Walk(it->second, types, seen);
        }
    }

    platform::Engine engine_;
    std::map<std::string, json> templates_;
};

}  // namespace

TEST(BossCoverage, EveryAttackProjectileBlockerAndHazardIsOnSomeLevel) {
    ShippedBoards boards;
    std::map<std::string, std::set<int>> usedBy;
    for (int level = 1; level <= boards.Levels(); ++level)
        for (const std::string& type : boards.Uses(level)) usedBy[type].insert(level);
    for (const char* type : {
             // firing scripts
             "Ban", "Ban1", "BanThuong", "SpriteBan", "BanOGIua", "BanOGIua1", "BanOGIua2", "ConBossBanOGiua", "BanOTren2",
             "BanOTren3",
             // projectiles and the beam
             "Ball", "Ball1", "BallThuong", "BallSprite", "BallLaser", "BallParabolPhai", "BallParabolTrai", "BallSkullPhai1",
             "BallSkullTrai1", "BallBossKunai1", "Beam",
             // blocker spawners and their slides
             "ConChanBossBan", "HienThiConChanKorvaDiNgang", "HienThiConChanKorvaDidoc", "ConChanHienRa", "ConChanKorvaBosss",
             "ConChanKorvaDiNgang", "conchanbandidoc",
             // timed hazards and helpers
             "TatHienVatChan", "hangKorva", "TimerCountdown", "CsRotate", "DontRotate"}) {
        EXPECT_TRUE(usedBy.count(type)) << type << " is on no shipped level";
    }
}

TEST(BossCoverage, HintLevelsCarryTheFeatureTheirHintShows) {
    ShippedBoards boards;
    struct Case {
        int level;
        const char* needs;  // a component the hint's feature cannot go without
    };
    for (const Case c : {Case{60, "BossManager3"}, Case{70, "BossManager3"}, Case{80, "BossManager3"}, Case{100, "BossManager3"},
                         Case{110, "BossManager"}, Case{120, "BossManager"}, Case{130, "BossManager"},
                         Case{33, "HienThiConChanKorvaDidoc"}, Case{56, "HienThiConChanKorvaDidoc"},
                         Case{76, "HienThiConChanKorvaDidoc"}}) {
        const std::set<std::string> uses = boards.Uses(c.level);
        EXPECT_TRUE(uses.count(c.needs)) << "level " << c.level << " lacks " << c.needs;
        // A board whose shots stun the launcher must give it the contact that reacts to them.
        const bool stuns = uses.count("Ball") || uses.count("Ball1") || uses.count("BallSprite") || uses.count("BallLaser") ||
                           uses.count("BallSkullPhai1") || uses.count("BallParabolPhai");
        if (stuns) {
            EXPECT_TRUE(uses.count("CannonMount")) << "level " << c.level << " fires at a launcher that cannot feel it";
        }
    }
}

// The boss's death bonus counts in the score the result reads, so a boss level's star
// scores must let the bonus alone earn one star, not two, and always earn that one. The relay's bosses leave 60000 in the score by the time its
// last boss is reported: each pays its 20000 as fliers.
TEST(BossCoverage, ABossWinWithoutPointsEarnsOneStar) {
    platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false});
    app::RegisterGameTypes(engine.registry());
    engine.content().Load();
    // The stars sit at shares of the target set on the play scene's progress bar.
    std::vector<float> shares;
    std::function<void(const json&)> find = [&](const json& j) {
        if (j.is_object() && j.value("type", "") == "CProgress") shares = j.at("targetsPercent").get<std::vector<float>>();
        if (j.is_structured())
            for (const auto& v : j) find(v);
    };
    find(engine.content().ReadJson("scenes/play.json"));
    ASSERT_GE(shares.size(), 3u);
    const float oneStar = shares[0], twoStars = shares[1];
    struct Case {
        int level;
        int bonus;  // what the boss's death leaves in the score the completion reads
    };
    for (const Case c : {Case{10, 20000}, Case{20, 20000}, Case{25, 20000}, Case{27, 20000}, Case{30, 60000},
                         Case{60, 20000}, Case{70, 20000}, Case{80, 20000}, Case{100, 20000}, Case{110, 20000},
                         Case{120, 20000}, Case{130, 20000}}) {
        const core::Attacks level = core::LoadLevel(engine.content(), c.level);
        // A level's own star scores, or the bar's shares of its score.
        const float one = level.stars.empty() ? oneStar * level.score : static_cast<float>(level.stars[0]);
        const float two = level.stars.empty() ? twoStars * level.score : static_cast<float>(level.stars[1]);
        EXPECT_GE(c.bonus, one) << "level " << c.level << ": a win earns no star";
        EXPECT_LT(c.bonus, two) << "level " << c.level << ": the bonus alone earns two stars or more";
    }
}
