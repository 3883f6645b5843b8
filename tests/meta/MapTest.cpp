// The level map from the shipped content: one button per level file, stars and locks
// from the save, the newest-level ring, where the board opens, playing a level, the rate
// prompt and the tall-screen adapters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "meta/CButton.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "meta/DialogController.h"
#include "meta/LayoutAdapters.h"
#include "meta/LevelButton.h"
#include "meta/LevelController.h"
#include "meta/MapController.h"
#include "meta/ScreenFader.h"
#include "meta/TabBehaviour.h"
#include "meta/Utils.h"
#include "meta/Worlds.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "platform/UICanvas.h"
#include "platform/Render.h"
#include "platform/UIImage.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using meta::DialogController;
using meta::DialogType;
using meta::LevelButton;
using meta::LevelController;
using meta::MapController;

namespace {
using support::kDt;
// The fixed wall clock, in seconds. It makes the half-hour wait of the rate prompt exact, and it
// is so large that an asking time of 0 counts as long past.
constexpr double kNow = 1'800'000'000.0;

// The play scene belongs to the level driver; the map only needs something at index 2.
constexpr const char* kPlayScene = R"({ "format": 1, "index": 2, "name": "play", "objects": [
  { "name": "Controller", "components": [ { "type": "BaseController", "sceneName": "play" } ] } ] })";

// A stand-in shop: the real one comes with the booster shop. Its second tab starts open.
constexpr const char* kShopTemplate = R"({ "format": 1, "templates": { "TestShop": {
  "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    { "type": "Animator", "controller": "dialog" },
    { "type": "Dialog" } ],
  "children": [
    { "name": "Tabs", "components": [ { "type": "TabBehaviour", "tabContents": ["Tabs/Rubies", "Tabs/Boosters"] } ],
      "children": [ { "name": "Rubies", "active": false }, { "name": "Boosters" } ] } ] } } })";

// Level files in the shipped folder, counted without the game's code.
int LevelFilesOnDisk() {
    // Counts names made of the head, digits and the tail. Kept apart from the game's own counting
    // so that the two can be checked against each other.
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MARBLECHAIN_CONTENT_DIR) / "levels")) {
        // "Level_" + digits + ".json"
        std::string f = e.path().filename().string();
        const std::string head = "Level_", tail = ".json";
        // The length test comes first: it rules out names with no room for a digit, such as
        // Level_.json, and keeps the subtraction below from wrapping round.
        if (f.size() <= head.size() + tail.size() || f.rfind(head, 0) != 0 || !f.ends_with(tail)) continue;
        // For Level_12.json this is 13 characters less 6 and 5, leaving the two of "12".
        std::string digits = f.substr(head.size(), f.size() - head.size() - tail.size());
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) ++n;
    }
    return n;
}

// Runs the shipped map with two small additions laid over the content, a play scene and a test
// shop. Tests prepare the save, the clock or the screen first and then call Open, because the map
// is built from them when its scene loads.
struct Map : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<platform::Engine> engine;
    platform::HeadlessBackend* backend = nullptr;

    Map() {
        dir.Write("content/scenes/play.json", kPlayScene);
        dir.Write("content/templates/testshop.json", kShopTemplate);
        engine = std::make_unique<platform::Engine>(platform::EngineConfig{.contentDir = MARBLECHAIN_CONTENT_DIR,
                                                                           .overrideContentDir = dir.path() / "content",
                                                                           .dataDir = dir.path() / "data",
                                                                           .echoLog = false});
        auto b = std::make_unique<platform::HeadlessBackend>();
        // The engine takes ownership two lines below, so this plain pointer is kept for changing
        // the clock, the screen size and the safe area later. It is valid as long as the engine
        // is.
        backend = b.get();
        backend->fixedWallClock = kNow;
        engine->SetBackend(std::move(b));
        support::StartGame(*engine);
        app::ConfigureGame(*engine);
        meta::CPlayerPrefs::useRijndael(true);
    }
    // Opens the map and runs its first frames.
    void Open() {
        // May be called again within a test: loading the scene builds a new map from the save as
        // it stands. Buttons and controllers fetched before the call must be fetched anew.
        engine->LoadSceneNow(1);
        engine->Step(kDt);
        engine->Step(kDt);
    }
    void Seconds(float s) {
        support::StepSeconds(*engine, s);
    }
    MapController& Controller() const {
        auto* c = engine->FindObjectOfType<MapController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Goes by the order of the children and passes over any child that is not a level button, so
    // level n is expected at index n - 1.
    std::vector<LevelButton*> Buttons() const {
        std::vector<LevelButton*> out;
        for (const auto& ch : Controller().levelButtons->gameObject().children())
            if (auto* b = ch->GetComponent<LevelButton>()) out.push_back(b);
        return out;
    }
    // Levels count from 1. The checked access throws for a level without a button, including level
    // 0, whose index wraps to a huge number.
    LevelButton& Button(int level) const { return *Buttons().at(static_cast<size_t>(level - 1)); }
    bool RateShowing() const { return DialogController::instance->IsDialogShowing(DialogType::Rate); }
};

