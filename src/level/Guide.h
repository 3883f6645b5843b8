#pragma once
// A hint panel that teaches one feature. Dismissing it records that the hint was seen.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace platform {
class UIText;
}

namespace level {

class Guide : public platform::Component {
public:
    // Values are fixed; the names also form the save key.
    enum class Type {
        SwitchBalls = 0, TipSkipBall, TipSwitchBalls, boss, bossxanh, ngaunhien, lua, khicau, bang, baboss,
        bossbang, ballmilk, bomtime,
    };

    Type type = Type::SwitchBalls;
    platform::Ref<platform::GameObject> content;
    float autoHideAfterTime = -1;  // seconds; -1 never
    // A panel shared by several levels may say something of its own on each: texts[k] is
    // shown in `text` on levels[k]; other levels keep the panel's words.
    std::vector<int> levels;
    std::vector<std::string> texts;
    platform::Ref<platform::UIText> text;

    void Show();
    void Done();
    static void SetDone(Type type, bool isDone);
    static bool IsDone(Type type);
    static std::string Key(Type type);

    void DumpState(nlohmann::json& out) const override;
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
    };
};
