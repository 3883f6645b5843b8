#include "chain/PathTrack.h"

#include "meta/LevelController.h"
#include "meta/Worlds.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "chain/ChainPictures.h"
#include "chain/Paths.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Render.h"

namespace chain {

using platform::Vector2;
using platform::Vector3;

namespace {

float DistanceToChord(Vector3 p, Vector3 a, Vector3 b) {
    float bx = b.x - a.x, by = b.y - a.y, qx = p.x - a.x, qy = p.y - a.y;
    float len2 = bx * bx + by * by;
    float h = len2 > 0 ? std::clamp((qx * bx + qy * by) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(qx - bx * h, qy - by * h);
}

Vector2 Direction(const TrackPiece& p) {
    Vector2 d{p.to.x - p.from.x, p.to.y - p.from.y};
    float len = std::hypot(d.x, d.y);
    return len > 0 ? d * (1 / len) : Vector2{1, 0};
}

Vector2 Normal(Vector2 d) { return {-d.y, d.x}; }

// Turns sharper than this keep a notch rather than reach far out at the corner.
constexpr float kMaxTurnCos = -0.5f;

// How far a line `offset` to the left of the pieces' middle reaches past the joint of
// pieces a and b to meet the same line of b (negative: it stops short), for a line of
// `thickness` whose outer edge should close the corner too.
float JoinReach(Vector2 da, Vector2 db, float offset, float thickness) {
    float c = std::max(da.x * db.x + da.y * db.y, kMaxTurnCos);
    float s = da.x * db.y - da.y * db.x;  // > 0 turning left
    float sinTurn = std::sqrt(std::max(0.0f, 1 - c * c)) * (s < 0 ? -1.0f : 1.0f);
    float tanHalf = sinTurn / (1 + c);
    // The miter of the line's middle, then the half thickness that closes its outside.
    return -offset * tanHalf + thickness / 2 * std::fabs(tanHalf);
}

platform::Color Tinted(platform::Color c, platform::Color tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

}  // namespace

std::vector<TrackPiece> MergeTrack(const std::vector<Vector3>& W, float tolerance) {
    std::vector<TrackPiece> out;
    const size_t n = W.size();
    size_t start = 0;
    while (start + 1 < n) {
        size_t end = start + 1;
        while (end + 1 < n) {
            bool fits = true;
            for (size_t k = start + 1; k <= end && fits; ++k) fits = DistanceToChord(W[k], W[start], W[end + 1]) <= tolerance;
            if (!fits) break;
            ++end;
        }
        out.push_back({W[start], W[end]});
        start = end;
    }
    return out;
}

void PathTrack::Draw(platform::DrawList& list) {
    pieces_ = 0;
    const Paths* paths = Paths::instance;
    if (!paths || pathIndex < 0 || pathIndex >= static_cast<int>(paths->waypoints.size())) return;
    const std::vector<Vector3>& W = paths->waypoints[static_cast<size_t>(pathIndex)];
    if (W.size() < 2) return;
    const platform::RenderSystem& render = engine().render();
    const float ppu = render.PixelsPerUnit();
    const platform::Color tint = Tinted(color, look.tint);
    const uint64_t id = gameObject().id();
    // One depth for the whole track, so the rails always lie over every piece of bed.
    const float depth = W.front().z;
    const float seam = ppu > 0 ? 1 / ppu : 0.0f;

    bool same = mergedFrom_ == &W && mergedCount_ == W.size() && !merged_.empty() &&
                merged_.front().from == W.front() && merged_.back().to == W.back();
    if (!same) {
        merged_ = MergeTrack(W, kTolerance);
        directions_.clear();
        for (const TrackPiece& p : merged_) directions_.push_back(Direction(p));
        mergedFrom_ = &W;
        mergedCount_ = W.size();
    }
    const std::vector<TrackPiece>& pieces = merged_;
    const std::vector<Vector2>& dirs = directions_;

    // A strip along piece i, `offset` left of its middle, reaching past each joint so
    // neighbouring strips meet there.
    auto strip = [&](platform::PictureId picture, size_t i, float offset, float thickness, float height) {
        const TrackPiece& p = pieces[i];
        Vector2 d = dirs[i], n = Normal(d);
        // Joints also overlap by a pixel: edges that only touch can leave a seam.
        float back = i > 0 ? JoinReach(dirs[i - 1], d, offset, thickness) + seam : 0.0f;
        float ahead = i + 1 < pieces.size() ? JoinReach(d, dirs[i + 1], offset, thickness) + seam : 0.0f;
        float length = std::hypot(p.to.x - p.from.x, p.to.y - p.from.y) + back + ahead;
        if (length <= 0) return;
        // The centre moves towards the end that reaches further.
        Vector3 mid = (p.from + p.to) * 0.5f + Vector3{d.x, d.y, 0} * ((ahead - back) / 2) + Vector3{n.x, n.y, 0} * offset;
        platform::DrawItem item;
        item.picture = picture;
        item.center = render.WorldToScreen(mid);
        item.size = {length * ppu, height * ppu};
        // The world turns counter-clockwise with y up; the screen's angle is clockwise.
        item.rotation = -std::atan2(d.y, d.x) * 57.2957795f;
        item.color = tint;
        item.order = sortingOrder;
        item.depth = depth;
        item.objectId = id;
        list.Add(item);
    };
    // The bed first, all of it, then the rails over it: each rail meets its neighbours
    // on its own line, which a single picture with both rails cannot do at a bend.
    const float half = width / 2;
    const float railMiddle = half * (TrackLayout::groove + TrackLayout::rail) / 2;
    const float railWidth = half * (TrackLayout::rail - TrackLayout::groove);
    using platform::Pictures;
    const platform::PictureId bed = Pictures::Id("track_bed"), rail = Pictures::Id("track_rail");
    for (size_t i = 0; i < pieces.size(); ++i) strip(bed, i, 0, width, width);
    for (float side : {1.0f, -1.0f})
        for (size_t i = 0; i < pieces.size(); ++i)
            strip(rail, i, side * railMiddle, railWidth, railWidth / TrackLayout::railFill);
    pieces_ = pieces.size();

    auto mark = [&](platform::PictureId picture, Vector3 at, float size) {
        platform::DrawItem item;
        item.picture = picture;
        item.center = render.WorldToScreen(at);
        item.size = {size * ppu, size * ppu};
        item.color = tint;
        item.order = sortingOrder + 1;
        item.depth = at.z;
        item.objectId = id;
        list.Add(item);
    };
    mark(Pictures::Id("track_dot"), W.front(), width * 1.15f);
    mark(Pictures::Id("hole"), W.back(), holeSize);
}

void PathTrack::DumpState(nlohmann::json& out) const {
    out["pathIndex"] = pathIndex;
    out["pieces"] = pieces_;
}

void PathTrack::Start() {
    try {
        std::vector<meta::World> worlds = meta::Worlds::Read(engine().content());
        color = worlds[meta::Worlds::IndexFor(worlds, meta::LevelController::GetCurrentLevel())].track;
    } catch (const platform::ContentError& e) {
        platform::Log::Warning(std::string("track: ") + e.what());
    }
}

void RegisterPathTrack(platform::ComponentRegistry& registry) {
    registry.Register<PathTrack>("PathTrack")
        .Field("pathIndex", &PathTrack::pathIndex)
        .Field("width", &PathTrack::width)
        .Field("color", &PathTrack::color)
        .Field("holeSize", &PathTrack::holeSize)
        .Field("sortingOrder", &PathTrack::sortingOrder);
}

}  // namespace chain
