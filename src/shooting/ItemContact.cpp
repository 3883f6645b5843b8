#include "shooting/ItemContact.h"

#include "chain/Sphere.h"
#include "level/Items.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "shooting/BallShooter.h"

namespace shooting {

using chain::Sphere;

namespace {
void RemoveShadow(Sphere& shot) {
    if (auto* s = shot.shadow.get()) platform::Engine::Get().Destroy(s);
    shot.shadow.reset();
}
}  // namespace

bool ItemContact::OnEnter(Sphere& self, platform::Collider& other) {
    platform::GameObject& obj = other.gameObject();
    if (self.status != Sphere::Status::Flying) return false;
    if (obj.CompareTag("Item")) {
        // The item acts first, while it still sees the shot flying; when it did, the shot is
        // already gone and its flight closed, and this row has nothing left to do.
        if (auto* item = obj.GetComponent<level::Item>()) item->Use(self);
        if (self.status != Sphere::Status::Flying) return true;
        self.EndFlight();
        RemoveShadow(self);
        self.Explode();
        return true;
    }
    if (obj.CompareTag("ItemBoomb")) {
        RemoveShadow(self);
        if (auto* launcher = BallShooter::instance) {
            // The launcher closes this shot's flight once the thunder marble is in place.
            launcher->TakeOverFlight(self);
            launcher->CreateThunder();
        } else {
            self.EndFlight();
        }
        platform::Engine::Get().Destroy(&obj);
        self.Explode();
        return true;
    }
    return false;
}

}  // namespace shooting
