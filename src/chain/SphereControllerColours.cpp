/*
 * Picks the colours of new balls and keeps the count of colours in play. The generator steps from
 * the previous colour, so its state carries from one call to the next. The count gains a ball as
 * it enters and loses it when its type changes, and other code can draw from the colours still
 * listed.
 */
#include "chain/SphereController.h"

#include <algorithm>
#include <array>

#include "chain/Sphere.h"
#include "chain/SphereControllerHelpers.h"
#include "core/MonoUtils.h"
#include "platform/Random.h"
#include "platform/Sprite.h"

namespace chain {

using platform::Ref;
using platform::Vector3;
using controller_detail::ColourCount;

namespace {
// Weight of each colour offset 1..4 in the colour generator; offset 0 weighs sameBallCoef.
constexpr float kOtherColourWeight = 100;
}  // namespace

int SphereController::NumColours() { return ColourCount(attacks.numColors); }

int SphereController::GetNormalRandom() {
    const int n = ColourCount(attacks.numColors);
    if (n <= 0) return 0;
    const std::array<float, 5> weights = {static_cast<float>(attacks.sameBallCoef), kOtherColourWeight,
                                          kOtherColourWeight, kOtherColourWeight, kOtherColourWeight};
    float total = 0;
    for (float w : weights) total += w;
    // With sameBallCoef 100 the total is 500; a draw of 0.5 gives 250, two weights are taken off,
    // and 50 falls under the third, so k is 2. From colour 3 of 5 that leads to (3 + 2) % 5 = 0.
    float rest = platform::Random::value() * total;
    int k = static_cast<int>(weights.size()) - 1;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        if (weights[i] > rest) {
            k = i;
            break;
        }
        rest -= weights[i];
    }
    sameSpheres = k == 0 ? sameSpheres + 1 : 1;
    // With maxSameBalls 2, a third repeat in a row is replaced by a step of 1 to n - 1, which
    // cannot land on the same colour.
    if (sameSpheres > attacks.maxSameBalls) {
        sameSpheres = 1;
        k = platform::Random::Range(1, n);
    }
    lastSphere = (lastSphere + k) % n;
    return lastSphere;
}

// --- census ---

void SphereController::Add2ListTypes(Type t) {
    auto it = std::find_if(currentTypes.begin(), currentTypes.end(), [t](const core::SphereType& e) { return e.type == t; });
    if (it == currentTypes.end()) it = currentTypes.insert(currentTypes.end(), core::SphereType{t, 0});
    ++it->number;
}

void SphereController::RemoveFromListTypes(Type t) {
    auto it = std::find_if(currentTypes.begin(), currentTypes.end(), [t](const core::SphereType& e) { return e.type == t; });
    if (it == currentTypes.end()) return;
    // An entry goes when its count reaches zero, so the list holds just colours with a ball left.
    if (--it->number <= 0) currentTypes.erase(it);
}

void SphereController::ChangeSphereType(Sphere& ball, Type t) {
    // A multi-colour ball given a plain colour is one no longer: the match check must not
    // treat it as one (it would check it again and again, for good).
    if (ball.type == Type::MultiColor && t != Type::MultiColor)
        if (SphereController* c = ball.controller.get())
            std::erase_if(c->listMultiColors, [&ball](const Ref<Sphere>& r) { return r.get() == &ball; });
    // Must run before the type is overwritten, since a hidden ball is counted under its hidden
    // colour.
    RemoveFromListTypes(ball.type == Type::Hidden ? ball.hiddenType : ball.type);
    ball.type = t;
    if (Sphere::IsNormal(t)) Add2ListTypes(t);
}

void SphereController::SetColourLook(Sphere& s, int colour) {
    auto* mono = core::MonoUtils::instance;
    if (!mono || colour < 0) return;
    if (colour < static_cast<int>(mono->sphereMaterials.size()))
        if (auto* r = s.GetComponent<platform::SpriteRenderer>()) r->sprite = mono->sphereMaterials[colour];
    // The colour-blind mark shows with the colour.
    platform::Transform* mark = s.transform().Find("Symbol");
    if (mark && colour < static_cast<int>(mono->sphereSymbols.size())) {
        if (auto* r = mark->gameObject().GetComponent<platform::SpriteRenderer>()) r->sprite = mono->sphereSymbols[colour];
        mark->gameObject().SetActive(true);
    }
}

}  // namespace chain
