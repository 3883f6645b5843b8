/*
 * Builds the level editor's property sheet from rows of buttons and text, and keeps it in step
 * with the draft. Start makes the two pages and stores, for the rows that show a value, a function
 * that reads its text from the draft. A press goes through Apply or one of the editor's wave
 * calls; Refresh then rereads the rows and puts a message on each that has one, a refused edit
 * before a checker's finding. The panel holds no copy of the level's values, only the page, the
 * chosen wave and what the rows last said, so a change made elsewhere shows once DraftChanged
 * runs.
 */
#include "editor/LevelPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/ListBalls.h"
#include "editor/LevelEditor.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"
#include "platform/UIRectTransform.h"
#include "platform/UIText.h"

namespace editor {

using nlohmann::json;
using platform::Vector2;

namespace {

constexpr float kRowHeight = 50, kRowGap = 4, kTop = 70;
constexpr platform::Color kRowColor{0.12f, 0.14f, 0.28f, 0.95f};
constexpr platform::Color kFaultColor{0.62f, 0.12f, 0.14f, 0.95f};
constexpr platform::Color kButtonColor{0.36f, 0.55f, 0.95f, 1};
constexpr platform::Color kTextColor{1, 1, 1, 1};
constexpr platform::Color kMessageColor{1, 0.9f, 0.6f, 1};

// The tokens of a ball list a finger types; "Del" takes the last one back.
const char* const kKeys[] = {"1", "2", "3", "4", "5", "n", "h", "b", "g", "a", "i1", "Del"};

platform::RectTransform& Box(platform::GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 at, Vector2 size) {
    auto& r = o.AddComponent<platform::RectTransform>();
    r.anchorMin = anchorMin, r.anchorMax = anchorMax, r.anchoredPosition = at, r.sizeDelta = size;
    return r;
}

platform::UIText& Label(platform::GameObject& o, const std::string& text, float size, platform::TextAlign align,
                        platform::Color color = kTextColor) {
    auto& t = o.AddComponent<platform::UIText>();
    t.text = text, t.fontSize = size, t.alignment = align, t.color = color;
    return t;
}

std::string Number(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Messages sit on two short lines beside their row.
std::string TwoLines(const std::string& text, size_t width = 30) {
    if (text.size() <= width) return text;
    // A space at index width itself counts too, so the first line can use all 30 characters.
    size_t cut = text.rfind(' ', width);
    if (cut == std::string::npos) cut = width;
    std::string second = text.substr(cut + 1);
    // A longer second line keeps its first 27 characters and gains three dots, 30 in all.
    if (second.size() > width) second = second.substr(0, width - 3) + "...";
    return text.substr(0, cut) + "\n" + second;
}

// The row of the panel a checker field names, and the wave it is about (-1 for none).
std::string RowOf(const std::string& field, int& wave) {
    wave = -1;
    static const std::pair<const char*, const char*> kLevelRows[] = {
        {"speed", "Speed"}, {"numColors", "Colours"}, {"score", "Score"}, {"stars", "Star1"}, {"quad", "Board"}};
    for (const auto& [key, row] : kLevelRows)
        if (field == key) return row;
    static const std::pair<const char*, const char*> kWaveRows[] = {
        {"ballFrom", "From"},     {"ballTo", "To"},         {"delay", "Delay"},      {"numHidden", "Hidden"},
        {"numBlack", "Black"},    {"numGhost", "Ghost"},    {"listBalls", "Balls"}};
    int k = -1;
    char name[32] = {};
    // The limit of 31 leaves room in name for the terminator. "attacks[2].delay" gives k = 2 and
    // the row Delay; "attacks[2]" alone converts one item, not two, and names no row.
    if (std::sscanf(field.c_str(), "attacks[%d].%31s", &k, name) == 2) {
        wave = k;
        for (const auto& [key, row] : kWaveRows)
            if (std::string(name) == key) return row;
        // A wave field that has no row of its own still gets its finding shown, on the wave
        // picker.
        return "Wave";
    }
    return "";
}

}  // namespace

const json& LevelPanel::Fields() const {
    // Static, so that the returned reference outlives the call. It stands in when no editor is
    // set, and the rows' lookups then find nothing and use their defaults.
    static const json kNone = json::object();
    return editor ? editor->draft().fields() : kNone;
}

// Built anew at each call because wave_ changes: with wave_ at 2, "delay" gives
// "/attacks/2/delay". The index counts from 0, while the picker shows it from 1.
std::string LevelPanel::WavePointer(const char* field) const {
    return "/attacks/" + std::to_string(wave_) + "/" + field;
}

// The button keeps the click function long after the caller has returned, so a callback must
// capture by value whatever it needs, apart from the panel itself.
void LevelPanel::MakeButton(platform::GameObject& parent, const std::string& name, const std::string& label, Vector2 at,
                            Vector2 size, std::function<void()> click) {
    auto& eng = engine();
    platform::GameObject& b = eng.CreateObject(name, &parent);
    Box(b, {0, 0.5f}, {0, 0.5f}, at, size);
    auto& image = b.AddComponent<platform::UIImage>();
    image.sprite = "rounded_rect", image.color = kButtonColor;
    b.AddComponent<platform::UIButton>().onClick.push_back(std::move(click));
    platform::GameObject& text = eng.CreateObject("Label", &b);
    Box(text, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(text, label, 24, platform::TextAlign::Center);
}

platform::GameObject& LevelPanel::MakeRow(platform::GameObject& page, const std::string& name, const std::string& label,
                                          int index) {
    auto& eng = engine();
    platform::GameObject& row = eng.CreateObject(name, &page);
    // Row centres are 54 apart, starting 95 below the page's top: row 9 sits at 70 + 25 + 9 * 54 =
    // 581. The first 70 are left for the tabs.
    Box(row, {0, 1}, {1, 1}, {0, -(kTop + kRowHeight / 2 + static_cast<float>(index) * (kRowHeight + kRowGap))},
        {-20, kRowHeight});
    auto& back = row.AddComponent<platform::UIImage>();
    back.sprite = "white", back.color = kRowColor;
    platform::GameObject& l = eng.CreateObject("Label", &row);
    Box(l, {0, 0.5f}, {0, 0.5f}, {85, 0}, {160, kRowHeight});
    Label(l, label, 22, platform::TextAlign::Left);
    platform::GameObject& v = eng.CreateObject("Value", &row);
    Box(v, {0, 0.5f}, {0, 0.5f}, {300, 0}, {120, kRowHeight});
    platform::GameObject& m = eng.CreateObject("Message", &row);
    Box(m, {1, 0.5f}, {1, 0.5f}, {-142, 0}, {270, kRowHeight});
    // The name is the key that joins a row to its reader in shown_ and to the findings RowOf
    // sorts, so it must be unique across both pages; a second row of the same name would take over
    // this entry.
    Row& r = rows_[name];
    r.name = name;
    r.back = back.Self<platform::UIImage>();
    r.value = Label(v, "", 22, platform::TextAlign::Center).Self<platform::UIText>();
    r.message = Label(m, "", 16, platform::TextAlign::Left, kMessageColor).Self<platform::UIText>();
    return row;
}

// pointer is a function and not a string, so that a wave row finds the wave chosen at the moment
// of the press or the refresh, not the one chosen when the row was built.
void LevelPanel::NumberRow(platform::GameObject& page, const std::string& name, const std::string& label, int index,
                           std::function<std::string()> pointer, double step, std::function<double()> fallback,
                           int decimals) {
    platform::GameObject& row = MakeRow(page, name, label, index);
    auto current = [this, pointer, fallback]() {
        const json::json_pointer at(pointer());
        const json& f = Fields();
        // A field that is absent or not a number reads as the fallback, and a press steps on from
        // there: without "/speed" the row shows 0.50, and "+" asks for 0.55.
        return f.contains(at) && f[at].is_number() ? f[at].get<double>() : fallback();
    };
    auto step1 = [this, name, pointer, current, decimals](double by) { Step(name, pointer(), current() + by, decimals); };
    MakeButton(row, "Minus", "-", {210, 0}, {60, 42}, [step1, step] { step1(-step); });
    MakeButton(row, "Plus", "+", {390, 0}, {60, 42}, [step1, step] { step1(step); });
    // Uses the same lookup as the buttons, so the number on show is the one the next press starts
    // from.
    shown_[name] = [current, decimals] { return Number(current(), decimals); };
}

void LevelPanel::Start() {
    auto& eng = engine();
    platform::GameObject& sheet = gameObject();
    MakeButton(sheet, "LevelTab", "Level", {90, 0}, {150, 46}, [this] { ShowPage("Level"); });
    MakeButton(sheet, "WavesTab", "Waves", {250, 0}, {150, 46}, [this] { ShowPage("Waves"); });
    MakeButton(sheet, "Close", "Close", {630, 0}, {130, 46}, [this] { gameObject().SetActive(false); });
    // The tabs sit on the sheet's top edge.
    for (const char* tab : {"LevelTab", "WavesTab", "Close"})
        if (auto* t = sheet.transform().Find(tab))
            if (auto* r = t->gameObject().GetComponent<platform::RectTransform>()) r->anchorMin = r->anchorMax = {0, 1},
                                                                                   r->anchoredPosition.y = -35;

    platform::GameObject& level = eng.CreateObject("LevelPage", &sheet);
    Box(level, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    pages_["Level"] = level.Self();
    // Shared by the Score row and the star rows so that they agree: a level without a score shows
    // 2000, with stars at 600, 1200 and 1800.
    auto score = [this] {
        const json& f = Fields();
        return f.contains("score") && f["score"].is_number() ? f["score"].get<double>() : 2000.0;
    };
    NumberRow(level, "Speed", "Speed", 0, [] { return std::string("/speed"); }, 0.05, [] { return 0.5; }, 2);
    NumberRow(level, "Colours", "Colours", 1, [] { return std::string("/numColors"); }, 1, [] { return 5.0; }, 0);
    NumberRow(level, "Score", "Score", 2, [] { return std::string("/score"); }, 100, score, 0);
    // Star scores: a level without its own takes the bar's marks at 0.3, 0.6 and 0.9 of the score.
    for (int k = 0; k < 3; ++k) {
        const std::string name = "Star" + std::to_string(k + 1);
        platform::GameObject& row = MakeRow(level, name, "Star " + std::to_string(k + 1), 3 + k);
        auto stars = [this, score] {
            const json& f = Fields();
            // Only a list of exactly three is taken as the level's own. It is returned as a copy,
            // so a step can change it without touching the draft.
            if (f.contains("stars") && f["stars"].is_array() && f["stars"].size() == 3) return f["stars"];
            const double s = score();
            return json::array({std::lround(s * 0.3), std::lround(s * 0.6), std::lround(s * 0.9)});
        };
        auto step = [this, name, stars, k](int by) {
            // The whole list is written, because a level without stars has no single entry to
            // replace. With a score of 2000, the first "+" on Star 2 asks for 600, 1300 and 1800;
            // once stored, the marks no longer follow the score.
            json s = stars();
            if (!s[static_cast<size_t>(k)].is_number()) return;
            s[static_cast<size_t>(k)] = s[static_cast<size_t>(k)].get<double>() + by;
            Apply(name, "/stars", s);
        };
        MakeButton(row, "Minus", "-", {210, 0}, {60, 42}, [step] { step(-100); });
        MakeButton(row, "Plus", "+", {390, 0}, {60, 42}, [step] { step(100); });
        shown_[name] = [stars, k] { return stars()[static_cast<size_t>(k)].dump(); };
    }
    {
        // The boards, boss boards among them: every template named Board_.
        platform::GameObject& row = MakeRow(level, "Board", "Board", 6);
        auto boards = [this] {
            std::vector<std::string> out;
            // rfind from position 0 can match only at the start, which makes it a prefix test.
            for (const std::string& name : engine().content().TemplateNames())
                if (name.rfind("Board_", 0) == 0) out.push_back(name);
            return out;
        };
        auto step = [this, boards](int by) {
            const std::vector<std::string> all = boards();
            if (all.empty()) return;
            const std::string now = Fields().value("quad", std::string());
            auto it = std::find(all.begin(), all.end(), now);
            // A board that is not in the list starts where either press lands on an end: forward
            // goes from -1 to the first, back goes from 0 round to the last.
            const int at = it == all.end() ? (by > 0 ? -1 : 0) : static_cast<int>(it - all.begin());
            const int n = static_cast<int>(all.size());
            // The remainder of a negative number is negative in C++, so n is added before the
            // second %. With 5 boards, a step back from 0 gives -1, then 4.
            Apply("Board", "/quad", all[static_cast<size_t>(((at + by) % n + n) % n)]);
        };
        MakeButton(row, "Minus", "<", {210, 0}, {60, 42}, [step] { step(-1); });
        MakeButton(row, "Plus", ">", {390, 0}, {60, 42}, [step] { step(1); });
        shown_["Board"] = [this] {
            const std::string quad = Fields().value("quad", std::string("(none)"));
            // Only the display drops the six-character prefix; the draft keeps the template's full
            // name.
            return quad.rfind("Board_", 0) == 0 ? quad.substr(6) : quad;
        };
    }

    platform::GameObject& waves = eng.CreateObject("WavesPage", &sheet);
    Box(waves, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    pages_["Waves"] = waves.Self();
    {
        platform::GameObject& row = MakeRow(waves, "Wave", "Wave", 0);
        auto pick = [this](int by) {
            const int n = editor ? editor->draft().numWaves() : 0;
            // Stops at either end instead of wrapping. With no waves the upper bound would be -1,
            // below the lower one, which std::clamp does not allow, so the index is left alone.
            if (n > 0) wave_ = std::clamp(wave_ + by, 0, n - 1);
            Refresh();
        };
        MakeButton(row, "Minus", "<", {210, 0}, {60, 42}, [pick] { pick(-1); });
        MakeButton(row, "Plus", ">", {390, 0}, {60, 42}, [pick] { pick(1); });
        shown_["Wave"] = [this] {
            const int n = editor ? editor->draft().numWaves() : 0;
            return n ? std::to_string(wave_ + 1) + " of " + std::to_string(n) : std::string("none");
        };
    }
    {
        platform::GameObject& row = MakeRow(waves, "WaveOps", "", 1);
        // Shared ending of the four wave buttons. wave_ moves before Changed runs, so anything
        // that reads the panel during the change sees the wave the edit leads to: adding at index
        // 2 chooses 3. A refused edit leaves the choice as it was and puts its reason on this row.
        auto done = [this](bool ok, int to, const char* refused) {
            if (ok) wave_ = to;
            if (ok && editor) editor->Changed();
            rows_["WaveOps"].refused = ok ? "" : refused;
            Refresh();
        };
        MakeButton(row, "Add", "Add", {75, 0}, {130, 42}, [this, done] {
            done(editor && editor->AddWave(wave_), wave_ + 1, "A level has at most 100 waves");
        });
        MakeButton(row, "Remove", "Remove", {215, 0}, {130, 42}, [this, done] {
            // Removing index 2 chooses 1. Removing index 0 keeps 0, which is then the wave that
            // followed it.
            done(editor && editor->RemoveWave(wave_), std::max(0, wave_ - 1), "A level keeps at least one wave");
        });
        MakeButton(row, "Earlier", "Earlier", {355, 0}, {130, 42}, [this, done] {
            done(editor && editor->MoveWave(wave_, -1), wave_ - 1, "The first wave is first already");
        });
        MakeButton(row, "Later", "Later", {495, 0}, {130, 42}, [this, done] {
            done(editor && editor->MoveWave(wave_, 1), wave_ + 1, "The last wave is last already");
        });
    }
    // Keeps the bare pointer to the field's name, which is fine for the string literals passed
    // below but would dangle for a temporary string's text.
    auto wave = [this](const char* field) { return [this, field] { return WavePointer(field); }; };
    auto zero = [] { return 0.0; };
    NumberRow(waves, "From", "Fewest balls", 2, wave("ballFrom"), 1, zero, 0);
    NumberRow(waves, "To", "Most balls", 3, wave("ballTo"), 1, zero, 0);
    NumberRow(waves, "Delay", "Delay (s)", 4, wave("delay"), 0.5, zero, 1);
    NumberRow(waves, "Hidden", "Hidden", 5, wave("numHidden"), 1, zero, 0);
    NumberRow(waves, "Black", "Black", 6, wave("numBlack"), 1, zero, 0);
    NumberRow(waves, "Ghost", "Ghost", 7, wave("numGhost"), 1, zero, 0);
    {
        platform::GameObject& row = MakeRow(waves, "Balls", "Ball list", 8);
        // This row has no "-" and "+" buttons, so its value can spread into their room: 300 wide
        // where a number gets 120.
        if (auto* v = row.transform().Find("Value"))
            if (auto* r = v->gameObject().GetComponent<platform::RectTransform>()) r->anchoredPosition.x = 330, r->sizeDelta.x = 300;
        shown_["Balls"] = [this] {
            const json::json_pointer at(WavePointer("listBalls"));
            const json& f = Fields();
            const std::string text = f.contains(at) && f[at].is_string() ? f[at].get<std::string>() : "";
            if (text.empty()) return std::string("(random)");
            // Shows the end of a long list, since that is where the keys add and take away. Over
            // 24 characters, three dots and the last 21 remain.
            return text.size() > 24 ? "..." + text.substr(text.size() - 21) : text;
        };
    }
    platform::GameObject& keys = MakeRow(waves, "Keys", "", 9);
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const std::string key = kKeys[i];
        // Keys 52 wide at steps of 57 leave gaps of 5, and the twelfth is centred at 662.
        MakeButton(keys, "Key_" + key, key, {35 + 57.0f * static_cast<float>(i), 0}, {52, 42}, [this, key] { Type(key); });
    }
    // Hides the other page and, if an editor is set, fills in the first values before the sheet is
    // put away. Toggle brings it back.
    ShowPage("Level");
    sheet.SetActive(false);
}

// Asking for the page already on show closes the sheet; asking for the other one switches to it
// and leaves the sheet open.
void LevelPanel::Toggle(const std::string& page) {
    const bool open = gameObject().activeSelf();
    if (open && page_ == page) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    ShowPage(page);
}

// The name must be a key of pages_; one that matches none would hide them all.
void LevelPanel::ShowPage(const std::string& page) {
    page_ = page;
    for (auto& [name, object] : pages_)
        if (object) object->SetActive(name == page);
    Refresh();
}

void LevelPanel::Step(const std::string& row, const std::string& pointer, double value, int decimals) {
    // Steps land on the step's own digits, not on a sum's rounding error.
    const double scale = std::pow(10.0, decimals);
    // With two decimals, 0.55 + 0.05 comes out as 0.6000000000000001; times 100 and rounded it is
    // 60, and 60 / 100 is 0.6.
    const double rounded = std::round(value * scale) / scale;
    // A field without decimals goes in as a JSON integer, so a count is written as 5 and not 5.0.
    Apply(row, pointer, decimals == 0 ? json(static_cast<long long>(rounded)) : json(rounded));
}

void LevelPanel::Apply(const std::string& row, const std::string& pointer, const json& value) {
    if (!editor) return;
    std::string why;
    // Stored after SetField has returned, so a DraftChanged during that call cannot wipe it. It
    // stays on the row until an edit of that row is accepted or the draft changes.
    rows_[row].refused = editor->SetField(pointer, value, why) ? "" : why;
    Refresh();
}

void LevelPanel::Type(const std::string& key) {
    const json::json_pointer at(WavePointer("listBalls"));
    const json& f = Fields();
    std::string text = f.contains(at) && f[at].is_string() ? f[at].get<std::string>() : "";
    if (key == "Del") {
        // Works on whole tokens, not characters: of three tokens, the first two are joined again
        // with single spaces.
        std::vector<std::string> tokens = core::SplitListBalls(text);
        // With nothing to take back no edit is made, which spares an undo step that would change
        // nothing.
        if (tokens.empty()) return;
        tokens.pop_back();
        text.clear();
        for (const std::string& t : tokens) text += (text.empty() ? "" : " ") + t;
    } else {
        text += (text.empty() ? "" : " ") + key;
    }
    // An empty list is a random wave, as a wave without one is.
    Apply("Balls", WavePointer("listBalls"), text.empty() ? json() : json(text));
}

// A refusal speaks of the draft as it was at the press, so any change makes it stale. Findings
// need no clearing, as Refresh reads them anew.
void LevelPanel::DraftChanged() {
    for (auto& [name, r] : rows_) r.refused.clear();
    Refresh();
}

void LevelPanel::Refresh() {
    if (!editor) return;
    const int n = editor->draft().numWaves();
    // An undo or a removal can leave wave_ past the end, so it is pulled back before a row builds
    // a pointer from it. With no waves it becomes 0.
    if (wave_ >= n) wave_ = std::max(0, n - 1);
    // The checker's findings on a field mark its row; a finding on another wave marks the picker.
    std::map<std::string, std::string> marks;
    for (const Finding& f : editor->findings()) {
        int wave = -1;
        std::string row = RowOf(f.field, wave);
        if (row.empty()) continue;
        // The wave's own rows show another wave's values, so a mark there would mislead.
        if (wave >= 0 && wave != wave_) {
            row = "Wave";
        }
        // Shows the message from the field's name on, dropping whatever stands before it, or whole
        // if the name is not in it.
        const size_t at = f.message.find(f.field + ": ");
        std::string text = at == std::string::npos ? f.message : f.message.substr(at);
        // Counts from 1 as the picker does, so a finding on index 4 reads "wave 5: ..." and tells
        // which wave to turn to.
        if (wave >= 0 && row == "Wave") text = "wave " + std::to_string(wave + 1) + ": " + text;
        // The first finding on a row is kept, so the order of the editor's list decides which one
        // is shown.
        if (!marks.count(row)) marks[row] = text;
        // The three star rows share one field, so a finding on it marks them all.
        if (row == "Star1") marks["Star2"] = marks["Star3"] = text;
    }
    for (auto& [name, r] : rows_) {
        // Rows made only of buttons have no reader in shown_, and their value stays empty.
        if (auto it = shown_.find(name); it != shown_.end() && r.value) r.value->text = it->second();
        const auto mark = marks.find(name);
        const std::string message = !r.refused.empty() ? r.refused : mark != marks.end() ? mark->second : "";
        // The full text is kept for DumpState, because the label may hold a broken and shortened
        // form of it.
        r.said = message;
        if (r.message) r.message->text = TwoLines(message);
        if (r.back) r.back->color = message.empty() ? kRowColor : kFaultColor;
    }
}

// Reports what the rows last showed and does not read the draft again, so the values are as fresh
// as the last Refresh.
void LevelPanel::DumpState(json& out) const {
    out["open"] = gameObject().activeSelf();
    out["page"] = page_;
    out["wave"] = wave_;
    json rows = json::object();
    for (const auto& [name, r] : rows_) {
        const std::string& message = r.said;
        // These two hold only buttons, so they are listed just when they have something to say.
        if (name == "WaveOps" || name == "Keys") {
            if (!message.empty()) rows[name] = {{"message", message}};
            continue;
        }
        rows[name] = {{"value", r.value ? r.value->text : ""}, {"message", message},
                      {"marked", r.back && !message.empty()}};
    }
    out["rows"] = std::move(rows);
}

}  // namespace editor
