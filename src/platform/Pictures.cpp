#include "platform/Pictures.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform/ParallelFor.h"
#include "platform/PictureShapes.h"
#include "platform/sdl/SvgPicture.h"

namespace platform {

namespace {

using Rgba = PaintedPixel;

Rgba Solid(float, float, float, int) { return White(1); }

Rgba SoftDisc(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    return White(1 - Smoothstep(0.86f, 1 - px, r));
}

Rgba Ring(float x, float y, float px, int) {
    float d = std::fabs(std::hypot(x, y) - 0.82f) - 0.13f;
    return White(Cover(d, px));
}

Rgba RoundedRect(float x, float y, float px, int) {
    const float half = 1 - 1.5f * px, corner = 0.35f;
    float qx = std::fabs(x) - half + corner, qy = std::fabs(y) - half + corner;
    float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
    return White(Cover(d, px));
}

Rgba Star(float x, float y, float px, int) { return White(Cover(StarDistance(x, y + 0.09f, 0.95f, 0.45f), px)); }

// Points right (+x), so a rotation of 0 aims along the x axis.
Rgba Arrow(float x, float y, float px, int) {
    float shaft = std::max(std::max(-0.88f - x, x - 0.15f), std::fabs(y) - 0.15f);
    // The head: three half-planes meeting at the tip (0.92, 0) and the base at x = 0.08.
    const float tip = 0.92f, base = 0.08f, halfWidth = 0.55f;
    float ex = tip - base, ey = halfWidth, el = std::hypot(ex, ey);
    float side = ((x - base) * ey + std::fabs(y) * ex - halfWidth * ex) / el;
    float head = std::max(base - x, side);
    return White(Cover(std::min(shaft, head), px));
}

// ---- Light and effects: white, to be tinted.

Rgba Glow(float x, float y, float, int) {
    float r2 = x * x + y * y;
    float a = 0.75f * std::exp(-r2 / 0.025f) + 0.45f * std::exp(-r2 / 0.12f) + 0.25f * std::exp(-r2 / 0.4f);
    return White(Clamp01(a) * (1 - Smoothstep(0.75f, 1.0f, std::sqrt(r2))));
}

}  // namespace

PaintedPixel PaintSpark(float x, float y, float px, int) {
    float r = std::hypot(x, y), ang = std::atan2(y, x);
    float fade = 1 - Smoothstep(0.0f, 1 - 1.5f * px, r);
    // Four long rays, four short ones between them; rays narrow towards their tips.
    float longRay = std::pow(std::fabs(std::cos(ang * 2)), 60.0f * (0.3f + r)) * fade;
    float shortRay = std::pow(std::fabs(std::sin(ang * 2)), 40.0f * (0.3f + r)) * (1 - Smoothstep(0.0f, 0.6f, r));
    float core = std::exp(-r * r / 0.02f) + 0.35f * std::exp(-r * r / 0.12f);
    return White(Clamp01(longRay + 0.8f * shortRay + core) * Cover(r - (1 - 1.5f * px), px));
}

namespace {

// Pictures are square unless `height` is given; in a wider one x still runs -1..1 across
// it, so a unit of x is longer than a unit of y there (px is a pixel of y).
struct Entry {
    const char* name;
    int size;
    PixelPainter paint;
    int variant;
    int height = 0;
    float slice = 0;
};

// The plain shapes every folder may draw; the game's own pictures register from their folders.
constexpr Entry kEntries[] = {
    {"white", 32, Solid, 0},
    {"circle", 128, SoftDisc, 0},
    {"ring", 128, Ring, 0},
    // Corners end 0.35 of the half size in, plus the edge's anti-aliasing.
    {"rounded_rect", 128, RoundedRect, 0, 0, 0.2f},
    {"star", 128, Star, 0},
    {"arrow", 128, Arrow, 0},
    {"glow", 128, Glow, 0},
    {"spark", 128, PaintSpark, 0},
};

constexpr PictureId kEntryCount = static_cast<PictureId>(std::size(kEntries));

// Names asked for that no painter has get numbers from here up, so a draw list can still
// say what was asked for.
constexpr PictureId kFirstUnknown = 0x80000000u;

// The registered painters and every name's number: the plain shapes are 1 to
// kEntryCount, registered pictures follow in the order they came.
struct Library {
    std::vector<PainterEntry> entries;
    std::map<std::string, PictureId, std::less<>> ids;
    std::vector<std::string> unknown;
    Library() {
        for (PictureId i = 0; i < kEntryCount; ++i) ids.emplace(kEntries[i].name, i + 1);
    }
};

Library& Lib() {
    static Library library;
    return library;
}

std::vector<PainterEntry>& Registered() { return Lib().entries; }

bool IsRegistered(PictureId id) { return id > kEntryCount && id - kEntryCount - 1 < Registered().size(); }

const Entry* FindEntry(std::string_view name) {
    PictureId id = Pictures::Id(name);
    return id >= 1 && id <= kEntryCount ? &kEntries[id - 1] : nullptr;
}

const PainterEntry* FindRegistered(std::string_view name) {
    PictureId id = Pictures::Id(name);
    return IsRegistered(id) ? &Registered()[id - kEntryCount - 1] : nullptr;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); }

template <class F>
PictureLevel PaintWith(int w, int h, F&& paint) {
    PictureLevel level{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    float pxX = 2.0f / static_cast<float>(w), px = 2.0f / static_cast<float>(h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            float x = -1 + (static_cast<float>(i) + 0.5f) * pxX;
            float y = 1 - (static_cast<float>(j) + 0.5f) * px;
            Rgba c = paint(x, y, px);
            uint8_t* p = &level.rgba[(static_cast<size_t>(j) * w + i) * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    return level;
}

// Half size; colour is weighted by alpha so transparent pixels do not darken edges.
PictureLevel Halve(const PictureLevel& src) {
    PictureLevel dst{std::max(1, src.width / 2), std::max(1, src.height / 2), {}};
    dst.rgba.resize(static_cast<size_t>(dst.width) * dst.height * 4);
    for (int j = 0; j < dst.height; ++j) {
        for (int i = 0; i < dst.width; ++i) {
            float sum[4] = {0, 0, 0, 0}, plain[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(src.width - 1, i * 2 + dx), sy = std::min(src.height - 1, j * 2 + dy);
                    const uint8_t* p = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
                    float a = p[3];
                    for (int ch = 0; ch < 3; ++ch) {
                        sum[ch] += p[ch] * a;
                        plain[ch] += p[ch];
                    }
                    sum[3] += a;
                }
            }
            uint8_t* q = &dst.rgba[(static_cast<size_t>(j) * dst.width + i) * 4];
            for (int ch = 0; ch < 3; ++ch)
                q[ch] = static_cast<uint8_t>(std::lround(sum[3] > 0 ? sum[ch] / sum[3] : plain[ch] / 4));
            q[3] = static_cast<uint8_t>(std::lround(sum[3] / 4));
        }
    }
    return dst;
}

}  // namespace

uint32_t PictureLevel::Pixel(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

namespace {
// What paints one picture; nullopt for a name the library lacks.
struct Painter {
    std::string name;
    int width = 0, height = 0;
    PixelPainter paint = nullptr;
    int variant = 0;
    float slice = 0;
    std::string file;  // an SVG file: width and height at the screen's scale, height 0 its own shape
};
std::optional<Painter> PainterOf(std::string_view name, float scale) {
    if (const Entry* e = FindEntry(name)) return Painter{e->name, e->size, e->height > 0 ? e->height : e->size, e->paint, e->variant, e->slice, {}};
    if (const PainterEntry* r = FindRegistered(name)) {
        if (!r->file.empty()) {
            auto scaled = [&](int v) { return v > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(v) * scale))) : 0; };
            return Painter{r->name, scaled(r->size), scaled(r->height), nullptr, 0, r->slice, r->file};
        }
        return Painter{r->name, r->size, r->height > 0 ? r->height : r->size, r->paint, r->variant, r->slice, {}};
    }
    return std::nullopt;
}

// Touches nothing shared: pictures may be painted on several threads at once. A file that
// cannot be drawn gives a picture with no copies and the reason in why.
Picture PaintPicture(const Painter& p, std::string* why = nullptr) {
    Picture pic{p.name, {}, p.slice};
    if (!p.file.empty()) {
        PictureLevel level;
        std::string reason;
        if (!sdl::RasteriseSvg(p.file, p.width, p.height, level, reason)) {
            if (why) *why = reason;
            return pic;
        }
        pic.levels.push_back(std::move(level));
    } else {
        pic.levels.push_back(PaintWith(p.width, p.height, [&](float x, float y, float px) { return p.paint(x, y, px, p.variant); }));
    }
    while (std::min(pic.levels.back().width, pic.levels.back().height) > 4) pic.levels.push_back(Halve(pic.levels.back()));
    return pic;
}
}  // namespace