// The look expected of one button. A level can be neither locked nor newest, which is the state of
// one already passed.
struct Seen {
    int stars;
    bool locked;
    bool newest;
};

// Checks the button's own answers against the objects and components that show them. The lock is
// read in four places, and all must agree: a button that looks locked but can be pressed fails
// here.
void ExpectButton(const LevelButton& b, Seen want) {
    SCOPED_TRACE("level " + std::to_string(b.level));
    EXPECT_EQ(b.shownStars(), want.stars);
    EXPECT_EQ(b.locked(), want.locked);
    EXPECT_EQ(b.lockMark->activeSelf(), want.locked);
    EXPECT_EQ(b.GetComponent<meta::CButton>()->isActive, !want.locked);
    EXPECT_EQ(b.button->interactable, !want.locked);
    EXPECT_EQ(b.marker() != nullptr, want.newest);
    // Stars go on in order: two stars are the first two.
    EXPECT_EQ(b.star1->activeSelf() && b.stars->activeSelf(), want.stars >= 1);
    // A star is visible only if it and the group around it are both active. With two stars
    // expected, the first two must be visible and the third not.
    EXPECT_EQ(b.star2->activeSelf() && b.stars->activeSelf(), want.stars >= 2);
    EXPECT_EQ(b.star3->activeSelf() && b.stars->activeSelf(), want.stars >= 3);
}
}  // namespace

TEST_F(Map, OneButtonPerShippedLevelInOrder) {
    Open();
    int files = LevelFilesOnDisk();
    ASSERT_GT(files, 8) << "the opening position tests want levels past the first screen";
    EXPECT_EQ(MapController::ShippedLevelCount(engine->content()), files);
    auto buttons = Buttons();
    ASSERT_EQ(static_cast<int>(buttons.size()), files);
    // Below any place on the trail, so the first button passes and every later one is compared
    // with the one before it.
    float lastY = -1;
    for (int i = 0; i < files; ++i) {
        EXPECT_EQ(buttons[i]->level, i + 1);
        EXPECT_EQ(buttons[i]->levelText->text, std::to_string(i + 1));
        float y = buttons[i]->GetComponent<platform::RectTransform>()->anchoredPosition.y;
        EXPECT_GT(y, lastY) << "the trail climbs the board level by level";
        lastY = y;
    }
    EXPECT_GT(Controller().trail->gameObject().children().size(), 0u) << "dots between the buttons";
    // The board is tall enough for the last button and its margin.
    EXPECT_GE(Controller().content->rectSize().y, lastY + Controller().topMargin - 0.5f);
}

TEST_F(Map, ALevelAddedToTheContentGetsAButton) {
    int files = LevelFilesOnDisk();
    // The copy of the last level file only has to be a valid level. It goes into the override
    // folder, which the engine reads along with the shipped one.
    std::string last = engine->content().ReadText("levels/Level_" + std::to_string(files) + ".json");
    dir.Write("content/levels/Level_" + std::to_string(files + 1) + ".json", last);
    // A gap ends the run: a stray far-off level does not appear.
    dir.Write("content/levels/Level_" + std::to_string(files + 5) + ".json", last);
    Open();
    // Of the two files added only the first continues the run. With 200 shipped levels the test
    // writes 201 and 205, and 201 buttons must appear.
    EXPECT_EQ(static_cast<int>(Buttons().size()), files + 1);
}

TEST_F(Map, FreshInstallOpensLevelOneOnly) {
    Open();
    ExpectButton(Button(1), {0, false, true});
    for (size_t i = 1; i < Buttons().size(); ++i) ExpectButton(*Buttons()[i], {0, true, false});
    auto* marker = Button(1).marker();
    EXPECT_EQ(marker->parent(), &Button(1).gameObject());
    EXPECT_FLOAT_EQ(marker->transform().position().z, Button(1).transform().position().z - 1);
    // The position is kept as for a board that runs sideways: its first number is the distance
    // along the board and its second half of the 640 screen height.
    EXPECT_EQ(*Controller().boardPosition(), (platform::Vector2{-568, 320}));
    // Our board runs up the screen: along it is y; across, it is centred.
    EXPECT_EQ(Controller().content->anchoredPosition, (platform::Vector2{0, -568}));
    EXPECT_FALSE(RateShowing());
}

