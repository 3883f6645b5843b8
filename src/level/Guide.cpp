#include "level/Guide.h"

#include <nlohmann/json.hpp>

#include "meta/CPlayerPrefs.h"
#include "meta/LevelController.h"
#include "meta/Timer.h"
#include "platform/UIText.h"

namespace level {

std::string Guide::Key(Type type) {
    for (const auto& [name, value] : platform::EnumNames<Type>::values)
        if (value == type) return std::string("is_guide_") + name + "_done";
    return "is_guide_" + std::to_string(static_cast<int>(type)) + "_done";
}

void Guide::SetDone(Type type, bool isDone) { meta::CPlayerPrefs::SetBool(Key(type), isDone); }
bool Guide::IsDone(Type type) { return meta::CPlayerPrefs::GetBool(Key(type), false); }

void Guide::Show() {
    if (auto* t = text.get()) {
        const int level = meta::LevelController::GetCurrentLevel();
        for (size_t k = 0; k < levels.size() && k < texts.size(); ++k)
            if (levels[k] == level) t->text = texts[k];
    }
    if (auto* c = content.get()) c->SetActive(true);
    if (autoHideAfterTime != -1) meta::Timer::Schedule(*this, autoHideAfterTime, [this] { Done(); });
}

void Guide::Done() {
    if (auto* c = content.get()) c->SetActive(false);
    SetDone(type, true);
}

void Guide::DumpState(nlohmann::json& out) const {
    // Not "type": that key names the component in the dump.
    out["guideType"] = Key(type).substr(9, Key(type).size() - 9 - 5);
    auto* c = content.get();
    out["showing"] = c && c->activeSelf();
}

}  // namespace level
