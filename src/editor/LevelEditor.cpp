/*
 * Lets a level be edited on the board and then saved, shared, played or measured by the bot. A
 * node edit goes through the draft and then Changed, which checks it, keeps a copy, redraws and
 * reports; during a drag only the handle and its line follow, and Changed runs on release.
 * Findings hold path and node numbers, so they must be renewed before anything is drawn from a
 * draft whose nodes were added or removed. A play-test replaces the scene, so Play leaves the
 * draft in the static kept and Start takes it back.
 */
#include "editor/LevelEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "chain/PathGeometry.h"
#include "core/LevelLoader.h"
#include "editor/LevelPanel.h"
#include "level/CCamera.h"
#include "meta/CUtils.h"
#include "meta/LevelController.h"
#include "meta/PlayTest.h"
#include "platform/Content.h"
#include "editor/LevelShare.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Page.h"
#include "platform/Backend.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/UIRectTransform.h"

namespace editor {

using platform::Vector3;

// 0 means no level was asked for.
int LevelEditor::level = 0;
// Filled by Play and emptied by Start; being static, it outlives the editor's scene.
std::optional<LevelDraft> LevelEditor::kept;

namespace {
const bool kStaticsKept = platform::ProcessState::Keep(LevelEditor::level, LevelEditor::kept);

constexpr int kMapScene = 1;
constexpr platform::Color kEntry{0.35f, 0.85f, 0.45f, 1};
constexpr platform::Color kNode{0.95f, 0.95f, 1.0f, 1};
constexpr platform::Color kHole{0.95f, 0.55f, 0.15f, 1};
constexpr platform::Color kSelected{1.0f, 0.8f, 0.2f, 1};
constexpr platform::Color kFault{0.95f, 0.2f, 0.2f, 1};

// Texts are set on the lines they are given: the status breaks long ones at spaces.
std::string Wrapped(const std::string& text, size_t width = 52) {
    // Fills each line as far as it goes. A word longer than the width is not cut.
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < text.size();) {
        size_t end = text.find_first_of(" \n", i);
        if (end == std::string::npos) end = text.size();
        const size_t word = end - i;
        // The 1 is the space before the word: at column 48 a word of three letters reaches 52 and
        // stays, while one of four would reach 53 and starts the next line.
        if (column > 0 && column + 1 + word > width) out += '\n', column = 0;
        else if (column > 0) out += ' ', ++column;
        out.append(text, i, word);
        column += word;
        if (end < text.size() && text[end] == '\n') out += '\n', column = 0;
        i = end + 1;
    }
    return out;
}

float Distance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The distance from p to the segment a-b.
float ToSegment(Vector3 p, Vector3 a, Vector3 b) {
    // t is how far along a-b the point nearest to p lies, held to 0..1 so that beyond an end the
    // distance is to that end. For p (1, 1), a (0, 0) and b (2, 0) it is 2 / 4 = 0.5, and the
    // distance is 1. A segment of no length gives the distance to a.
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return Distance(p, {a.x + dx * t, a.y + dy * t, 0});
}
}  // namespace

void PathLine::Draw(platform::DrawList& list) {
    const platform::RenderSystem& render = engine().render();
    const float ppu = render.PixelsPerUnit();
    const platform::PictureId white = PictureNumber("white");
    for (const auto& w : waypoints) {
        for (size_t i = 0; i + 1 < w.size(); ++i) {
            const Vector3 a = w[i], b = w[i + 1];
            const float length = Distance(a, b);
            if (length <= 0) continue;
            platform::DrawItem item;
            item.picture = white;
            item.center = render.WorldToScreen((a + b) * 0.5f);
            // A pixel longer, so the pieces meet without a seam.
            item.size = {length * ppu + 1, width * ppu};
            // Radians to degrees; the sign is turned because screen y grows downwards and the
            // board's y upwards.
            item.rotation = -std::atan2(b.y - a.y, b.x - a.x) * 57.2957795f;
            item.color = color;
            item.order = sortingOrder;
            item.objectId = gameObject().id();
            list.Add(item);
        }
    }
}

