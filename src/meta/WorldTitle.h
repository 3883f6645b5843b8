#pragma once
// The world's name and the level's number, shown for a moment as a level starts.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/UIText.h"

namespace meta {

class WorldTitle : public platform::Component {
public:
    platform::Ref<platform::UIText> title;  // "World 2: Sunny Dunes"
    platform::Ref<platform::UIText> level;  // "Level 14"
    float showSeconds = 2.2f;
    float fadeSeconds = 0.6f;
    void Start() override;

private:
    platform::Task FadeOut();
};

}  // namespace meta
