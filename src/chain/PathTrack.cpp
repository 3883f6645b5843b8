#include "chain/PathTrack.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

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

// How far a piece must reach past a joint so the outer corners of two pieces of this
// width meet there without a notch.
float JointOverlap(const TrackPiece& a, const TrackPiece& b, float width) {
    Vector2 da = Direction(a), db = Direction(b);
    float cosTurn = std::clamp(da.x * db.x + da.y * db.y, -1.0f, 1.0f);
    // Past 120 degrees the corner would reach far out; a hairpin keeps the notch instead.
    float half = std::min(std::acos(cosTurn), 2.0944f) / 2;
    return width / 2 * std::tan(half);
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

    std::vector<TrackPiece> pieces = MergeTrack(W, kTolerance);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TrackPiece& p = pieces[i];
        float back = i > 0 ? JointOverlap(pieces[i - 1], p, width) : 0.0f;
        float ahead = i + 1 < pieces.size() ? JointOverlap(p, pieces[i + 1], width) : 0.0f;
        Vector2 d = Direction(p);
        float length = std::hypot(p.to.x - p.from.x, p.to.y - p.from.y) + back + ahead;
        // The centre moves towards the end that reaches further.
        Vector3 mid = (p.from + p.to) * 0.5f + Vector3{d.x, d.y, 0} * ((ahead - back) / 2);
        platform::DrawItem item;
        item.picture = "track";
        item.center = render.WorldToScreen(mid);
        item.size = {length * ppu, width * ppu};
        // The world turns counter-clockwise with y up; the screen's angle is clockwise.
        item.rotation = -std::atan2(d.y, d.x) * 57.2957795f;
        item.color = tint;
        item.order = sortingOrder;
        item.depth = mid.z;
        item.objectId = id;
        list.Add(std::move(item));
    }
    pieces_ = pieces.size();

    auto mark = [&](const char* picture, Vector3 at, float size) {
        platform::DrawItem item;
        item.picture = picture;
        item.center = render.WorldToScreen(at);
        item.size = {size * ppu, size * ppu};
        item.color = tint;
        item.order = sortingOrder + 1;
        item.depth = at.z;
        item.objectId = id;
        list.Add(std::move(item));
    };
    mark("track_dot", W.front(), width * 1.15f);
    mark("hole", W.back(), holeSize);
}

void PathTrack::DumpState(nlohmann::json& out) const {
    out["pathIndex"] = pathIndex;
    out["pieces"] = pieces_;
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