const Picture* Pictures::Find(std::string_view name) {
    if (auto it = painted_.find(name); it != painted_.end()) return &it->second;
    if (failures_.count(name)) return nullptr;
    std::optional<Painter> painter = PainterOf(name, scale_);
    if (!painter) return nullptr;
    std::string why;
    Picture pic = PaintPicture(*painter, &why);
    if (!painter->file.empty()) fileMade_ = true;
    if (pic.levels.empty()) {
        failures_.insert_or_assign(std::string(name), why);
        return nullptr;
    }
    return &painted_.emplace(painter->name, std::move(pic)).first->second;
}

bool Pictures::Painted(PictureId id) const {
    if (id < byId_.size() && byId_[id]) return true;
    return !Known(id) || painted_.find(Name(id)) != painted_.end() || failures_.count(Name(id)) > 0;
}

void Pictures::PaintMany(const std::vector<PictureId>& ids) {
    std::vector<Painter> todo;
    for (PictureId id : ids) {
        if (Painted(id)) continue;
        // Artists' files are drawn here, one after another: the SVG reader is not ours to share.
        if (FromFile(Name(id))) {
            Find(Name(id));
            continue;
        }
        std::optional<Painter> painter = PainterOf(Name(id), scale_);
        if (!painter) continue;
        const bool listed = std::any_of(todo.begin(), todo.end(), [&](const Painter& p) { return p.name == painter->name; });
        if (!listed) todo.push_back(std::move(*painter));
    }
    std::vector<Picture> made(todo.size());
    // Pictures are independent: a few workers share them out, the biggest first. A build
    // without threads (the browser) paints them one after another; the pixels are the same.
    std::vector<size_t> order(todo.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return int64_t(todo[a].width) * todo[a].height > int64_t(todo[b].width) * todo[b].height;
    });
    ParallelFor(order.size(), [&](size_t i) { made[order[i]] = PaintPicture(todo[order[i]]); });
    for (Picture& pic : made) {
        std::string key = pic.name;
        painted_.emplace(std::move(key), std::move(pic));
    }
}

