#pragma once
// The level map's scene controller: builds one button per shipped level along a winding
// trail, scrolls the board to the newest level and asks for a rating at set progress points.
#include <optional>
#include <vector>

#include "meta/BaseController.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/UIRectTransform.h"

namespace platform {
class Content;
}

namespace meta {

struct World;

class MapController : public BaseController {
public:
    // The parent of the level buttons, in level order.
    platform::Ref<platform::RectTransform> levelButtons;
    // The scrolling board.
    platform::Ref<platform::RectTransform> content;
    int unlockLevel = 0;

    // How the board is built. Buttons sit along
    // x = trailAmplitude * sin(2 pi (k + trailPhase) / trailPeriod),
    // y = firstButtonY + k * buttonSpacing, measured from the board's bottom centre.
    platform::TemplateRef levelButton;
    platform::Ref<platform::RectTransform> trail;  // the parent of the trail dots
    platform::TemplateRef trailDot;
    // Each world's stretch of the board: its background behind its buttons (under
    // worldBands) and a sign with its name by its first button.
    platform::Ref<platform::RectTransform> worldBands;
    platform::TemplateRef worldBand;
    platform::TemplateRef worldSign;
    // Beside the road at every level, on the side the road is not: the world's
    // decorations in turn (the template's picture replaced); a second row further out
    // shows on screens wider than the reference.
    platform::TemplateRef worldDecoration;
    float decorationNearX = 292;  // canvas pixels from the board's centre line
    float decorationFarX = 420;
    float firstButtonY = 700;
    float buttonSpacing = 150;
    float trailAmplitude = 180;
    float trailPeriod = 6;         // buttons per full swing of the trail
    float trailPhase = 0.5f;       // in buttons; off the axis, so no two buttons line up
    float trailDotSpacing = 34;    // canvas pixels between dots
    float trailGap = 72;           // no dots this close to a button's centre
    float topMargin = 420;         // board above the last button
    float minBoardHeight = 1920;   // the opening position needs this much board
    // The road under the trail: wide stones laid close, so the dots run along a path.
    platform::Ref<platform::RectTransform> road;  // the parent of the stones, drawn under the trail
    platform::TemplateRef roadStone;
    float roadStoneSpacing = 16;  // canvas pixels between stones
    platform::Color trailOpenColor{1, 0.84f, 0.35f, 1};
    platform::Color trailLockedColor{1, 1, 1, 0.35f};
    // Visible height of the interface camera in world units; 100 canvas pixels a unit.
    float interfaceCameraHeight = 6.4f;
    // The levels that end in a boss fight: their buttons wear the boss look.
    std::vector<int> bossLevels;

    void Awake() override;
    void Start() override;
    void DumpState(nlohmann::json& out) const override;

    // Opens the shop on its first tab.
    void OpenShop();

    // Levels 1..N that the content ships, N the last of an unbroken run from 1.
    static int ShippedLevelCount(const platform::Content& content);
    // Where the board opens for the unlocked level: the text's (x, 320), x along the board.
    // Nothing when the newest level lies beyond the first screen and there are no buttons.
    static std::optional<platform::Vector2> BoardPosition(int unlockLevel, const std::vector<float>& buttonYs,
                                                          float cameraHeightPixels, float boardHeight);
    // Whether the map asks for a rating: at level 6, then at every multiple of 5, at most
    // once per 1800 seconds, never once rated.
    static bool ShouldAskRate(int unlockLevel, double now, double askRateTime, bool rated);

    // The opening position applied to this map's board (after Awake).
    std::optional<platform::Vector2> boardPosition() const { return boardPosition_; }

private:
    void BuildBoard();
    void BuildRoad(const std::vector<platform::Vector2>& centres);
    void BuildTrail(const std::vector<platform::Vector2>& centres);
    void BuildWorlds(const std::vector<platform::Vector2>& centres);
    void Decorate(const World& world, int first, int next, const std::vector<platform::Vector2>& centres,
                  platform::RectTransform& parent);
    void PlaceBoard();
    platform::Vector2 TrailPoint(float k) const;

    std::optional<platform::Vector2> boardPosition_;
};

}  // namespace meta
