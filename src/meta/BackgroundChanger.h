#pragma once
// Picks the play-scene background by level: later levels, other pictures.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/UIImage.h"

namespace meta {

class BackgroundChanger : public platform::Component {
public:
    platform::Ref<platform::UIImage> image;
    // The board drawn in the world rather than on a canvas: its renderer takes the picture.
    platform::Ref<platform::SpriteRenderer> spriteRenderer;
    // Empty: the level's world's background (content/config/worlds.json).
    std::vector<std::string> sprites;
    std::vector<int> levelIndexes;  // ascending first levels, one per picture

    // The entry of the last threshold at or below the level; 0 when none is.
    static size_t IndexFor(const std::vector<int>& levelIndexes, int level);
    void Start() override;
};

}  // namespace meta