std::vector<std::pair<int, int>> Pictures::LevelSizes(std::string_view name) {
    std::vector<std::pair<int, int>> sizes;
    // A file's size hangs on the screen's scale and its own shape: it is placed when drawn.
    if (FromFile(name)) return sizes;
    std::optional<Painter> painter = PainterOf(name, 1);
    if (!painter) return sizes;
    sizes.emplace_back(painter->width, painter->height);
    // As Halve: half of each side, at least one pixel, while the smaller side is over 4.
    while (std::min(sizes.back().first, sizes.back().second) > 4)
        sizes.emplace_back(std::max(1, sizes.back().first / 2), std::max(1, sizes.back().second / 2));
    return sizes;
}

bool Pictures::Has(std::string_view name) {
    auto it = Lib().ids.find(name);
    return it != Lib().ids.end() && it->second < kFirstUnknown;
}

PictureId Pictures::Id(std::string_view name) {
    if (name.empty()) return kNoPicture;
    Library& lib = Lib();
    if (auto it = lib.ids.find(name); it != lib.ids.end()) return it->second;
    PictureId id = kFirstUnknown + static_cast<PictureId>(lib.unknown.size());
    lib.unknown.emplace_back(name);
    lib.ids.emplace(std::string(name), id);
    return id;
}

