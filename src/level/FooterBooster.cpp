/*
 * Turns a press of a footer button into a booster. OnClick finds the stock the press is charged
 * to, sends the player to the shop when it is empty, asks Refusal whether the action can run now,
 * and only then charges and calls Run. Refusal and Run switch over the same ids, so a new booster
 * needs a case in both. The state they read comes from scene singletons, which may be null.
 */
#include "level/FooterBooster.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/LauncherRequests.h"
#include "level/MainController.h"
#include "level/MonoUtilsSequences.h"
#include "meta/DialogController.h"
#include "meta/TabBehaviour.h"
#include "meta/Utils.h"
#include "platform/Engine.h"

namespace level {

using SphereType = core::SphereDefs::Type;

// The rain of bombs and the hammer are the item code's sequences, run on MonoUtils.
void StartRainBomb() {
    if (auto* mono = core::MonoUtils::instance) mono->StartCoroutine(RunRainBomb(*mono));
}
void StartHammer() {
    if (auto* mono = core::MonoUtils::instance) mono->StartCoroutine(RunHammer(*mono));
}

namespace {
// The backward roll takes only chain heads running at their level speed; with none of
// them it would cost a booster and do nothing.
bool AnyHeadAtLevelSpeed() {
    std::vector<chain::SphereController*> chains;
    if (auto* driver = MainController::instance)
        for (auto& r : driver->sphereControllers)
            if (auto* c = r.get()) chains.push_back(c);
    // The lone chain instance stands in when the driver is absent or lists no live chain.
    if (chains.empty() && chain::SphereController::instance) chains.push_back(chain::SphereController::instance);
    for (auto* c : chains)
        for (auto& r : c->spheres) {
            const chain::Sphere* s = r.get();
            // One marble passing all three tests is enough: moving, a head, and at its chain's
            // default speed. A head running at another speed does not count.
            if (s && s->status == chain::Sphere::Status::Moving && s->isHeader() &&
                chain::Sphere::SameSpeed(s->speed, c->defaultSpeed))
                return true;
        }
    return false;
}

// Slot 0 is taken as the current marble. With no launcher or an empty slot the answer is false.
bool CurrentMarbleIs(SphereType t) {
    auto* shooter = LauncherRequests::instance;
    const chain::Sphere* current = shooter ? shooter->SlotSphere(0) : nullptr;
    return current && current->type == t;
}
}  // namespace

// Writes nothing itself, so OnClick can ask before charging and DumpState can ask too. An id
// outside the enum, negative ones included, also gets a reason, so a press never runs it.
const char* FooterBooster::Refusal(int id) {
    switch (id) {
        case RainBomb:
            // No holder, no bombs to drop: refuse rather than charge for nothing.
            if (!core::MonoUtils::instance) return "no play scene";
            return core::MonoUtils::instance->numDroppingBomb != 0 ? "bombs still falling" : nullptr;
        case BombBall:
        case MultiColorBall:
        case ColorBall: {
            if (!LauncherRequests::instance) return "no launcher";
            // BombBall looks for Bomb, MultiColorBall for MultiColor, and the one left, ColorBall,
            // for Color. Only a current marble of the same kind refuses the press; another special
            // kind does not.
            SphereType t = id == BombBall ? SphereType::Bomb : id == MultiColorBall ? SphereType::MultiColor : SphereType::Color;
            return CurrentMarbleIs(t) ? "the launcher holds one already" : nullptr;
        }
        case BackwardRoll:
            if (!core::GameState::IsNormal()) return "the chain is busy";
            return AnyHeadAtLevelSpeed() ? nullptr : "nothing would roll back";
        case HammerStrike:
            return core::GameState::IsNormal() ? nullptr : "the chain is busy";
        default:
            return "no such booster";
    }
}

void FooterBooster::Run(int id) {
    auto* shooter = LauncherRequests::instance;
    switch (id) {
        case RainBomb: StartRainBomb(); break;
        case BombBall: if (shooter) shooter->CreateBomb(); break;
        case MultiColorBall: if (shooter) shooter->CreateMultiColors(); break;
        case ColorBall: if (shooter) shooter->CreateColor(); break;
        case BackwardRoll: chain::SphereController::Backward(); break;
        case HammerStrike: StartHammer(); break;
        default: break;
    }
}

void FooterBooster::OpenShop() {
    auto* dialogs = meta::DialogController::instance;
    if (!dialogs) return;
    meta::Dialog* shop = dialogs->GetDialog(meta::DialogType::Shop);
    if (!shop) return;
    // The tab is picked before the dialog is shown. A shop without tabs still opens.
    if (auto* tabs = shop->gameObject().GetComponentInChildren<meta::TabBehaviour>(true)) tabs->SetCurrentTab(0);
    dialogs->ShowDialog(shop, meta::DialogShow::REPLACE_CURRENT);
}

void FooterBooster::OnClick() {
    MyButton::OnClick();
    if (MainController::instance && MainController::instance->completed()) return;
    // An unset label charges this button's own booster.
    const BoosterNumber* label = boosterNumber.get();
    // The stock charged and the action run can differ: a button with boosterID 4 whose label has
    // boosterID 2 takes one from stock 2 and runs BackwardRoll.
    int countID = label ? label->boosterID : boosterID;
    // Stock is tested before Refusal, so with none left the shop opens even when the booster could
    // not run now.
    if (Velmora::Utils::GetBoosterNumber(countID) <= 0) {
        OpenShop();
        return;
    }
    // This has to come before the charge, because Run gives nothing back when it finds no
    // launcher.
    if (boosterID > kLastBoosterId || Refusal(boosterID)) return;
    Velmora::Utils::ChangeBoosterNumber(countID, -1);
    if (MainController::instance) ++MainController::instance->numBoostersUsed;
    Run(boosterID);
}

void FooterBooster::DumpState(nlohmann::json& out) const {
    out["boosterID"] = boosterID;
    const char* why = Refusal(boosterID);
    out["refusal"] = why ? nlohmann::json(why) : nlohmann::json(nullptr);
}

}  // namespace level