TEST_F(Map, StarsOfPassedLevelsAfterWins) {
    LevelController::RecordWin(1, 3);
    LevelController::RecordWin(2, 2);
    LevelController::RecordWin(3, 0);  // passed with no star at all
    LevelController::RecordWin(4, 1);
    LevelController::RecordWin(2, 1);  // a worse replay keeps the two
    // Comes after the wins and makes level 6 the newest. Level 5 then counts as passed without a
    // stored result and shows one star, whereas level 3, stored with 0, shows none.
    LevelController::SetUnlockLevel(6);  // level 5 passed with nothing stored
    Open();
    ExpectButton(Button(1), {3, false, false});
    ExpectButton(Button(2), {2, false, false});
    ExpectButton(Button(3), {0, false, false});
    ExpectButton(Button(4), {1, false, false});
    ExpectButton(Button(5), {1, false, false});
    ExpectButton(Button(6), {0, false, true});
    ExpectButton(Button(7), {0, true, false});

    nlohmann::json dump;
    Controller().DumpState(dump);
    EXPECT_EQ(dump["unlockLevel"], 6);
    EXPECT_EQ(dump["buttons"][0], (nlohmann::json{{"level", 1}, {"stars", 3}, {"locked", false}, {"newest", false}}));
    // The list counts from 0, so entry 5 is level 6 and entry 6 is level 7.
    EXPECT_EQ(dump["buttons"][5]["newest"], true);
    EXPECT_EQ(dump["buttons"][6]["locked"], true);
}

TEST_F(Map, EveryLevelWonLeavesNoLockAndNoMarker) {
    int n = LevelFilesOnDisk();
    // One past the last level: no button answers to it, so none may wear the marker. Nothing is
    // stored for any level, so each shows the single star of a passed one.
    LevelController::SetUnlockLevel(n + 1);
    Open();
    auto buttons = Buttons();
    ASSERT_GT(n, 0);
    ASSERT_EQ(static_cast<int>(buttons.size()), n) << "one button a level file";
    for (auto* b : buttons) ExpectButton(*b, {1, false, false});
}

TEST_F(Map, PressingAnUnlockedLevelPlaysIt) {
    LevelController::SetUnlockLevel(4);
    Open();
    std::string why;
    EXPECT_FALSE(platform::PressButton(*engine, "Level5", why)) << "locked";
    // As long as a successful press needs to fade and change scene, so a press that had worked in
    // spite of the lock would show by now.
    Seconds(0.5f);
    EXPECT_EQ(LevelController::GetCurrentLevel(), 1);
    EXPECT_EQ(engine->sceneIndex(), 1);
    EXPECT_FALSE(meta::ScreenFader::instance->overlay->enabled());

    ASSERT_TRUE(platform::PressButton(*engine, "Level2", why)) << why;
    // Set by the press itself, before the fade. The play scene loads only later and must find its
    // level already chosen.
    EXPECT_EQ(LevelController::GetCurrentLevel(), 2);
    engine->Step(kDt);
    EXPECT_EQ(engine->sceneIndex(), 1) << "the fade runs first";
    EXPECT_TRUE(meta::ScreenFader::instance->overlay->enabled());
    Seconds(0.5f);
    EXPECT_EQ(engine->sceneIndex(), 2);
}

TEST_F(Map, BoardPositionRule) {
    // Buttons 200 apart from 100 up, a 2000 high board, H 640: c - 2H = 720.
    std::vector<float> ys{100, 300, 500, 700, 900, 1100, 1300, 1500, 1700, 1900};
    // The wanted position is 0.6 of H below the button: for level 9, 1700 - 384 = 1316, so -1316.
    // The far limit is -(2000 - 1280) = -720, which is nearer and wins. For level 100 the last
    // button, at 1900, meets the same limit.
    struct Case {
        int unlock;
        float x;
    } cases[] = {
        {1, -568}, {8, -568},  // the first screen
        {9, -720},             // button 9 at 1700 wants -1316; the board's end holds it at -720
        {100, -720},           // beyond the buttons: the last one
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.unlock);
        EXPECT_EQ(*MapController::BoardPosition(c.unlock, ys, 640, 2000), (platform::Vector2{c.x, 320}));
    }
    // On a board 4000 high the far limit is -2720, so -1316 stands as it is.
    EXPECT_EQ(*MapController::BoardPosition(9, ys, 640, 4000), (platform::Vector2{-1316, 320})) << "unclamped";
    // The ninth button is at 200 here, which would ask for 384 - 200 = 184 beyond the start, and 0
    // is the upper limit.
    EXPECT_EQ(*MapController::BoardPosition(9, {0, 0, 0, 0, 0, 0, 0, 0, 200}, 640, 4000), (platform::Vector2{0, 320}))
        << "never past the board's start";
    EXPECT_FALSE(MapController::BoardPosition(9, {}, 640, 2000)) << "no buttons, nothing to scroll to";
}

