#include "engine/core/display/texture_cache.hpp"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/core/display/metrics.hpp"
#include "engine/util/log.hpp"

namespace eng {

Texture::Texture(SDL_Texture* texture, SDL_Surface* pixels, std::string path, int factor)
    : texture_(texture), pixels_(pixels), path_(std::move(path)), factor_(factor) {
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w_, &h_);
    else if (pixels_) {
        w_ = pixels_->w;
        h_ = pixels_->h;
    }
    if (pixels_ && pixels_->format->format == SDL_PIXELFORMAT_RGBA32) {
        opaque_ = true;
        SDL_LockSurface(pixels_);
        for (int y = 0; y < pixels_->h && opaque_; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(pixels_->pixels) + y * pixels_->pitch;
            for (int x = 0; x < pixels_->w; ++x)
                if (row[x * 4 + 3] != 255) {
                    opaque_ = false;
                    break;
                }
        }
        SDL_UnlockSurface(pixels_);
    }
}

Texture::~Texture() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (pixels_) SDL_FreeSurface(pixels_);
}

std::uint8_t Texture::alphaAt(int px, int py) const {
    if (!pixels_ || px < 0 || py < 0 || px >= pixels_->w || py >= pixels_->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(pixels_->pixels) + py * pixels_->pitch;
    Uint32 v = 0;
    std::memcpy(&v, row + px * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, pixels_->format, &r, &g, &b, &a);
    return a;
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetRoot, std::string_view suffix)
    : renderer_(renderer), root_(std::move(assetRoot)), suffix_(suffix) {}

TextureCache::~TextureCache() = default;

std::string TextureCache::fullPath(std::string_view relative) const {
    if (relative.empty()) return {};
    if (relative.front() == '/' || root_.empty()) return std::string(relative);
    std::string p = root_;
    if (p.back() != '/') p.push_back('/');
    p.append(relative);
    return p;
}

std::string TextureCache::resolve(std::string_view name) const {
    if (name.empty()) return {};
    std::error_code ec;
    auto exists = [&](const std::string& rel) { return std::filesystem::is_regular_file(fullPath(rel), ec); };
    if (hasResolutionSuffix(name)) return exists(std::string(name)) ? std::string(name) : std::string();
    // Highest tier the display asks for first, then each lower one.
    std::vector<std::string_view> order;
    if (suffix_ == kSuffix4x) order = {kSuffix4x, kSuffix2x, ""};
    else if (suffix_ == kSuffix2x) order = {kSuffix2x, ""};
    else order = {""};
    for (std::string_view s : order) {
        std::string candidate = s.empty() ? std::string(name) : withSuffix(name, s);
        if (exists(candidate)) return candidate;
    }
    return {};
}

namespace {

int factorOf(std::string_view resolved, std::string_view plain) {
    if (resolved == plain) return 1;
    if (resolved == withSuffix(plain, kSuffix4x)) return 4;
    if (resolved == withSuffix(plain, kSuffix2x)) return 2;
    return 1;
}

}  // namespace

TexturePtr TextureCache::loadTexture(std::string_view name) {
    const std::string resolved = resolve(name);
    if (resolved.empty()) {
        logWarning("image not found: " + std::string(name));
        ++failedLoads_;
        return nullptr;
    }
    return loadExact(resolved, hasResolutionSuffix(name) ? 1 : factorOf(resolved, name));
}

TexturePtr TextureCache::loadExact(std::string_view relativeOrAbsolute, int factor) {
    const std::string key(relativeOrAbsolute);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const std::string path = fullPath(key);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logWarning("image cannot be read: " + path + " (" + IMG_GetError() + ")");
        ++failedLoads_;
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        logWarning("image cannot be converted: " + path);
        return nullptr;
    }
    SDL_Texture* tex = renderer_ ? SDL_CreateTextureFromSurface(renderer_, rgba) : nullptr;
    if (renderer_ && !tex) {
        logWarning("texture cannot be made: " + path + " (" + SDL_GetError() + ")");
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto t = std::make_shared<Texture>(tex, rgba, key, factor);
    cache_.emplace(key, t);
    return t;
}

TexturePtr TextureCache::fromPixels(const std::vector<std::uint8_t>& rgba, int w, int h, std::string label) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u)
        return nullptr;
    SDL_Texture* tex = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h)
                                 : nullptr;
    if (!tex) {
        logWarning("texture cannot be made: " + label);
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, rgba.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(tex, nullptr, std::move(label), 1);
}

bool TextureCache::loadPixels(std::string_view name, PixelImage& out) const {
    const std::string path = fullPath(name);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logWarning("image cannot be read: " + path);
        ++failedLoads_;
        return false;
    }
    out.hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette != nullptr ||
                   SDL_HasColorKey(loaded);
    if (loaded->format->palette) {
        // A palette file has alpha only when some entry is not opaque.
        out.hasAlpha = SDL_HasColorKey(loaded);
        for (int i = 0; i < loaded->format->palette->ncolors; ++i)
            if (loaded->format->palette->colors[i].a != 255) out.hasAlpha = true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

std::size_t TextureCache::purgeUnused() {
    std::size_t n = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

}  // namespace eng
