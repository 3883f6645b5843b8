/*
 * Keeps two parallel lists, marble refs and colour numbers, in which index i means the same
 * marble. Start fills them and hooks the button; each Update then advances one shared angle, lays
 * the ring out from it and looks for a tap. The button only flips the sign Update multiplies by,
 * so the ring turns back from where it stands.
 */
#include "app/HomeDemo.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Sprite.h"

namespace app {

namespace {
constexpr int kColours = 5;
}

void HomeDemo::Start() {
    auto& engine = this->engine();
    for (int i = 0; i < count; ++i) {
        platform::GameObject* m = engine.Instantiate(marble, transform().position(), &gameObject());
        if (!m) return;
        marbles_.push_back(m->Self());
        // The slot must exist before Recolour writes to it by index; -1 only holds the place.
        colours_.push_back(-1);
        Recolour(marbles_.size() - 1, platform::Random::Range(0, kColours));
    }
    Place();
    if (auto* b = button.get()) {
        b->onClick.push_back([this] {
            direction_ = -direction_;
            this->engine().audio().Play("click", 0.8f, false, "HomeDemo");
            if (auto* l = label.get()) l->text = direction_ > 0 ? "Rolling forward" : "Rolling back";
        });
    }
}

void HomeDemo::Recolour(size_t i, int colour) {
    // The number is kept even if the marble is gone, so both lists stay the same length.
    colours_[i] = colour;
    if (auto* m = marbles_[i].get())
        if (auto* s = m->GetComponent<platform::SpriteRenderer>()) s->sprite = "marble_" + std::to_string(colour);
}

void HomeDemo::Place() {
    platform::Vector3 centre = transform().position();
    for (size_t i = 0; i < marbles_.size(); ++i) {
        auto* m = marbles_[i].get();
        if (!m) continue;
        // Slots are spread evenly: 14 marbles sit 2π/14, about 0.449 radians, apart. A marble that
        // is gone still counts in the size, so it leaves a gap and the others do not shift.
        float a = angle_ + 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(marbles_.size());
        m->transform().SetPosition({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z - 0.1f});
    }
}

void HomeDemo::Update() {
    angle_ += direction_ * speed * platform::Time::deltaTime();
    Place();
    if (platform::Input::GetPointerDown() && !platform::IsPointerOverUI(engine())) {
        platform::Vector3 p = platform::Input::pointerWorld();
        size_t best = 0;
        float bestD = 1e9f;
        for (size_t i = 0; i < marbles_.size(); ++i)
            if (auto* m = marbles_[i].get()) {
                platform::Vector3 d = m->transform().position() - p;
                float dd = d.x * d.x + d.y * d.y;
                if (dd < bestD) bestD = dd, best = i;
            }
        // bestD is a squared distance, so the tap must land within one unit; with no live marble
        // it stays at 1e9 and fails here.
        if (!marbles_.empty() && bestD < 1.0f) {
            // The draw must stay within 0 to 3 for the colour to change: colour 3 with a draw of 2
            // gives (3 + 1 + 2) % 5 = 1, while a draw of 4 would give 3 again.
            Recolour(best, (colours_[best] + 1 + platform::Random::Range(0, kColours - 1)) % kColours);
            engine().audio().Play("pop", 0.7f, false, "HomeDemo");
            ++taps_;
        }
    }
}

void HomeDemo::DumpState(nlohmann::json& out) const {
    out["colours"] = colours_;
    out["direction"] = direction_;
    out["taps"] = taps_;
}

void RegisterHomeDemo(platform::ComponentRegistry& registry) {
    registry.Register<HomeDemo>("HomeDemo")
        .Field("marble", &HomeDemo::marble)
        .Field("count", &HomeDemo::count)
        .Field("radius", &HomeDemo::radius)
        .Field("speed", &HomeDemo::speed)
        .Field("button", &HomeDemo::button)
        .Field("label", &HomeDemo::label);
}

}  // namespace app
