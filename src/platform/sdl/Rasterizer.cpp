#include "platform/sdl/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Pictures.h"

namespace platform::sdl {

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) out = {a.x, a.y, 0, 0};
    return out;
}
}  // namespace

Viewport FitViewport(Vector2 logical, int outputWidth, int outputHeight) {
    if (logical.x <= 0 || logical.y <= 0) return {};
    float scale = std::min(static_cast<float>(outputWidth) / logical.x, static_cast<float>(outputHeight) / logical.y);
    return {scale, (static_cast<float>(outputWidth) - logical.x * scale) / 2,
            (static_cast<float>(outputHeight) - logical.y * scale) / 2};
}

Rasterizer::Rasterizer(SDL_Renderer* renderer, Pictures& pictures, std::string fontPath, Log& log)
    : renderer_(renderer), pictures_(pictures), log_(log), fonts_(std::move(fontPath), log) {}

void Rasterizer::Prepare() {
    for (const std::string& name : Pictures::Names())
        if (const Picture* p = pictures_.Find(name))
            for (size_t level = 0; level < p->levels.size(); ++level) PictureTexture(*p, level);
}

void Rasterizer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* pivot, SDL_RendererFlip flip) {
    ++stats_.drawCalls;
    if (texture != lastTexture_) ++stats_.textureSwitches;
    lastTexture_ = texture;
    if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, src, dst);
    else
        SDL_RenderCopyExF(renderer_, texture, src, dst, angle, pivot, flip);
}

