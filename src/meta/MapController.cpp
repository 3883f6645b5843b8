/*
 * Builds the level map from the level files found in the content, then scrolls it to the player's
 * newest level. BuildBoard places one button per level and collects their centres, where index k
 * stands for level k + 1; the road, trail and world passes all work from that list. The buttons,
 * road and trail share one curve, TrailPoint, which keeps them lined up. Awake does the building
 * and placing, and Start may then ask for a rating.
 */
#include "meta/MapController.h"

#include "meta/Worlds.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/LevelLoader.h"
#include "meta/CUtils.h"
#include "meta/DialogController.h"
#include "meta/LevelButton.h"
#include "meta/LevelController.h"
#include "meta/TabBehaviour.h"
#include "meta/Utils.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UIImage.h"
#include "platform/UIScrollRect.h"

namespace meta {

namespace {
// The board opens here while the newest level is on the first screen.
constexpr platform::Vector2 kFirstScreenPosition{-568, 320};
constexpr int kFirstScreenLevels = 8;
// Together these give the levels 6, 10, 15, 20 and so on.
constexpr int kFirstRateLevel = 6;
constexpr int kRateLevelStep = 5;
constexpr double kRateRepeatSeconds = 1800;

// Clamps like the engine's float clamp: the lower bound wins when the bounds cross.
float ClampLowFirst(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

int MapController::ShippedLevelCount(const platform::Content& content) {
    std::vector<std::string> files = content.List("levels");
    // Counting stops at the first gap: with files for levels 1, 2 and 4 the result is 2, so the
    // board has no button without a level behind it.
    std::set<std::string> present(files.begin(), files.end());
    int n = 0;
    while (present.count(core::LevelFile(n + 1))) ++n;
    return n;
}

// The result's x is the position along the board, which PlaceBoard applies to the board's y. It is
// empty only when the player is past the first screen and there are no buttons to aim at.
std::optional<platform::Vector2> MapController::BoardPosition(int unlockLevel, const std::vector<float>& buttonYs,
                                                              float cameraHeightPixels, float boardHeight) {
    if (unlockLevel <= kFirstScreenLevels) return kFirstScreenPosition;
    if (buttonYs.empty()) return std::nullopt;
    float h = cameraHeightPixels;
    // Winning the last level unlocks one more than exists, so the index is held to the last
    // button: with 50 buttons and 51 unlocked, k is 49.
    size_t k = static_cast<size_t>(std::min(unlockLevel - 1, static_cast<int>(buttonYs.size()) - 1));
    // With h 1000, a board 8000 high and a button at 3000, x is -(3000 - 600) = -2400, which
    // brings the button to 600. A button at 7500 would give -6900 and is held at -6000. On a board
    // shorter than 2h the lower bound rises above 0.
    float x = ClampLowFirst(-(buttonYs[k] - 0.6f * h), -(boardHeight - 2 * h), 0);
    return platform::Vector2{x, kFirstScreenPosition.y};
}

bool MapController::ShouldAskRate(int unlockLevel, double now, double askRateTime, bool rated) {
    if (rated) return false;
    bool atStep = unlockLevel == kFirstRateLevel || (unlockLevel > kFirstRateLevel && unlockLevel % kRateLevelStep == 0);
    // The wait must be exceeded, so exactly 1800 seconds after the last asking still gives no.
    return atStep && now - askRateTime > kRateRepeatSeconds;
}

void MapController::Awake() {
    BaseController::Awake();
    // Read before building, because the trail's colours and the board's position both depend on
    // it. PlaceBoard comes last, since it reads the button positions and board height that
    // BuildBoard sets.
    unlockLevel = LevelController::GetUnlockLevel();
    BuildBoard();
    PlaceBoard();
}

void MapController::Start() {
    BaseController::Start();
    if (ShouldAskRate(unlockLevel, CUtils::GetCurrentTime(), Velmora::Utils::GetAskRateTime(), CUtils::IsGameRated()))
        if (DialogController::instance)
            DialogController::instance->ShowDialog(DialogType::Rate, DialogShow::REPLACE_CURRENT);
}

void MapController::OpenShop() {
    DialogController* dialogs = DialogController::instance;
    if (!dialogs) return;
    // Fetched before it is shown, so the first tab can be chosen ahead of its appearance.
    Dialog* shop = dialogs->GetDialog(DialogType::Shop);
    if (!shop) return;
    if (auto* tabs = shop->gameObject().GetComponentInChildren<TabBehaviour>(true)) tabs->SetCurrentTab(0);
    dialogs->ShowDialog(shop, DialogShow::REPLACE_CURRENT);
}

// k is a button index and may be fractional, which gives points between buttons. With amplitude
// 200, period 8 and phase 0, button 2 sits at the full 200 to the right and button 4 is back at
// the centre. A period of 0 or less makes the trail straight.
platform::Vector2 MapController::TrailPoint(float k) const {
    float x = trailPeriod > 0 ? trailAmplitude * std::sin(2 * platform::kPi * (k + trailPhase) / trailPeriod) : 0;
    return {x, firstButtonY + k * buttonSpacing};
}

void MapController::BuildBoard() {
    platform::RectTransform* parent = levelButtons.get();
    if (!parent || levelButton.empty()) return;
    int count = ShippedLevelCount(engine().content());
    std::vector<platform::Vector2> centres;
    for (int k = 0; k < count; ++k) {
        platform::GameObject* b = engine().Instantiate(levelButton, {}, &parent->gameObject());
        // Giving up here also skips the board's height, the road, the trail and the worlds.
        if (!b) return;
        b->SetName("Level" + std::to_string(k + 1));
        // bossLevels holds level numbers counted from 1, so button k is looked up as k + 1.
        if (auto* lb = b->GetComponent<LevelButton>())
            lb->isBoss = std::find(bossLevels.begin(), bossLevels.end(), k + 1) != bossLevels.end();
        platform::Vector2 at = TrailPoint(static_cast<float>(k));
        if (auto* rt = b->GetComponent<platform::RectTransform>()) {
            // Measured from the board's bottom centre, so a button's y is its height on the board.
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->anchoredPosition = at;
            // Its stars and the newest-level marker stay within a button's size of it.
            rt->cullMargin = std::max(rt->rectSize().x, rt->rectSize().y);
        }
        // Added even when the button has no RectTransform, so that index k keeps standing for
        // level k + 1.
        centres.push_back(at);
    }
    if (auto* board = content.get()) {
        float top = centres.empty() ? 0 : centres.back().y + topMargin;
        board->sizeDelta.y = std::max(minBoardHeight, top);
    }
    // These follow the resize because BuildWorlds reads the board's new height as the top of its
    // last band.
    BuildRoad(centres);
    BuildTrail(centres);
    BuildWorlds(centres);
}

void MapController::BuildWorlds(const std::vector<platform::Vector2>& centres) {
    platform::RectTransform* bands = worldBands.get();
    if (!bands || centres.empty()) return;
    std::vector<World> worlds;
    // Unreadable world data costs only the bands, signs and decorations; the buttons, road and
    // trail are already in place.
    try {
        worlds = Worlds::Read(engine().content());
    } catch (const platform::ContentError& e) {
        platform::Log::Warning(std::string("map: ") + e.what());
        return;
    }
    const float boardTop = content.get() ? content->sizeDelta.y : centres.back().y + topMargin;
    const float firstScreenFoot = -kFirstScreenPosition.x;
    for (size_t w = 0; w < worlds.size(); ++w) {
        // The last world gets a next level one past the last button: with 40 buttons and worlds
        // starting at 1 and 21, the pairs are 1 and 21, then 21 and 41.
        int first = worlds[w].firstLevel, next = w + 1 < worlds.size() ? worlds[w + 1].firstLevel : static_cast<int>(centres.size()) + 1;
        // Leaving the loop rather than skipping one world relies on the list being in ascending
        // order of first level.
        if (first > static_cast<int>(centres.size())) break;
        // A world's stretch runs from half a step below its first button to half a step
        // below the next world's; the first starts at the first screen's foot (below it is
        // the board's own ground, seen only when dragged past the end), the last reaches the top.
        float from = w == 0 ? firstScreenFoot : centres[static_cast<size_t>(first - 1)].y - buttonSpacing / 2;
        // This is the same sum as the next world's start, so bands meet without a gap: with a
        // spacing of 150 and the next world's first button at 3300, one ends and the other begins
        // at 3225.
        float to = next <= static_cast<int>(centres.size()) ? centres[static_cast<size_t>(next - 1)].y - buttonSpacing / 2 : boardTop;
        if (worldBand.empty()) return;
        platform::GameObject* o = engine().Instantiate(worldBand, {}, &bands->gameObject());
        if (!o) return;
        o->SetName("World" + std::to_string(w + 1));
        if (auto* rt = o->GetComponent<platform::RectTransform>()) {
            // Anchored to both sides and pivoted at the bottom, so the position is the band's
            // lower edge, sizeDelta.y its height, and a width of 0 means as wide as the parent.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 0};
            rt->pivot = {0.5f, 0};
            rt->anchoredPosition = {0, from};
            rt->sizeDelta = {0, to - from};
            rt->cullMargin = 0;
        }
        if (auto* image = o->GetComponent<platform::UIImage>()) image->sprite = worlds[w].background;
        // The limit keeps Decorate within centres when the next world starts beyond the last
        // button.
        Decorate(worlds[w], first, std::min(next, static_cast<int>(centres.size()) + 1), centres, *bands);
        if (worldSign.empty()) continue;
        platform::Vector2 at = centres[static_cast<size_t>(first - 1)];
        platform::GameObject* sign = engine().Instantiate(worldSign, {}, &bands->gameObject());
        if (!sign) continue;
        sign->SetName("Sign" + std::to_string(w + 1));
        if (auto* srt = sign->GetComponent<platform::RectTransform>()) {
            // A first button at x 150 puts its sign at -100; one at exactly 0 counts as left and
            // puts it at 250.
            srt->anchorMin = srt->anchorMax = {0.5f, 0};
            // On the far side of the trail from its first button, a little above it.
            srt->anchoredPosition = {at.x > 0 ? at.x - 250 : at.x + 250, at.y + 40};
            srt->cullMargin = 0;
        }
        if (auto* back = sign->GetComponent<platform::UIImage>()) back->color = worlds[w].sign;
        std::vector<platform::UIText*> texts;
        sign->GetComponentsInChildren(texts);
        // Only the text on the object named "Number" gets the world's number; any other text in
        // the sign gets its name.
        for (auto* t : texts)
            t->text = t->gameObject().name() == "Number" ? "World " + std::to_string(w + 1) : worlds[w].name;
    }
}

void MapController::BuildRoad(const std::vector<platform::Vector2>& centres) {
    platform::RectTransform* parent = road.get();
    if (!parent || roadStone.empty() || roadStoneSpacing <= 0 || centres.empty()) return;
    constexpr int kSamples = 64;
    // A target of 0 puts the first stone on the first button. Distance is summed over short chords
    // of the curve, so stones are spaced along the bends rather than by height.
    float travelled = 0, next = 0;
    platform::Vector2 prev = centres.front();
    const float last = static_cast<float>(centres.size() - 1);
    for (int s = 0; s <= static_cast<int>(last) * kSamples; ++s) {
        platform::Vector2 p = TrailPoint(static_cast<float>(s) / kSamples);
        travelled += (p - prev).Length();
        prev = p;
        if (travelled < next) continue;
        // Moves on from the last target, not from the distance reached, so overshoot does not add
        // up: with spacing 30 and steps of 4, stones fall at 0, 32, 60 and 92.
        next += roadStoneSpacing;
        platform::GameObject* stone = engine().Instantiate(roadStone, {}, &parent->gameObject());
        if (!stone) return;
        if (auto* rt = stone->GetComponent<platform::RectTransform>()) {
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->anchoredPosition = p;
            rt->cullMargin = 0;
        }
    }
}

void MapController::Decorate(const World& world, int first, int next, const std::vector<platform::Vector2>& centres,
                             platform::RectTransform& parent) {
    // An empty picture list must stop here, since its size is the divisor when a picture is chosen
    // below.
    if (worldDecoration.empty() || world.decorations.empty()) return;
    // next is exclusive: it belongs to the following world, or lies one past the last button.
    for (int level = first; level < next; ++level) {
        const platform::Vector2 at = centres[static_cast<size_t>(level - 1)];
        // Away from the road: the side its button is not on.
        const float side = at.x > 0 ? -1.0f : 1.0f;
        // The first level's far side holds the world's sign.
        const bool signHere = level == first;
        // x is a copy of one of these two fields, so the exact float comparisons below are
        // reliable.
        for (float x : {decorationNearX, decorationFarX}) {
            if (signHere && x == decorationNearX) continue;
            platform::GameObject* o = engine().Instantiate(worldDecoration, {}, &parent.gameObject());
            if (!o) return;
            o->SetName("Decoration");
            if (auto* rt = o->GetComponent<platform::RectTransform>()) {
                // At level 4 the near picture is lowered by 14 and the far one raised by 18; at
                // level 5 it is the other way round.
                rt->anchorMin = rt->anchorMax = {0.5f, 0};
                // A little up and down the board, so a row reads as scattered, not ruled.
                rt->anchoredPosition = {side * x, at.y + ((level + (x == decorationFarX)) % 2 ? 18.0f : -14.0f)};
                rt->cullMargin = 0;
            }
            // Each row takes the pictures in turn, the rows out of step.
            const size_t turn = static_cast<size_t>(level) + (x == decorationFarX ? 1 : 0);
            // With three pictures, level 4 takes index 1 near the road and index 2 farther out.
            if (auto* image = o->GetComponent<platform::UIImage>()) image->sprite = world.decorations[turn % world.decorations.size()];
        }
    }
}

void MapController::BuildTrail(const std::vector<platform::Vector2>& centres) {
    platform::RectTransform* parent = trail.get();
    if (!parent || trailDot.empty() || trailDotSpacing <= 0) return;
    constexpr int kSamples = 64;  // per segment, enough for an even spacing by eye
    // Segment k joins levels k + 1 and k + 2 and is open once the upper one is unlocked: with 5
    // unlocked, the stretch from 4 to 5 is open and the one from 5 to 6 is locked.
    for (size_t k = 0; k + 1 < centres.size(); ++k) {
        // Walk the curve from button k to k + 1 and drop a dot every trailDotSpacing.
        bool open = static_cast<int>(k) + 2 <= unlockLevel;
        platform::Vector2 prev = centres[k];
        // Each segment starts its count afresh, half a spacing in: with spacing 20 the targets are
        // 10, 30, 50 and so on.
        float travelled = 0, next = trailDotSpacing / 2;
        for (int s = 1; s <= kSamples; ++s) {
            platform::Vector2 p = TrailPoint(static_cast<float>(k) + static_cast<float>(s) / kSamples);
            travelled += (p - prev).Length();
            prev = p;
            if (travelled < next) continue;
            next += trailDotSpacing;
            // Tested after the target has moved on, so dots left out around a button do not shift
            // the ones that follow.
            if ((p - centres[k]).Length() < trailGap || (p - centres[k + 1]).Length() < trailGap) continue;
            platform::GameObject* dot = engine().Instantiate(trailDot, {}, &parent->gameObject());
            if (!dot) return;
            if (auto* rt = dot->GetComponent<platform::RectTransform>()) {
                rt->anchorMin = rt->anchorMax = {0.5f, 0};
                rt->anchoredPosition = p;
                rt->cullMargin = 0;
            }
            if (auto* image = dot->GetComponent<platform::UIImage>()) image->color = open ? trailOpenColor : trailLockedColor;
        }
    }
}

void MapController::PlaceBoard() {
    platform::RectTransform* board = content.get();
    if (!board) return;
    // Collected in child order without destroyed objects, so entry k is the height of level k + 1,
    // as BoardPosition expects.
    std::vector<float> ys;
    if (auto* parent = levelButtons.get())
        for (const auto& ch : parent->gameObject().children())
            if (!ch->destroyed())
                if (auto* rt = ch->GetComponent<platform::RectTransform>()) ys.push_back(rt->anchoredPosition.y);
    // When this comes back empty, the board stays where it was.
    boardPosition_ = BoardPosition(unlockLevel, ys, interfaceCameraHeight * 100, board->rectSize().y);
    // Our board scrolls up and down, so the position along it goes to y; across, it spans
    // the screen, however wide, and stays centred.
    if (boardPosition_) board->anchoredPosition.y = boardPosition_->x;
    // The first screen is as near the board's start as it scrolls: the board below it
    // is only ground (dragged there, it springs back).
    if (auto* parent = board->gameObject().parent())
        if (auto* scroll = parent->GetComponent<platform::UIScrollRect>()) scroll->unreachedMin.y = -kFirstScreenPosition.x;
}

void MapController::DumpState(nlohmann::json& out) const {
    BaseController::DumpState(out);
    out["unlockLevel"] = unlockLevel;
    // These are the computed values; only x is applied, as the board's y.
    if (boardPosition_)
        out["boardPosition"] = {boardPosition_->x, boardPosition_->y};
    else
        out["boardPosition"] = nullptr;
    // Buttons fill in their level, stars, lock and marker in their own Start, so a dump taken
    // before that shows level 0 and no marker.
    nlohmann::json buttons = nlohmann::json::array();
    if (auto* parent = levelButtons.get())
        for (const auto& ch : parent->gameObject().children())
            if (auto* b = ch->GetComponent<LevelButton>(); b && !ch->destroyed())
                buttons.push_back({{"level", b->level}, {"stars", b->shownStars()}, {"locked", b->locked()},
                                   {"newest", b->marker() != nullptr}});
    out["buttons"] = std::move(buttons);
}

}  // namespace meta