void LevelEditor::Start() {
    // Back from a play-test: the draft it played, not the files.
    meta::PlayTest::End();
    // Opened from the map (no --editor level): the level the player last chose.
    const bool back = kept.has_value();
    const int n = back ? kept->level() : level > 0 ? level : meta::LevelController::GetCurrentLevel();
    // Takes away the text Play put under this name, before Open reads the level.
    engine().content().DropText(core::LevelFile(n));
    if (back)
        draft_ = std::move(*kept);
    else
        draft_ = LevelDraft::Open(engine().content(), n);
    // Moving out of an optional leaves it holding a value, so without the reset a later Start
    // would take the emptied draft for a returning one.
    kept.reset();
    // An edit kept after a change and never saved wins over the files.
    if (!back)
        if (auto draft = KeptDraft(engine().config().overrideContentDir, n)) draft_ = std::move(*draft), restored_ = true;
    platform::GameObject& root = engine().CreateObject("Draft");
    root_ = root.Self();
    platform::GameObject& line = engine().CreateObject("Line", &root);
    auto& l = line.AddComponent<PathLine>();
    l.color = {0.62f, 0.66f, 0.78f, 1};
    line_ = l.Self<PathLine>();
    // The stretch a finding is about, drawn over the line in the fault's red.
    auto& f = engine().CreateObject("Faults", &root).AddComponent<PathLine>();
    f.color = kFault;
    f.width = 0.18f;
    f.sortingOrder = 1;
    faults_ = f.Self<PathLine>();
    // Comes before the messages below, because it clears said_ and sets the status itself.
    Changed();
    if (back)
        Say("Back from playing level " + std::to_string(n));
    else if (restored_)
        Say("Level " + std::to_string(n) + " as you left it (not saved)");
    else if (said_.empty())
        Say(draft_.isNew() ? "New level " + std::to_string(n) : "Level " + std::to_string(n));
}

void LevelEditor::Changed() {
    // Comes first, because Show looks up nodes by the numbers in the findings, and old ones could
    // point past the end once a node or path is gone.
    findings_ = draft_.Check(engine().content());
    // Every edit is kept at once: a page closed or a game killed loses none.
    if (draft_.canUndo() || restored_) KeepDraft(engine().config().overrideContentDir, draft_), restored_ = true;
    // Undo, Redo and removals can take the selected node away; both numbers are then cleared
    // together.
    if (selPath_ >= static_cast<int>(draft_.paths().size()) ||
        (selPath_ >= 0 && selNode_ >= static_cast<int>(draft_.paths()[static_cast<size_t>(selPath_)].size())))
        selPath_ = selNode_ = -1;
    Show();
    if (panel) panel->DraftChanged();
    said_.clear();
    if (status) status->text = Wrapped(findings_.empty() ? "The checker finds no fault" : findings_.front().message);
}

// said_ keeps the bare text for DumpState and the log. On the screen the first finding follows it,
// so a message does not hide a fault.
void LevelEditor::Say(const std::string& text) {
    said_ = text;
    if (!status) return;
    status->text = Wrapped(findings_.empty() ? text : text + "\n" + findings_.front().message);
}

