#pragma once
// A picture stretched over its node's box, optionally filled part-way (bars, timers).
#include <cstdint>
#include <string>

#include "platform/Registry.h"
#include "platform/UIGraphic.h"

namespace platform {

enum class FillMethod : uint8_t { Horizontal, Vertical };

template <>
struct EnumNames<FillMethod> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, FillMethod> values[] = {{"horizontal", FillMethod::Horizontal},
                                                                    {"vertical", FillMethod::Vertical}};
};

class UIImage : public UIGraphic {
public:
    UIImage() { MarkQuiet(typeid(UIImage)); }
    std::string sprite = "white";  // a picture name
    // 0..1 of the picture shown, cropped from the fill origin; 1 shows it all.
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left (horizontal) or bottom (vertical); 1 from the right or top.
    int fillOrigin = 0;
    // A picture with corners (a rounded panel) keeps them round however the box is
    // stretched.
    bool keepCorners = true;

    void DrawUI(DrawList& list, const UIFrame& frame, int layer) override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace platform
