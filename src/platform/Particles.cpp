/*
 * Throws a ring of sparks once, at Start, and afterwards only moves a clock. Throw fixes each
 * spark's velocity, life, spin and colour; Update advances age_; Draw and liveCount work
 * everything else out from that age. Spent sparks stay in the list and are passed over, so indices
 * stay steady for Offset.
 */
#include "platform/Particles.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Render.h"

namespace platform {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void ParticleBurst::Start() { Throw(); }

void ParticleBurst::Throw() {
    started_ = true;
    age_ = 0;
    // The multiplier keeps id and seed from trading places: in a plain sum, id 5 with seed 1 would
    // match id 6 with seed 0.
    RandomSource random(gameObject().id() * 2654435761u + static_cast<uint64_t>(seed));
    sparks_.clear();
    const int n = std::max(0, count);
    sparks_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Even spacing round the circle with a little jitter reads as a burst, not a clump.
        const float angle = (static_cast<float>(i) + random.Range(-0.35f, 0.35f)) * kTwoPi / static_cast<float>(n);
        // Least and most may be given in either order. The order of the random draws matters as
        // well: an extra one would change every later spark.
        const float v = random.Range(std::min(speed.x, speed.y), std::max(speed.x, speed.y));
        Spark s;
        s.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        // The floor keeps Draw from dividing by a zero life.
        s.life = std::max(0.01f, random.Range(std::min(life.x, life.y), std::max(life.x, life.y)));
        s.spin = random.Range(-360.0f, 360.0f);
        s.color = colors.empty() ? color : colors[static_cast<size_t>(i) % colors.size()];
        sparks_.push_back(s);
    }
}

void ParticleBurst::Update() {
    if (!started_) return;
    age_ += Time::playDeltaTime();
}

int ParticleBurst::liveCount() const {
    int n = 0;
    for (const Spark& s : sparks_)
        if (age_ < s.life) ++n;
    return n;
}

// With drag 3, a spark thrown at 4 units a second covers about 1.04 units in half a second, not 2.
// Gravity is added undamped.
Vector2 ParticleBurst::Offset(size_t i, float t) const {
    if (i >= sparks_.size()) return {};
    const Spark& s = sparks_[i];
    // Distance under drag: the integral of v0 * exp(-drag * t).
    const float travelled = drag > 0 ? (1 - std::exp(-drag * t)) / drag : t;
    return {s.velocity.x * travelled, s.velocity.y * travelled - 0.5f * gravity * t * t};
}

void ParticleBurst::Draw(DrawList& list) {
    if (sprite.empty()) return;
    const PictureId picture = PictureNumber(sprite);
    const RenderSystem::Camera& camera = engine().render().frameCamera();
    const Vector3 origin = transform().position();
    const float scale = std::fabs(transform().lossyScale().x);
    for (size_t i = 0; i < sparks_.size(); ++i) {
        const Spark& s = sparks_[i];
        if (age_ >= s.life) continue;
        const float k = age_ / s.life;
        const Vector2 off = Offset(i, age_);
        DrawItem item;
        item.picture = picture;
        item.center = camera.ToScreen({origin.x + off.x * scale, origin.y + off.y * scale, origin.z});
        // Runs evenly from size.x to size.y, so the default sizes give 0.135 units at half life.
        const float across = (size.x + (size.y - size.x) * k) * scale * camera.pixelsPerUnit;
        item.size = {across, across};
        item.rotation = s.spin * age_;
        // Copied before fading, so the stored colour keeps its alpha. The fade starts at 0.4 of
        // the life and is half done at 0.7.
        item.color = s.color;
        // Full for the first part of its life, then fading out.
        item.color.a *= std::clamp((1 - k) / 0.6f, 0.0f, 1.0f);
        item.order = sortingOrder;
        item.depth = origin.z;
        item.objectId = gameObject().id();
        list.Add(item);
    }
}

void ParticleBurst::DumpState(nlohmann::json& out) const {
    out["sparks"] = liveCount();
}

}  // namespace platform