bool Pictures::Known(PictureId id) { return id != kNoPicture && id < kFirstUnknown; }

std::string_view Pictures::Name(PictureId id) {
    if (id >= 1 && id <= kEntryCount) return kEntries[id - 1].name;
    if (IsRegistered(id)) return Registered()[id - kEntryCount - 1].name;
    if (id >= kFirstUnknown && id - kFirstUnknown < Lib().unknown.size()) return Lib().unknown[id - kFirstUnknown];
    return {};
}

const Picture* Pictures::Find(PictureId id) {
    if (!Known(id)) return nullptr;
    if (id < byId_.size() && byId_[id]) return byId_[id];
    std::string_view name = Name(id);
    if (name.empty()) return nullptr;
    const Picture* p = Find(name);
    if (id >= byId_.size()) byId_.resize(id + 1, nullptr);
    byId_[id] = p;
    return p;
}

void Pictures::RegisterFile(PainterEntry entry) {
    if (entry.file.empty() || entry.size <= 0) return;
    entry.paint = nullptr;
    if (const PainterEntry* known = FindRegistered(entry.name)) {
        if (!known->file.empty()) Registered()[Id(entry.name) - kEntryCount - 1] = std::move(entry);
        return;
    }
    if (Has(entry.name)) return;
    Lib().ids.insert_or_assign(entry.name, kEntryCount + 1 + static_cast<PictureId>(Registered().size()));
    Registered().push_back(std::move(entry));
}

bool Pictures::FromFile(std::string_view name) {
    const PainterEntry* r = FindRegistered(name);
    return r && !r->file.empty();
}

void Pictures::SetScale(float scale) {
    if (!(scale > 0) || std::fabs(scale - scale_) <= 1e-4f * scale_) return;
    scale_ = scale;
    if (!fileMade_) return;
    for (auto it = painted_.begin(); it != painted_.end();) it = FromFile(it->first) ? painted_.erase(it) : std::next(it);
    for (auto it = failures_.begin(); it != failures_.end();) it = FromFile(it->first) ? failures_.erase(it) : std::next(it);
    for (PictureId id = 0; id < byId_.size(); ++id)
        if (FromFile(Name(id))) byId_[id] = nullptr;
    fileMade_ = false;
    ++fileGeneration_;
}

std::string Pictures::Failure(std::string_view name) const {
    auto it = failures_.find(name);
    return it == failures_.end() ? std::string() : it->second;
}

void Pictures::Register(PainterEntry entry) {
    if (!entry.paint || entry.size <= 0 || Has(entry.name)) return;
    // A name asked for before its painter came keeps its unknown number; it draws
    // from now on under its new one.
    Lib().ids.insert_or_assign(entry.name, kEntryCount + 1 + static_cast<PictureId>(Registered().size()));
    Registered().push_back(std::move(entry));
}

std::vector<std::string> Pictures::Names() {
    std::vector<std::string> out;
    for (const auto& e : kEntries)
        out.emplace_back(e.name);
    for (const auto& e : Registered()) out.push_back(e.name);
    return out;
}

void Pictures::PaintAll() {
    std::vector<PictureId> all;
    for (const std::string& name : Names())
        if (!FromFile(name)) all.push_back(Id(name));
    PaintMany(all);
}

}  // namespace platform
