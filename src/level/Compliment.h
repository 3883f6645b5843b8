#pragma once
// The praise banner of a streak. It shows one word at a time: a request that comes while
// the banner is still playing is dropped (the bonus is paid elsewhere all the same).
#include <optional>
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"

namespace level {

class Compliment : public platform::Component {
public:
    enum class Type { Threehit = 0, Fourhit, GoodJob, Great, Welldone, Excellent, Awesome };
    static constexpr int kTypeCount = 7;

    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::SpriteRenderer> sRenderer;
    // Our picture library has no lettering, so a banner may carry its words in a text
    // instead: when `text` is set, `sprites` holds the words and DoTask writes them there.
    platform::Ref<platform::TextMesh> text;
    std::vector<std::string> sprites;  // by Type

    // The animator rests in "Idle" and no show is waiting for it to pick up.
    bool IsAvailable2Show() const;
    void DoTask(Type type);
    std::optional<Type> current() const { return current_; }

    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    static const char* TypeName(Type type);

private:
    // A trigger is only taken on the animator's next step; until it leaves "Idle" the
    // banner counts as busy, so two requests in one frame do not both write the words.
    bool pending_ = false;
    std::optional<Type> current_;
};

}  // namespace level

template <>
struct platform::EnumNames<level::Compliment::Type> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, level::Compliment::Type> values[] = {
        {"Threehit", level::Compliment::Type::Threehit},   {"Fourhit", level::Compliment::Type::Fourhit},
        {"GoodJob", level::Compliment::Type::GoodJob},     {"Great", level::Compliment::Type::Great},
        {"Welldone", level::Compliment::Type::Welldone},   {"Excellent", level::Compliment::Type::Excellent},
        {"Awesome", level::Compliment::Type::Awesome},
    };
};
