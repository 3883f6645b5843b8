#pragma once
// The level editor scene's controller: shows the draft's paths with a handle on every
// node, turns pointer input into edits (drag a handle, tap the path between two nodes to
// add one), runs the checker after every change and marks what it finds, and answers the
// scene's buttons (Save, Undo, Redo, Delete, Share, Download, and the others below).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/BotMeasure.h"
#include "editor/LevelDraft.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UICanvas.h"
#include "platform/UIRectTransform.h"
#include "platform/UIText.h"
#include "platform/Visual.h"

namespace platform {
class ComponentRegistry;
}

namespace editor {

// The draft's paths as thin lines along the curve the game builds through their nodes.
class PathLine : public platform::Renderer {
public:
    PathLine() { sortingOrder = 1; }
    std::vector<std::vector<platform::Vector3>> waypoints;
    float width = 0.1f;  // world units
    void Draw(platform::DrawList& list) override;
};

class LevelPanel;

class LevelEditor : public platform::Component {
public:
    // The level `--editor` opens; 0 opens the current level (the map's Edit).
    static int level;
    // The draft while it is play-tested, with its undo history: the editor takes it back.
    static std::optional<LevelDraft> kept;

    platform::Ref<platform::UIText> status;  // the checker's verdict and the last action's outcome
    platform::Ref<platform::Canvas> canvas;  // for a finger's size on this screen
    // The button rows above and the footer below: the board is fitted between them, so no
    // node sits where a button would take the finger.
    platform::Ref<platform::RectTransform> header, footer;
    // A press this near a handle drags it: a fingertip, in canvas pixels (100 to a world unit
    // on a portrait phone). A tap without a drag selects the handle only within selectRadius
    // (world units, under half the node spacing), so a tap between two nodes still adds one.
    float grabPixels = 44;
    float selectRadius = 0.2f;
    float tapRadius = 0.3f;   // how near a tap must be to the path to add a node there
    float handleSize = 0.3f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    void Save();
    void Undo();
    void Redo();
    void Delete();
    // A second path; the selected path (or the last) taken away.
    void AddPath();
    void RemovePath();
    // Plays the draft as it stands, unsaved; every way out of the play scene comes back here.
    void Play();
    // Has the bot play the draft at three skills over a few seeds, a slice each frame.
    void AskBot();
    // Wall time the bot may take of each frame, seconds.
    float botSliceSeconds = 0.008f;

    // Opens the level panel on its Level page, or closes it.
    void TogglePanel();
    // The panel's edits, each one undo step; see LevelDraft.
    bool SetField(const std::string& pointer, const nlohmann::json& value, std::string& why);
    bool AddWave(int k);
    bool RemoveWave(int k);
    bool MoveWave(int k, int by);
    // The link that opens the draft (copied and shown), and its files given to the player.
    void Share();
    void Download();

    const LevelDraft& draft() const { return draft_; }
    const std::vector<Finding>& findings() const { return findings_; }
    // After every change: the checker, then the handles, the lines and the panel.
    void Changed();

    platform::Ref<LevelPanel> panel;

private:
    void Show();
    void Say(const std::string& text);

    void ShowBot();

    LevelDraft draft_;
    std::unique_ptr<BotMeasure> bot_;
    std::vector<BotScore> botScores_;
    std::vector<Finding> findings_;
    std::string said_;
    platform::Ref<platform::GameObject> root_;
    platform::Ref<PathLine> line_, faults_;
    std::vector<std::array<int, 3>> marked_;  // path, first and last node of each marked stretch
    int selPath_ = -1, selNode_ = -1;
    bool dragging_ = false, moved_ = false, pressed_ = false, onHandle_ = false;
    bool restored_ = false;  // opened from the draft kept after a change
    std::string link_;       // what Share gave last
    platform::Vector3 downAt_{};
};

void RegisterTypes(platform::ComponentRegistry& registry);

}  // namespace editor