TEST_F(Map, BoardOpensAtTheNewestLevelAndDragScrolls) {
    // Both are past the eight levels that keep the fixed first position, so the computed rule
    // applies to each.
    for (int unlock : {9, 99}) {
        SCOPED_TRACE(unlock);
        LevelController::SetUnlockLevel(unlock);
        Open();
        MapController& map = Controller();
        // A save may be ahead of the shipped levels; the board then opens at the last button.
        int newest = std::min(unlock, static_cast<int>(Buttons().size()));
        float y = Button(newest).GetComponent<platform::RectTransform>()->anchoredPosition.y;
        float h = map.interfaceCameraHeight * 100, c = map.content->rectSize().y;
        // The same rule as in BoardPositionRule, worked out from the live map. Clamp needs its low
        // bound first and no greater than the high one, so it relies on a board at least two
        // screen heights long.
        float along = std::clamp(-(y - 0.6f * h), -(c - 2 * h), 0.0f);
        EXPECT_FLOAT_EQ(map.boardPosition()->x, along);
        // Still there after the scroll rect had its frames: the layout agrees with the rule.
        EXPECT_FLOAT_EQ(map.content->anchoredPosition.y, along);
        auto r = Button(newest).GetComponent<platform::RectTransform>()->screenRect();
        EXPECT_GT(r.y, 0);
        EXPECT_LT(r.y + r.h, platform::Screen::height()) << "the newest button is on screen";
    }
    // A finger pushed up the screen lifts the board, bringing level 1 back into view.
    float before = Controller().content->anchoredPosition.y;
    auto& in = engine->input();
    in.PointerDown({360, 800});
    engine->Step(kDt);
    // The finger goes up 300 pixels in ten moves, with a frame after each so that the scroll
    // follows it as a drag. The check afterwards asks for more than 200 units of board.
    for (int i = 1; i <= 10; ++i) {
        in.PointerMove({360, 800.0f - 30 * i});
        engine->Step(kDt);
    }
    in.PointerUp();
    engine->Step(kDt);
    EXPECT_GT(Controller().content->anchoredPosition.y, before + 200);
}

TEST_F(Map, RatePromptTiming) {
    // With enough time passed, 6, 10 and 15 ask while 5, 7 and 12 do not. The wait must be longer
    // than 1800 s: exactly 1800 is refused and 1800.5 accepted. A rated game is not asked even at
    // 10.
    struct Case {
        int unlock;
        double now, asked;
        bool rated, ask;
    } cases[] = {
        {6, kNow, 0, false, true},          {5, kNow, 0, false, false},
        {7, kNow, 0, false, false},         {10, kNow, 0, false, true},
        {15, kNow, 0, false, true},         {12, kNow, 0, false, false},
        {6, kNow, kNow - 1800, false, false}, {6, kNow, kNow - 1800.5, false, true},
        {10, kNow, 0, true, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.unlock);
        EXPECT_EQ(MapController::ShouldAskRate(c.unlock, c.now, c.asked, c.rated), c.ask);
    }

    LevelController::SetUnlockLevel(6);
    Open();
    ASSERT_TRUE(RateShowing()) << "first visit at level 6";
    Seconds(0.5f);
    std::string why;
    ASSERT_TRUE(platform::PressButton(*engine, "No", why)) << why;
    // Saying No stores the time of the fixed clock, and the next two visits are measured from it:
    // 1000 s later is too soon, 1801 s is enough.
    EXPECT_DOUBLE_EQ(Velmora::Utils::GetAskRateTime(), kNow);
    backend->fixedWallClock = kNow + 1000;
    Open();
    EXPECT_FALSE(RateShowing()) << "put off for half an hour";
    backend->fixedWallClock = kNow + 1801;
    Open();
    ASSERT_TRUE(RateShowing());
    Seconds(0.5f);
    ASSERT_TRUE(platform::PressButton(*engine, "Yes", why)) << why;
    EXPECT_TRUE(meta::CUtils::IsGameRated());
    // Level 10 would ask, and the clock is far past the wait, so only the stored rating can keep
    // the prompt away.
    LevelController::SetUnlockLevel(10);
    backend->fixedWallClock = kNow + 100000;
    Open();
    EXPECT_FALSE(RateShowing()) << "rated once, never asked again";
}

