#pragma once
// Moves or scales one interface element on very tall screens (ratio 2.0 and up). Each
// adapter of the home and map scenes says which ratio it reads and what it changes.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIRectTransform.h"

namespace meta {

class LayoutAdapter : public platform::Component {
public:
    platform::Ref<platform::RectTransform> rectTransform;  // the one on this object when unset

    // The screen's ratio this adapter reads, rounded to two decimals, halves to even.
    float tile() const;
    // The ratio from which the change applies.
    static constexpr float kTallRatio = 2.0f;
    static float RoundRatio(double ratio);

    void Start() override;

protected:
    // Height over width, unless an adapter reads width over height.
    virtual bool widthOverHeight() const { return false; }
    virtual void Apply(platform::RectTransform& rect) = 0;
    platform::RectTransform* Target() const;
};

}  // namespace meta