void Rasterizer::Draw(const DrawList& list, const Viewport& view) {
    stats_ = {};
    lastTexture_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    viewportRect_ = {static_cast<int>(std::lround(view.offsetX)), static_cast<int>(std::lround(view.offsetY)),
                     static_cast<int>(std::lround(list.screen.x * view.scale)),
                     static_cast<int>(std::lround(list.screen.y * view.scale))};
    const Color& bg = list.background;
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderFillRect(renderer_, &viewportRect_);
    for (const DrawItem& item : list.items) {
        Clip(item, view);
        if (item.kind == DrawItem::Kind::Text)
            DrawText(item, view);
        else
            DrawPicture(item, view);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Rasterizer::Clip(const DrawItem& item, const Viewport& view) {
    SDL_Rect clip = viewportRect_;
    if (item.clipped) {
        float x0 = item.clip.x * view.scale + view.offsetX, y0 = item.clip.y * view.scale + view.offsetY;
        float x1 = x0 + item.clip.w * view.scale, y1 = y0 + item.clip.h * view.scale;
        SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
        r.w = static_cast<int>(std::ceil(x1)) - r.x;
        r.h = static_cast<int>(std::ceil(y1)) - r.y;
        clip = Intersect(clip, r);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
}

SDL_Texture* Rasterizer::PictureTexture(const Picture& picture, size_t level) {
    auto key = std::make_pair(picture.name, level);
    if (auto it = pictureTextures_.find(key); it != pictureTextures_.end()) return it->second.get();
    const PictureLevel& l = picture.levels[level];
    TexturePtr t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, l.width, l.height));
    if (t) {
        SDL_UpdateTexture(t.get(), nullptr, l.rgba.data(), l.width * 4);
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    } else {
        log_.Write(LogLevel::Error, "picture \"" + picture.name + "\" cannot become a texture: " + SDL_GetError());
    }
    return pictureTextures_.emplace(key, std::move(t)).first->second.get();
}

void Rasterizer::DrawPicture(const DrawItem& item, const Viewport& view) {
    float w = item.size.x * view.scale, h = item.size.y * view.scale;
    if (w <= 0 || h <= 0 || item.color.a <= 0) return;
    Color color = item.color;
    const Picture* picture = item.picture.empty() ? pictures_.Find("white") : pictures_.Find(item.picture);
    if (!picture) {
        picture = pictures_.Find("white");
        color = {1, 0, 1, item.color.a};
    }
    float uMin = std::clamp(std::min(item.u0, item.u1), 0.0f, 1.0f), uMax = std::clamp(std::max(item.u0, item.u1), 0.0f, 1.0f);
    float vMin = std::clamp(std::min(item.v0, item.v1), 0.0f, 1.0f), vMax = std::clamp(std::max(item.v0, item.v1), 0.0f, 1.0f);
    if (uMax <= uMin || vMax <= vMin) return;
    // The smallest copy of the picture that still has a texel for every pixel drawn.
    float ratio = std::min((uMax - uMin) * static_cast<float>(picture->width()) / w,
                           (vMax - vMin) * static_cast<float>(picture->height()) / h);
    size_t level = ratio >= 2 ? static_cast<size_t>(std::floor(std::log2(ratio))) : 0;
    level = std::min(level, picture->levels.size() - 1);
    SDL_Texture* texture = PictureTexture(*picture, level);
    if (!texture) return;
    const PictureLevel& l = picture->levels[level];
    SDL_Rect src{static_cast<int>(std::lround(uMin * static_cast<float>(l.width))),
                 static_cast<int>(std::lround(vMin * static_cast<float>(l.height))), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(uMax * static_cast<float>(l.width))) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(vMax * static_cast<float>(l.height))) - src.y);
    SDL_FRect dst{item.center.x * view.scale + view.offsetX - w / 2, item.center.y * view.scale + view.offsetY - h / 2,
                  w, h};
    int flip = (item.u0 > item.u1 ? SDL_FLIP_HORIZONTAL : 0) | (item.v0 > item.v1 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
    bool whole = uMin == 0 && vMin == 0 && uMax == 1 && vMax == 1;
    if (item.sliceSize != 0 && picture->slice > 0 && whole && item.rotation == 0 && flip == 0) {
        float border = item.sliceSize > 0 ? item.sliceSize * view.scale : picture->slice * std::min(w, h);
        DrawSliced(texture, l, picture->slice, dst, border);
        return;
    }
    Copy(texture, &src, &dst, item.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Rasterizer::DrawSliced(SDL_Texture* texture, const PictureLevel& l, float slice, const SDL_FRect& dst, float border) {
    // Corners keep their size (never more than half the box); edges and middle stretch.
    float b = std::min({border, dst.w / 2, dst.h / 2});
    int sx = std::max(1, static_cast<int>(std::lround(slice * static_cast<float>(l.width))));
    int sy = std::max(1, static_cast<int>(std::lround(slice * static_cast<float>(l.height))));
    const int srcX[4] = {0, sx, l.width - sx, l.width};
    const int srcY[4] = {0, sy, l.height - sy, l.height};
    // Whole pixels, so neighbouring pieces meet without a seam or an overlap.
    auto px = [](float v) { return std::round(v); };
    const float dstX[4] = {px(dst.x), px(dst.x + b), px(dst.x + dst.w - b), px(dst.x + dst.w)};
    const float dstY[4] = {px(dst.y), px(dst.y + b), px(dst.y + dst.h - b), px(dst.y + dst.h)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect s{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            SDL_FRect d{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) Copy(texture, &s, &d, 0, nullptr, SDL_FLIP_NONE);
        }
}

const Rasterizer::CachedText* Rasterizer::Text(const std::string& text, int pixels, TextAlign align) {
    TextKey key{text, pixels, align};
    if (auto it = texts_.find(key); it != texts_.end()) {
        textUse_.splice(textUse_.begin(), textUse_, it->second.use);
        return &it->second;
    }
    TTF_Font* font = fonts_.Get(pixels);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    // Drawn in white and tinted at draw time, so a colour change costs nothing.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    CachedText entry;
    entry.width = surface->w;
    entry.height = surface->h;
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
    SDL_FreeSurface(surface);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
    if (texts_.size() >= kTextCacheSize) {
        texts_.erase(textUse_.back());
        textUse_.pop_back();
    }
    textUse_.push_front(key);
    entry.use = textUse_.begin();
    return &texts_.emplace(std::move(key), std::move(entry)).first->second;
}

void Rasterizer::DrawText(const DrawItem& item, const Viewport& view) {
    if (item.text.empty() || item.color.a <= 0) return;
    int pixels = static_cast<int>(std::lround(item.fontSize * view.scale));
    if (pixels < 1) return;
    const CachedText* text = Text(item.text, pixels, item.align);
    if (!text) return;
    float cx = item.center.x * view.scale + view.offsetX, cy = item.center.y * view.scale + view.offsetY;
    float boxHalf = item.size.x * view.scale / 2;
    float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
    float x = item.align == TextAlign::Left    ? cx - boxHalf
              : item.align == TextAlign::Right ? cx + boxHalf - w
                                               : cx - w / 2;
    SDL_FRect dst{x, cy - h / 2, w, h};
    SDL_FPoint pivot{cx - dst.x, cy - dst.y};
    SDL_SetTextureColorMod(text->texture.get(), Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(text->texture.get(), Channel(item.color.a));
    Copy(text->texture.get(), nullptr, &dst, item.rotation, &pivot, SDL_FLIP_NONE);
}

}  // namespace platform::sdl