TEST_F(Map, TallScreensMoveTheFooter) {
    // Both halves are exact in binary, so they are true ties: 62.5 goes to 62 and 37.5 to 38.
    // Ordinary rounding would turn the first into 0.63.
    EXPECT_FLOAT_EQ(meta::LayoutAdapter::RoundRatio(0.625), 0.62f) << "halves to even";
    EXPECT_FLOAT_EQ(meta::LayoutAdapter::RoundRatio(0.375), 0.38f);
    EXPECT_FLOAT_EQ(meta::LayoutAdapter::RoundRatio(1920.0 / 1080.0), 1.78f);

    auto footerAt = [&](platform::Vector2 screen) {
        // The size has to be set before the scene opens, because the footer's adapter reads it
        // while the map starts.
        backend->SetScreenSize(screen);
        Open();
        auto* f = engine->FindObjectOfType<meta::MapFooter>();
        EXPECT_NE(f, nullptr);
        return f->GetComponent<platform::RectTransform>()->anchoredPosition;
    };
    // 1920 / 1080 rounds to 1.78, where the footer keeps its authored place. At 1080 by 2160 the
    // ratio is exactly 2 and it moves to -119, 340. The logged ratios show that each shape was
    // recognised.
    platform::Vector2 authored = footerAt({1080, 1920});
    EXPECT_NE(authored, (platform::Vector2{-119, 340}));
    EXPECT_EQ(engine->log().Count("TileManHInh1.78"), 1u);
    EXPECT_EQ(footerAt({1080, 2160}), (platform::Vector2{-119, 340}));
    EXPECT_EQ(engine->log().Count("TileManHInh2"), 1u);

    // The home adapters, on widgets of their own; the header ones read width / height.
    auto& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    // Builds a widget with one adapter on it. A lambda cannot be handed a type directly, so the
    // tag argument carries it. The position 5, 5 is a mark: a widget still there afterwards was
    // not moved.
    auto add = [&](auto tag) -> platform::RectTransform& {
        using A = typename decltype(tag)::type;
        auto& o = engine->CreateObject("Widget", &canvas);
        auto& rt = o.AddComponent<platform::RectTransform>();
        rt.anchoredPosition = {5, 5};
        o.AddComponent<A>();
        return rt;
    };
    auto& footer = add(std::type_identity<meta::footerinmain>{});
    auto& bg = add(std::type_identity<meta::homebg>{});
    auto& logo = add(std::type_identity<meta::logox>{});
    auto& row = add(std::type_identity<meta::nuthome>{});
    auto& header = add(std::type_identity<meta::Headerinmain>{});
    auto& header1 = add(std::type_identity<meta::Headerinmain1>{});
    engine->Step(kDt);
    engine->Step(kDt);
    EXPECT_EQ(footer.anchoredPosition, (platform::Vector2{0, -600}));
    EXPECT_EQ(bg.transform().localScale(), (platform::Vector3{1, 1.2f, 1}));
    EXPECT_EQ(logo.anchoredPosition, (platform::Vector2{0, 420}));
    EXPECT_EQ(row.anchoredPosition, (platform::Vector2{-191, -460}));
    // These divide width by height, so the tall screen gives them 1080 / 2160 = 0.5 and not 2.
    // They find no match and leave their widgets on the mark.
    EXPECT_EQ(header.anchoredPosition, (platform::Vector2{5, 5}));
    EXPECT_EQ(header1.anchoredPosition, (platform::Vector2{5, 5}));
    EXPECT_FLOAT_EQ(header.GetComponent<meta::Headerinmain>()->tile(), 0.5f);
}

