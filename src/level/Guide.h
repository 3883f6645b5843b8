#pragma once
// A hint panel that teaches one feature. Dismissing it records that the hint was seen;
// a tap on the panel dismisses it.
#include <string>
#include <vector>

#include "core/SphereDefs.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Task.h"
#include "platform/UIButton.h"

namespace platform {
class UIText;
}

namespace level {

class Guide : public platform::Component {
public:
    // Values are fixed; the names also form the save key.
    enum class Type {
        SwitchBalls = 0, TipSkipBall, TipSwitchBalls, boss, bossxanh, ngaunhien, lua, khicau, bang, baboss,
        bossbang, ballmilk, bomtime, TipShoot,
    };

    Type type = Type::SwitchBalls;
    platform::Ref<platform::GameObject> content;
    float autoHideAfterTime = -1;  // seconds of play; -1 never
    // A panel shared by several levels may say something of its own on each: texts[k] is
    // shown in `text` on levels[k]; other levels keep the panel's words.
    std::vector<int> levels;
    std::vector<std::string> texts;
    platform::Ref<platform::UIText> text;
    // The marble kinds the panel teaches: it comes up when one of them first rolls in on
    // the board, and its own time counts from then. Empty: it comes up when shown.
    std::vector<core::SphereDefs::Type> teaches;
    // Shots the player has fired in the level before the panel comes up; 0: at once.
    int afterShots = 0;
    // Dismisses the panel when tapped; when unset, the button on `content`.
    platform::Ref<platform::UIButton> tapButton;

    void Show();
    // Hides the panel, and one still waiting to come up never does.
    void Done();
    // Shown, and waiting for its marble kind or its shots before it comes up.
    bool waiting() const { return waiting_; }
    // The player's tap: every panel of this kind goes.
    void OnTap();
    static void SetDone(Type type, bool isDone);
    static bool IsDone(Type type);
    static std::string Key(Type type);

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task ShowWhenDue();
    platform::Task HideLater();
    bool TaughtKindOnBoard() const;
    bool waiting_ = false;
};

}  // namespace level

template <>
struct platform::EnumNames<level::Guide::Type> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, level::Guide::Type> values[] = {
        {"SwitchBalls", level::Guide::Type::SwitchBalls}, {"TipSkipBall", level::Guide::Type::TipSkipBall},
        {"TipSwitchBalls", level::Guide::Type::TipSwitchBalls}, {"boss", level::Guide::Type::boss},
        {"bossxanh", level::Guide::Type::bossxanh}, {"ngaunhien", level::Guide::Type::ngaunhien},
        {"lua", level::Guide::Type::lua}, {"khicau", level::Guide::Type::khicau}, {"bang", level::Guide::Type::bang},
        {"baboss", level::Guide::Type::baboss}, {"bossbang", level::Guide::Type::bossbang},
        {"ballmilk", level::Guide::Type::ballmilk}, {"bomtime", level::Guide::Type::bomtime},
        {"TipShoot", level::Guide::Type::TipShoot},
    };
};
