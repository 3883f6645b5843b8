#pragma once
// The level editor's bottom sheet: the level's fields (speed, colours, score, star scores,
// board) on one page, the waves on another (pick, add, remove, reorder; each wave's counts
// and its ball list, typed on a keypad of the list's tokens). Every row is a scene object
// a script can press (`Panel/Speed/Plus`, `Panel/Keys/Key_b`). A refused value leaves the
// field as it was and shows the loader's reason on its row; a row the checker finds fault
// with turns red with the checker's message.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace platform {
class UIImage;
class UIText;
}  // namespace platform

namespace editor {

class LevelEditor;

class LevelPanel : public platform::Component {
public:
    platform::Ref<LevelEditor> editor;

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

    // Shows the page ("Level" or "Waves"), or hides the sheet when it shows that page already.
    void Toggle(const std::string& page);
    void ShowPage(const std::string& page);
    // Values and marks as the draft now stands.
    void Refresh();
    // The draft changed: a value refused before is no longer the news.
    void DraftChanged();
    int wave() const { return wave_; }
    const std::string& page() const { return page_; }

private:
    struct Row {
        std::string name;
        platform::Ref<platform::UIImage> back;
        platform::Ref<platform::UIText> value, message;
        std::string refused;  // the reason the last value was refused, until the next change
        std::string said;     // the message the row shows, unwrapped
    };
    platform::GameObject& MakeRow(platform::GameObject& page, const std::string& name, const std::string& label, int index);
    void MakeButton(platform::GameObject& parent, const std::string& name, const std::string& label, platform::Vector2 at,
                    platform::Vector2 size, std::function<void()> click);
    // A number row stepping the field at pointer by step (from fallback when it is not set).
    void NumberRow(platform::GameObject& page, const std::string& name, const std::string& label, int index,
                   std::function<std::string()> pointer, double step, std::function<double()> fallback, int decimals);
    void Step(const std::string& row, const std::string& pointer, double value, int decimals);
    void Apply(const std::string& row, const std::string& pointer, const nlohmann::json& value);
    void Type(const std::string& token);
    std::string WavePointer(const char* field) const;
    const nlohmann::json& Fields() const;

    std::map<std::string, Row> rows_;
    std::map<std::string, std::function<std::string()>> shown_;  // each row's value as text
    std::map<std::string, platform::Ref<platform::GameObject>> pages_;
    std::string page_;
    int wave_ = 0;
};

}  // namespace editor