TEST_F(Map, ShopOpensOnItsFirstTab) {
    Open();
    Controller().OpenShop();
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Shop)) << "the shipped shop";
    DialogController::instance->CloseCurrentDialog();
    Seconds(1);
    ASSERT_FALSE(DialogController::instance->IsDialogShowing());
    // Points the shop's entry at the test template. The list is indexed by the numeric value of
    // DialogType, so the entry must be replaced in place.
    DialogController::instance->baseDialogs.at(static_cast<size_t>(DialogType::Shop)) = {"TestShop"};
    // Gives OpenShop a dialog to replace. If the shop were stacked instead, the list below would
    // hold two.
    DialogController::instance->ShowDialog(DialogType::Ok, meta::DialogShow::STACK);
    Seconds(0.5f);
    Controller().OpenShop();
    Seconds(0.5f);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Shop));
    EXPECT_EQ(DialogController::instance->dialogs.size(), 1u) << "the shop replaces what was up";
    auto* tabs = DialogController::instance->current->gameObject().GetComponentInChildren<meta::TabBehaviour>();
    ASSERT_NE(tabs, nullptr);
    // The template starts with its second tab open and its first inactive, so this passes only if
    // opening the shop chooses the first tab.
    EXPECT_EQ(tabs->currentTab, 0);
    EXPECT_TRUE(tabs->tabContents[0]->activeSelf());
    EXPECT_FALSE(tabs->tabContents[1]->activeSelf());
}

// Bubbles scroll up under the header: it is drawn after the board and fully opaque, so
// none shows through it.
TEST_F(Map, TheHeaderCoversTheBubblesScrolledUnderIt) {
    Open();
    auto* header = engine->Find("Hud/Header");
    auto* scroll = engine->Find("Canvas/Scroll");
    ASSERT_TRUE(header && scroll);
    // Finds the layer an object is drawn on by climbing to the nearest Canvas, starting with the
    // object itself. With none on the way the answer is -1.
    auto layer = [](const platform::GameObject* o) {
        for (; o; o = o->parent())
            if (const auto* c = o->GetComponent<platform::Canvas>()) return c->layer();
        return -1;
    };
    EXPECT_GT(layer(header), layer(scroll)) << "drawn over the board";
    auto* image = header->GetComponent<platform::UIImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "white");
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

TEST_F(Map, TheNearEndHoldsAndSpringsBackLikeAPhoneList) {
    Open();
    auto& board = *Controller().content;
    // The arithmetic below measures from -568, so the test stops here if the board did not open at
    // the near end.
    ASSERT_FLOAT_EQ(board.anchoredPosition.y, -568);
    // A fresh save opens at the near end: a finger pushed 400 pixels up the screen pulls
    // the board only part of the way, and it springs back when let go.
    auto& in = engine->input();
    in.PointerDown({360, 900});
    engine->Step(kDt);
    for (int i = 1; i <= 10; ++i) {
        in.PointerMove({360, 900.0f - 40 * i});
        engine->Step(kDt);
    }
    // How far the board has left its resting place: 0 at rest. The finger went 400 pixels, and a
    // board that simply followed it would fail the upper limit of 200.
    float pulled = board.anchoredPosition.y + 568;
    EXPECT_GT(pulled, 20) << "the board gives a little under the finger";
    EXPECT_LT(pulled, 200) << "and far less than the finger went (400 screen pixels)";
    in.PointerUp();
    engine->Step(kDt);
    Seconds(0.8f);
    EXPECT_NEAR(board.anchoredPosition.y, -568, 0.5f) << "back at the near end, with level 1 low on the screen";
    auto r = Button(1).GetComponent<platform::RectTransform>()->screenRect();
    EXPECT_GT(r.y, platform::Screen::height() * 0.6f);
}

TEST_F(Map, EveryNumberFitsItsBubbleAndLocksLeaveItReadable) {
    Open();
    // Makes sure that three-digit numbers, the widest ones, are among those measured.
    ASSERT_GE(Buttons().size(), 130u);
    for (LevelButton* b : Buttons()) {
        SCOPED_TRACE(b->level);
        auto* number = b->levelText.get();
        ASSERT_NE(number, nullptr);
        const float bubble = b->GetComponent<platform::RectTransform>()->rectSize().x;
        const float width = number->preferredWidth();
        EXPECT_LE(width, 0.8f * bubble) << "inside the bubble's rim";
        if (!b->locked()) continue;
        // The digits' box (their cap height is under three quarters of the size) stays
        // clear of every part of the padlock.
        const float halfHeight = 0.37f * number->fontSize;
        for (const auto& part : b->lockMark->children()) {
            auto* rt = part->GetComponent<platform::RectTransform>();
            // The parts are placed relative to the padlock, so its own offset is added to bring
            // them into the same frame as the number, whose box is taken as centred on the button.
            platform::Vector2 at = b->lockMark->GetComponent<platform::RectTransform>()->anchoredPosition + rt->anchoredPosition;
            platform::Vector2 half = rt->rectSize() * 0.5f;
            // Two boxes are apart if they clear each other on one axis. For a number 40 wide, a
            // part at 30 with a half width of 8 begins at 22, beyond the number's edge at 20, and
            // passes whatever its height.
            bool apart = at.x - half.x >= width / 2 || at.x + half.x <= -width / 2 || at.y - half.y >= halfHeight ||
                         at.y + half.y <= -halfHeight;
            EXPECT_TRUE(apart) << part->name() << " covers the number";
        }
    }
}