void LevelEditor::Show() {
    if (!root_) return;
    platform::GameObject& root = *root_;
    for (const auto& child : root.children())
        if (child->name() != "Line" && child->name() != "Faults") engine().Destroy(child.get());
    std::vector<std::vector<Vector3>> waypoints;
    for (size_t k = 0; k < draft_.paths().size(); ++k) {
        const auto& nodes = draft_.paths()[k];
        waypoints.push_back(chain::PathGeometry::BuildWaypoints(nodes));
        // Update finds a dragged handle by these names, as in Path0/Node3.
        platform::GameObject& path = engine().CreateObject("Path" + std::to_string(k), &root);
        for (size_t i = 0; i < nodes.size(); ++i) {
            platform::GameObject& node = engine().CreateObject("Node" + std::to_string(i), &path);
            node.transform().SetPosition(nodes[i]);
            auto& r = node.AddComponent<platform::SpriteRenderer>();
            r.sprite = "circle";
            const bool end = i + 1 == nodes.size();
            const float size = (i == 0 || end ? 1.5f : 1.0f) * handleSize;
            r.size = {size, size};
            r.color = i == 0 ? kEntry : end ? kHole : kNode;
            // Later colours win: selected over entry, hole or plain, and a fault over those. A
            // selected node with a fault is then told by its size.
            if (selPath_ == static_cast<int>(k) && selNode_ == static_cast<int>(i)) {
                r.color = kSelected;
                r.size = r.size * 1.3f;
            }
            // A fault shows on the selected node too: it is the one being moved.
            for (const Finding& f : findings_)
                if (f.path == static_cast<int>(k) && f.node == static_cast<int>(i)) r.color = kFault;
            r.sortingOrder = 2;
        }
    }
    // Each finding on a path marks the curve from the node before its node to the one after.
    marked_.clear();
    std::vector<std::vector<Vector3>> faults;
    for (const Finding& f : findings_) {
        if (f.path < 0 || f.node < 0) continue;
        const auto& nodes = draft_.paths()[static_cast<size_t>(f.path)];
        // In a path of 25 nodes, node 5 marks 4 to 6, the entry marks 0 to 1, and the hole, node
        // 24, marks 23 to 24.
        const int from = std::max(0, f.node - 1), to = std::min(static_cast<int>(nodes.size()) - 1, f.node + 1);
        marked_.push_back({f.path, from, to});
        // The curve passes through every node in order: each node's waypoint is the nearest
        // one after the previous node's (a few samples lie between two nodes).
        const auto& w = waypoints[static_cast<size_t>(f.path)];
        size_t at = 0, first = 0;
        for (int i = 0; i <= to && !w.empty(); ++i) {
            size_t best = at;
            // Looking only forwards, and at fewer than 40 samples past the last match, keeps the
            // search off a far stretch that passes close to the same node.
            for (size_t j = at; j < std::min(w.size(), at + 40); ++j)
                if (Distance(w[j], nodes[static_cast<size_t>(i)]) < Distance(w[best], nodes[static_cast<size_t>(i)])) best = j;
            at = best;
            if (i == from) first = at;
        }
        // A range leaves out its end, hence the + 1. With at past first, the piece has at least
        // the two points a line needs.
        if (at > first) faults.emplace_back(w.begin() + static_cast<std::ptrdiff_t>(first), w.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }
    if (faults_) faults_->waypoints = std::move(faults);
    // Moved last, since the fault pieces are copied out of these waypoints.
    if (line_) line_->waypoints = std::move(waypoints);
}

// Starts a measure of the draft as it is now. The request holds its own copies of the texts, so
// later edits do not reach it; Update does the stepping.
void LevelEditor::AskBot() {
    if (!findings_.empty()) {
        Say("Not measured: " + findings_.front().message);
        return;
    }
    if (!BotMeasure::maker) {
        Say("This build has no bot");
        return;
    }
    BotRequest request;
    request.level = draft_.level();
    request.levelText = draft_.LevelText();
    request.pathSetName = draft_.PathSetName();
    request.pathSetText = draft_.PathSetText();
    request.contentDir = engine().config().contentDir;
    request.overlayDir = engine().config().overrideContentDir;
    bot_ = BotMeasure::maker(request);
    // Empty scores tell Update that there is still something to play.
    botScores_.clear();
    ShowBot();
}

// Reports one of three states: an error, runs still to come, or the finished scores, which are
// worked out here.
void LevelEditor::ShowBot() {
    if (!bot_) return;
    if (!bot_->error().empty()) {
        Say("The bot cannot play it: " + bot_->error());
        return;
    }
    const size_t done = bot_->runs().size(), total = bot_->runsTotal();
    if (done < total) {
        Say("The bot is playing: " + std::to_string(done) + " of " + std::to_string(total) + " runs");
        return;
    }
    botScores_ = Summarise(bot_->runs());
    static const std::pair<double, const char*> kNames[] = {{1.0, "Expert"}, {0.65, "Player"}, {0.35, "New player"}};
    std::string text;
    for (const BotScore& s : botScores_) {
        std::string name = "Skill " + std::to_string(s.skill);
        // Comparing doubles exactly works here because the labels use the same values as the
        // default skills in BotRequest. Another skill keeps its number, as in "Skill 0.500000".
        for (const auto& [skill, label] : kNames)
            if (skill == s.skill) name = label;
        char line[160];
        std::snprintf(line, sizeof line, "%s: wins %d of %d, %.1f stars, %.0f s", name.c_str(), s.wins, s.runs, s.stars,
                      s.seconds);
        text += (text.empty() ? "" : "\n") + std::string(line);
    }
    // Set directly, not through Say, which would add a finding below the scores.
    said_ = text;
    if (status) status->text = text;
}

void LevelEditor::Update() {
    // Back leaves for the map, the level there as its files have it.
    if (platform::Input::TakeKeyDown(platform::Key::Escape)) {
        bot_.reset();
        draft_.PutBackPathSet(engine().content());
        // The map's Edit opens the level chosen there, not the one asked for at start.
        level = 0;
        meta::CUtils::LoadScene(kMapScene, true);
        return;
    }
    // The bot plays on a slice at a time; it measures the draft as it was asked about.
    if (bot_ && botScores_.empty() && bot_->error().empty()) {
        // The count is compared so that the status is rewritten only when a run ends or the
        // measure fails, and other messages stay readable in between.
        const size_t before = bot_->runs().size();
        bot_->Step(botSliceSeconds);
        if (bot_->runs().size() != before || !bot_->error().empty()) ShowBot();
    }
    using platform::Input::GetPointer;
    using platform::Input::GetPointerDown;
    using platform::Input::GetPointerUp;
    const Vector3 at = platform::Input::pointerWorld();
    // A press that starts on a button or panel does not set pressed_, so its moves and release are
    // passed over below.
    if (GetPointerDown() && !platform::IsPointerOverUI(engine())) {
        pressed_ = true;
        moved_ = dragging_ = false;
        downAt_ = at;
        const float ppu = engine().render().PixelsPerUnit();
        // Turns the grab distance from canvas pixels into board units, so that it keeps its size
        // on the screen: 30 pixels at scale 2 and 100 pixels per unit give 0.6.
        float best = grabPixels * (canvas ? canvas->scaleFactor() : 1.0f) / (ppu > 0 ? ppu : 100.0f);
        int bestPath = -1, bestNode = -1;
        for (size_t k = 0; k < draft_.paths().size(); ++k)
            for (size_t i = 0; i < draft_.paths()[k].size(); ++i)
                if (float d = Distance(draft_.paths()[k][i], at); d < best)
                    best = d, bestPath = static_cast<int>(k), bestNode = static_cast<int>(i);
        // A node may be grabbed from further off than selectRadius, but only within it does a tap
        // count as being on the handle; outside it the tap may still add a node.
        onHandle_ = best <= selectRadius;
        if (bestPath >= 0) {
            dragging_ = true;
            selPath_ = bestPath, selNode_ = bestNode;
            Show();
        }
    }
    if (!pressed_) return;
    // A press has to move more than 0.02 units to become a drag, so a shaky tap leaves the node
    // alone.
    if (dragging_ && GetPointer() && Distance(at, downAt_) > 0.02f) {
        // Runs once per drag, before the first change, so that one Undo takes the whole drag back.
        if (!moved_) draft_.Begin();
        moved_ = true;
        draft_.Drag(selPath_, selNode_, at);
        // Only the handle and the line follow the finger; the checker runs on the drop.
        const std::string name = "Path" + std::to_string(selPath_) + "/Node" + std::to_string(selNode_);
        if (platform::Transform* node = root_ ? root_->transform().Find(name) : nullptr)
            node->SetPosition(draft_.paths()[static_cast<size_t>(selPath_)][static_cast<size_t>(selNode_)]);
        // Show gave the line one curve per path in the same order, so the path number fits as an
        // index.
        if (line_)
            line_->waypoints[static_cast<size_t>(selPath_)] =
                chain::PathGeometry::BuildWaypoints(draft_.paths()[static_cast<size_t>(selPath_)]);
    }
    if (!GetPointerUp()) return;
    pressed_ = false;
    const bool held = dragging_;
    dragging_ = false;
    if (held && moved_) {
        Changed();
        return;
    }
    // A tap on a handle selects it; a tap on the path between two nodes adds one there.
    float best = tapRadius;
    int bestPath = -1, after = -1;
    for (size_t k = 0; k < draft_.paths().size(); ++k) {
        const auto& nodes = draft_.paths()[k];
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            if (float d = ToSegment(at, nodes[i], nodes[i + 1]); d < best)
                best = d, bestPath = static_cast<int>(k), after = static_cast<int>(i);
    }
    // A grabbed node was already selected at the press, so there is nothing more to do on its
    // handle or with no segment near enough.
    if (held && (onHandle_ || bestPath < 0)) return;
    if (bestPath < 0) {
        if (selPath_ >= 0) selPath_ = selNode_ = -1, Show();
        return;
    }
    // A tap between nodes 3 and 4 inserts at 4, which moves the old node 4 up. The new node lies
    // where the tap was, not on the straight line.
    draft_.Insert(bestPath, after + 1, at);
    selPath_ = bestPath, selNode_ = after + 1;
    Changed();
}

// Fits the board between header and footer. On a screen 1000 high, with the header ending at 100
// and the footer starting at 850, top is 100, bottom 150 and the band 750. If the band is the
// tighter limit, a unit is 750 / 12.8 = 58.6 pixels and the camera's y is -50 / 117.2 = -0.43,
// which puts the board's middle 25 pixels above the screen's, in the middle of the band.
void LevelEditor::LateUpdate() {
    auto* camera = gameObject().GetComponent<level::CCamera>();
    if (!camera || camera->orthographicSize <= 0 || !header || !footer) return;
    const platform::Vector2 screen = engine().backend().ScreenSize();
    const platform::ScreenRect bar = header->screenRect();
    const float top = bar.y + bar.h;
    const float bottom = screen.y - footer->screenRect().y;
    const float band = screen.y - top - bottom;
    // Bars that meet or overlap would give a scale of zero or less, so the last view stays.
    if (band <= 0) return;
    // The board is 12.8 units tall; a short screen shows it a little smaller, never larger.
    const float fitted = screen.y / (2 * camera->orthographicSize);
    const float pixelsPerUnit = std::min(fitted, band / 12.8f);
    platform::RenderSystem& render = engine().render();
    render.orthographicSize = screen.y / (2 * pixelsPerUnit);
    render.cameraPosition.y = (top - bottom) / (2 * pixelsPerUnit);
}

void LevelEditor::OnDestroy() {
    // The next scene's camera looks at the board's middle again.
    if (header && footer) engine().render().cameraPosition.y = 0;
}

void LevelEditor::Save() {
    std::string why;
    if (draft_.Save(engine().content(), engine().config().overrideContentDir, why)) {
        // A kept copy wins over the files in Start, so it has to go once the files hold the draft.
        ForgetDraft(engine().config().overrideContentDir, draft_.level());
        restored_ = false;
        platform::page::StoreFiles();
        Say("Saved level " + std::to_string(draft_.level()));
    } else
        Say(why);
    engine().log().Write(platform::LogLevel::Info, "editor: " + said_);
}

// With nothing to undo the draft is unchanged, and the check and redraw are spared.
void LevelEditor::Undo() {
    if (draft_.Undo()) Changed();
}

void LevelEditor::Redo() {
    if (draft_.Redo()) Changed();
}

void LevelEditor::Delete() {
    // Both selection numbers are set and cleared together, so testing the path is enough.
    if (selPath_ < 0) {
        Say("Tap a node first, then Delete");
        return;
    }
    if (!draft_.Remove(selPath_, selNode_)) {
        Say("A path keeps at least two nodes");
        return;
    }
    // Otherwise the node that moved into the freed number would be selected, and a second Delete
    // would take it.
    selPath_ = selNode_ = -1;
    Changed();
}

void LevelEditor::TogglePanel() {
    if (panel) panel->Toggle(panel->page().empty() ? "Level" : panel->page());
}

// The reason for a refusal goes back to the caller in why, not to the status.
bool LevelEditor::SetField(const std::string& pointer, const nlohmann::json& value, std::string& why) {
    if (!draft_.Set(engine().content(), pointer, value, why)) return false;
    Changed();
    return true;
}

// These three alter the draft alone: findings, kept copy and board stay as they are until Changed
// runs.
bool LevelEditor::AddWave(int k) { return draft_.AddWave(k); }
bool LevelEditor::RemoveWave(int k) { return draft_.RemoveWave(k); }
bool LevelEditor::MoveWave(int k, int by) { return draft_.MoveWave(k, by); }

void LevelEditor::AddPath() {
    if (!draft_.AddPath()) {
        Say("A level has at most two paths");
        return;
    }
    selPath_ = static_cast<int>(draft_.paths().size()) - 1, selNode_ = 0;
    Changed();
}

void LevelEditor::RemovePath() {
    // The selected node's path, or the last one when nothing is selected.
    const int path = selPath_ >= 0 ? selPath_ : static_cast<int>(draft_.paths().size()) - 1;
    if (!draft_.RemovePath(path)) {
        Say("A level keeps at least one path");
        return;
    }
    selPath_ = selNode_ = -1;
    Changed();
}

void LevelEditor::Play() {
    if (!findings_.empty()) {
        Say("Not played: " + findings_.front().message);
        return;
    }
    // The checker has put the draft's path set in place; the level file goes beside it.
    engine().content().PutText(core::LevelFile(draft_.level()), draft_.LevelText());
    // The copy takes its undo lists along, so edits made before the play-test can still be undone
    // after it.
    kept = draft_;
    meta::PlayTest::Begin(draft_.level(), engine().sceneIndex());
    meta::CUtils::LoadScene(meta::PlayTest::kPlayScene, true);
}

void LevelEditor::Share() {
    if (!findings_.empty()) {
        Say("Not shared: the level has a fault");
        return;
    }
    std::string why;
    std::optional<std::string> link = ShareLink(draft_, platform::page::Address(), why);
    if (!link) {
        Say("Not shared: " + why);
        return;
    }
    link_ = *link;
    platform::page::ShowLink(link_);
    // Copying can fail, so the link is shown first, and the message says it was copied only when
    // it was.
    const bool copied = platform::page::CopyText(link_);
    Say(std::string(copied ? "Link copied" : "Link") + " (" + std::to_string(link_.size()) + " characters): " +
        link_.substr(0, 40) + "...");
    engine().log().Write(platform::LogLevel::Info, "editor: level link " + link_);
}

void LevelEditor::Download() {
    const std::filesystem::path folder = engine().config().dataDir / "downloads";
    std::string where;
    const int n = draft_.level();
    // The level file is offered only if the path set went through; the message below shows where
    // in either outcome.
    const bool done = platform::page::OfferFile("Path_Level_" + std::to_string(n) + ".json", draft_.PathSetText(),
                                                folder / "templates", where) &&
                      platform::page::OfferFile("Level_" + std::to_string(n) + ".json", draft_.LevelText(), folder / "levels", where);
    Say(done ? "Level " + std::to_string(n) + " and its path set downloaded (" + where + ")" : "Not downloaded: " + where);
}

void LevelEditor::DumpState(nlohmann::json& out) const {
    out["level"] = draft_.level();
    out["new"] = draft_.isNew();
    auto paths = nlohmann::json::array();
    for (const auto& nodes : draft_.paths()) {
        auto list = nlohmann::json::array();
        for (const Vector3& p : nodes) list.push_back({p.x, p.y});
        paths.push_back(std::move(list));
    }
    out["paths"] = std::move(paths);
    out["waves"] = draft_.fields().value("attacks", nlohmann::json::array());
    auto findings = nlohmann::json::array();
    for (const Finding& f : findings_)
        findings.push_back({{"message", f.message}, {"field", f.field}, {"path", f.path}, {"node", f.node}});
    out["findings"] = std::move(findings);
    auto marked = nlohmann::json::array();
    for (const auto& m : marked_) marked.push_back({{"path", m[0]}, {"fromNode", m[1]}, {"toNode", m[2]}});
    out["markedSegments"] = std::move(marked);
    out["selected"] = {selPath_, selNode_};
    out["canUndo"] = draft_.canUndo();
    out["canRedo"] = draft_.canRedo();
    out["said"] = said_;
    // This part is there only once a measure has been made. Its scores stay empty until the last
    // run is done, while perRun shows the runs finished so far.
    if (bot_) {
        nlohmann::json bot{{"runsDone", bot_->runs().size()}, {"runs", bot_->runsTotal()}, {"error", bot_->error()}};
        auto scores = nlohmann::json::array();
        for (const BotScore& s : botScores_)
            scores.push_back({{"skill", s.skill}, {"runs", s.runs}, {"wins", s.wins}, {"winRate", s.winRate},
                              {"stars", s.stars}, {"seconds", s.seconds}});
        bot["scores"] = std::move(scores);
        auto runs = nlohmann::json::array();
        for (const BotRun& r : bot_->runs())
            runs.push_back({{"skill", r.skill}, {"seed", r.seed}, {"won", r.won}, {"timedOut", r.timedOut},
                            {"stars", r.stars}, {"seconds", r.seconds}});
        bot["perRun"] = std::move(runs);
        out["bot"] = std::move(bot);
    }
    out["link"] = link_;
}

// The strings stand apart from the C++ names: PathLine is registered as EditorPathLine, and
// renaming a member leaves its registered name as it was.
void RegisterTypes(platform::ComponentRegistry& registry) {
    registry.Register<PathLine>("EditorPathLine").Field("width", &PathLine::width).Field("color", &PathLine::color);
    registry.Register<LevelPanel>("LevelPanel").Field("editor", &LevelPanel::editor);
    registry.Register<LevelEditor>("LevelEditor")
        .Field("status", &LevelEditor::status)
        .Field("panel", &LevelEditor::panel)
        .Field("canvas", &LevelEditor::canvas)
        .Field("header", &LevelEditor::header)
        .Field("footer", &LevelEditor::footer)
        .Field("grabPixels", &LevelEditor::grabPixels)
        .Field("selectRadius", &LevelEditor::selectRadius)
        .Field("tapRadius", &LevelEditor::tapRadius)
        .Field("handleSize", &LevelEditor::handleSize)
        .Method("Save", &LevelEditor::Save)
        .Method("Undo", &LevelEditor::Undo)
        .Method("Redo", &LevelEditor::Redo)
        .Method("Delete", &LevelEditor::Delete)
        .Method("Play", &LevelEditor::Play)
        .Method("AskBot", &LevelEditor::AskBot)
        .Field("botSliceSeconds", &LevelEditor::botSliceSeconds)
        .Method("AddPath", &LevelEditor::AddPath)
        .Method("TogglePanel", &LevelEditor::TogglePanel)
        .Method("RemovePath", &LevelEditor::RemovePath)
        .Method("Share", &LevelEditor::Share)
        .Method("Download", &LevelEditor::Download);
}

}  // namespace editor