namespace {
// Whether a template's tree holds a boss (a component whose type names a BossManager).
bool HoldsBoss(const nlohmann::json& object) {
    // Missing lists and types are read as empty, so an object without components or children is
    // simply not a boss. The search then goes down through the children and stops at the first
    // find.
    for (const auto& c : object.value("components", nlohmann::json::array()))
        if (c.value("type", "").find("BossManager") != std::string::npos) return true;
    for (const auto& ch : object.value("children", nlohmann::json::array()))
        if (HoldsBoss(ch)) return true;
    return false;
}
}  // namespace

// The map's boss list is the levels whose board brings a boss, read from the level files.
TEST_F(Map, TheBossListIsTheLevelsWhoseBoardCarriesABoss) {
    const std::filesystem::path content = MARBLECHAIN_CONTENT_DIR;
    nlohmann::json templates = nlohmann::json::object();
    for (const auto& f : std::filesystem::directory_iterator(content / "templates")) {
        const nlohmann::json file = nlohmann::json::parse(std::ifstream(f.path()));
        // Gathers the templates of all files under their names, so that a level's board can be
        // looked up without knowing which file holds it.
        for (const auto& [name, t] : file["templates"].items()) templates[name] = t;
    }
    std::vector<int> bosses;
    // Has no upper bound of its own: the first missing number ends it, which matches how the map
    // counts its run of levels.
    for (int level = 1;; ++level) {
        std::ifstream in(content / "levels" / ("Level_" + std::to_string(level) + ".json"));
        if (!in) break;
        const std::string quad = nlohmann::json::parse(in).value("quad", "");
        // The name is looked up before it is used, because indexing a missing key would add an
        // empty entry. A level with no board name, or an unknown one, counts as having no boss.
        if (templates.contains(quad) && HoldsBoss(templates[quad])) bosses.push_back(level);
    }
    ASSERT_GE(bosses.size(), 10u);
    Open();
    EXPECT_EQ(Controller().bossLevels, bosses);
}

// Each state has its own face: passed, newest, locked and boss levels are told apart at a
// glance, and a boss level wears its badge whatever its state.
TEST_F(Map, ButtonFacesTellPlayedNewestLockedAndBossApart) {
    // Makes 12 the newest level, so that boss level 10 is passed and boss level 20 still locked.
    // The passed one takes the boss face, the locked one keeps the locked face, and both wear the
    // badge.
    LevelController::SetUnlockLevel(12);
    Open();
    struct Case {
        int level;
        const char* face;
        bool badge;
    };
    const Case cases[] = {
        {1, "map_level_done", false},  {10, "map_level_boss", true},  {12, "map_level_newest", false},
        {13, "map_level_locked", false}, {20, "map_level_locked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const LevelButton& b = Button(c.level);
        EXPECT_EQ(b.face->sprite, c.face);
        EXPECT_EQ(b.bossBadge->activeSelf(), c.badge);
        EXPECT_EQ(b.isBoss, c.badge);
    }
}

// On every shape, with a notch and a gesture bar: the header, the hint and the video button
// keep inside the safe area (the header's plate still reaching the screen's top), the Start
// box shows (drawn over its world, clear of the hint) and the first world covers the
// screen from side to side.
TEST_F(Map, ItsBarsKeepToTheSafeAreaAndItsGroundCoversTheScreen) {
    struct Shape {
        platform::Vector2 size;
        platform::ScreenInsets insets;
    };
    for (const Shape& shape : {Shape{{720, 1280}, {}}, Shape{{1080, 2340}, {0, 110, 0, 72}}, Shape{{1536, 2048}, {0, 48, 0, 40}}}) {
        SCOPED_TRACE(shape.size.x);
        backend->SetScreenSize(shape.size);
        backend->safeArea = shape.insets;
        Open();
        // Screen y grows downwards, so the safe area ends at the height less the bottom inset, and
        // a bar fits when its top is at or below the first value and its far edge at or above the
        // second.
        const float top = shape.insets.top, bottom = shape.size.y - shape.insets.bottom;
        auto rect = [&](const char* path) {
            auto* o = engine->Find(path);
            EXPECT_NE(o, nullptr) << path;
            return o ? o->GetComponent<platform::RectTransform>()->screenRect() : platform::ScreenRect{};
        };
        for (const char* path : {"Hud/Header", "Hud/Footer/Hint", "Hud/RewardButton"}) {
            SCOPED_TRACE(path);
            platform::ScreenRect r = rect(path);
            EXPECT_GE(r.y, top - 0.5f);
            EXPECT_LE(r.y + r.h, bottom + 0.5f);
        }
        EXPECT_LE(rect("Hud/Header/Cap").y, 0) << "no gap above the header";
        platform::ScreenRect start = rect("Canvas/Scroll/Board/Start"), hint = rect("Hud/Footer/Hint");
        EXPECT_GE(hint.y, start.y + start.h) << "the hint sits below the Start box";
        EXPECT_GT(start.y, top);
        platform::ScreenRect world = rect("Canvas/Scroll/Board/Worlds/World1");
        EXPECT_LE(world.x, 0);
        EXPECT_GE(world.x + world.w, shape.size.x);
        EXPECT_LE(world.y, start.y);
        // Drawn over its world, not under it.
        const platform::DrawList& frame = engine->render().BuildFrame();
        // Gives the place of an object's first item in the frame's draw list, or -1 if it draws
        // nothing. Later items are painted over earlier ones, so the larger index lies on top.
        auto first = [&](const char* path) {
            const auto id = engine->Find(path)->id();
            for (size_t i = 0; i < frame.items.size(); ++i)
                if (frame.items[i].objectId == id) return static_cast<long>(i);
            return -1L;
        };
        EXPECT_GT(first("Canvas/Scroll/Board/Start"), first("Canvas/Scroll/Board/Worlds/World1"));
    }
}

// Every world's stretch carries its own decorations, beside the road and never on it.
TEST_F(Map, EachWorldIsDecoratedBesideTheRoad) {
    Open();
    std::vector<meta::World> worlds = meta::Worlds::Read(engine->content());
    std::vector<LevelButton*> buttons = Buttons();
    std::vector<platform::Vector2> centres;
    for (auto* b : buttons) centres.push_back(b->GetComponent<platform::RectTransform>()->anchoredPosition);
    std::vector<int> seen(worlds.size(), 0);
    for (const auto& ch : engine->Find("Canvas/Scroll/Board/Worlds")->children()) {
        if (ch->name() != "Decoration") continue;
        auto* rt = ch->GetComponent<platform::RectTransform>();
        const platform::Vector2 at = rt->anchoredPosition;
        // The world whose stretch holds it: the last whose first button lies below it.
        size_t w = 0;
        // Worlds come in order of their first level, so the last match wins. A stretch starts 60
        // below its first button, and a world whose first level has no button is skipped before
        // its index is used.
        for (size_t k = 0; k < worlds.size(); ++k)
            if (static_cast<size_t>(worlds[k].firstLevel) <= centres.size() &&
                centres[static_cast<size_t>(worlds[k].firstLevel - 1)].y - 60 <= at.y)
                w = k;
        ++seen[w];
        const std::string& sprite = ch->GetComponent<platform::UIImage>()->sprite;
        EXPECT_NE(std::find(worlds[w].decorations.begin(), worlds[w].decorations.end(), sprite), worlds[w].decorations.end())
            << sprite << " in world " << w + 1;
        // Clear of the road: 60 canvas pixels (a button's half and the road's) from any point of it.
        for (float k = 0; k + 1 <= static_cast<float>(centres.size()); k += 0.05f) {
            // The road is a sine 205 wide to each side that repeats every six levels and climbs
            // 119 a level from 850. Level 1 (k = 0) is at 102.5, 850 and level 2 at 205, 969. The
            // steps of 0.05 also test the stretches between buttons.
            const float x = 205 * std::sin(2 * 3.14159265f * (k + 0.5f) / 6);
            const float y = 850 + k * 119;
            // The distance grows with the picture's width: one 100 wide must keep its centre at
            // least 60 + 50 - 20 = 90 from every point tested.
            ASSERT_GT(std::hypot(at.x - x, at.y - y), 60 + rt->rectSize().x / 2 - 20) << "a decoration on the road near level " << k + 1;
        }
    }
    for (size_t w = 0; w < worlds.size(); ++w) EXPECT_GE(seen[w], 10) << "world " << w + 1;
}
