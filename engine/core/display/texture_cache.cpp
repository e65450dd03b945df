#include "engine/core/display/texture_cache.hpp"

#include <SDL_image.h>

#include <filesystem>

#include "engine/core/display/metrics.hpp"
#include "engine/util/log.hpp"

namespace eng {

namespace {

bool everyPixelOpaque(const PixelImage& p) {
    for (int y = 0; y < p.height(); ++y) {
        const std::uint8_t* row = p.row(y);
        for (int x = 0; x < p.width(); ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// 1, 2 or 4: the factor of the file the resolution rule found for a plain name.
int factorOf(std::string_view resolved, std::string_view plain) {
    if (resolved == withSuffix(plain, kSuffix4x)) return 4;
    if (resolved == withSuffix(plain, kSuffix2x)) return 2;
    return 1;
}

std::string joinPath(const std::string& root, std::string_view relative) {
    if (relative.empty()) return {};
    if (relative.front() == '/' || root.empty()) return std::string(relative);
    std::string p = root;
    if (p.back() != '/') p.push_back('/');
    p.append(relative);
    return p;
}

// A file's pixels as RGBA32; null when it cannot be read (`why` tells).
std::shared_ptr<PixelImage> decode(const std::string& path, std::string* why = nullptr) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (why) *why = "image cannot be read: " + path + " (" + IMG_GetError() + ")";
        return nullptr;
    }
    bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || SDL_HasColorKey(loaded);
    if (loaded->format->palette) {
        // A palette file has alpha only when some entry is not opaque.
        hasAlpha = SDL_HasColorKey(loaded);
        for (int i = 0; i < loaded->format->palette->ncolors; ++i)
            if (loaded->format->palette->colors[i].a != 255) hasAlpha = true;
    }
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        if (why) *why = "image cannot be converted: " + path;
        return nullptr;
    }
    return std::make_shared<PixelImage>(rgba, hasAlpha);
}

// Decodes, logging a failure.
std::shared_ptr<PixelImage> decodeOrLog(const std::string& path) {
    std::string why;
    std::shared_ptr<PixelImage> p = decode(path, &why);
    if (!p) logWarning(why);
    return p;
}

}  // namespace

std::string resolveImage(const std::string& assetRoot, std::string_view suffix, std::string_view name) {
    if (name.empty()) return {};
    std::error_code ec;
    auto exists = [&](const std::string& rel) {
        return std::filesystem::is_regular_file(joinPath(assetRoot, rel), ec);
    };
    if (hasResolutionSuffix(name)) return exists(std::string(name)) ? std::string(name) : std::string();
    // Highest tier the display asks for first, then each lower one.
    std::vector<std::string_view> order;
    if (suffix == kSuffix4x)
        order = {kSuffix4x, kSuffix2x, ""};
    else if (suffix == kSuffix2x)
        order = {kSuffix2x, ""};
    else
        order = {""};
    for (std::string_view s : order) {
        std::string candidate = s.empty() ? std::string(name) : withSuffix(name, s);
        if (exists(candidate)) return candidate;
    }
    return {};
}

ImagePrefetch::ImagePrefetch(std::string assetRoot, std::string_view suffix, std::vector<std::string> names) {
    thread_ = std::thread(
        [this, root = std::move(assetRoot), suffix = std::string(suffix), names = std::move(names)] {
            for (const std::string& name : names) {
                const std::string resolved = resolveImage(root, suffix, name);
                if (resolved.empty()) continue;
                if (PixelsPtr p = decode(joinPath(root, resolved)))
                    results_.emplace_back(resolved, std::move(p));
            }
        });
}

ImagePrefetch::~ImagePrefetch() {
    if (thread_.joinable()) thread_.join();
}

std::vector<std::pair<std::string, PixelsPtr>> ImagePrefetch::take() {
    if (thread_.joinable()) thread_.join();
    return std::move(results_);
}

Texture::Texture(SDL_Texture* texture, std::string path, bool opaque)
    : texture_(texture), path_(std::move(path)), opaque_(opaque) {
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w_, &h_);
}

Texture::~Texture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

PixelImage::~PixelImage() {
    SDL_FreeSurface(surface_);
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetRoot, std::string_view suffix)
    : renderer_(renderer), root_(std::move(assetRoot)), suffix_(suffix) {}

TextureCache::~TextureCache() = default;

std::string TextureCache::fullPath(std::string_view relative) const {
    return joinPath(root_, relative);
}

std::string TextureCache::resolve(std::string_view name) const {
    return resolveImage(root_, suffix_, name);
}

LoadedTexture TextureCache::load(std::string_view name) {
    const std::string resolved = resolve(name);
    if (resolved.empty()) {
        logWarning("image not found: " + std::string(name));
        ++failedLoads_;
        return {};
    }
    // An explicitly suffixed name is measured in file pixels: its factor is 1.
    return {loadExact(resolved), hasResolutionSuffix(name) ? 1 : factorOf(resolved, name)};
}

TexturePtr TextureCache::loadExact(std::string_view relativeOrAbsolute) {
    const std::string key(relativeOrAbsolute);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const std::string path = fullPath(key);
    // Pixels decoded ahead (a prefetch, or a mask's read of this iteration) serve without a new read.
    PixelsPtr pixels;
    if (auto it = recentPixels_.find(key); it != recentPixels_.end())
        pixels = it->second;
    else
        pixels = decodeOrLog(path);
    if (!pixels) {
        ++failedLoads_;
        return nullptr;
    }
    SDL_Texture* tex = renderer_ ? SDL_CreateTextureFromSurface(renderer_, pixels->surface()) : nullptr;
    if (!tex) {
        logWarning("texture cannot be made: " + path + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto t = std::make_shared<Texture>(tex, key, everyPixelOpaque(*pixels));
    cache_.emplace(key, t);
    // The texture holds the pixels now; this copy stays only for masks composed in this iteration.
    recentPixels_[key] = std::move(pixels);
    return t;
}

PixelsPtr TextureCache::sourcePixels(std::string_view relativeOrAbsolute) {
    const std::string key(relativeOrAbsolute);
    if (auto it = recentPixels_.find(key); it != recentPixels_.end()) return it->second;
    PixelsPtr pixels = decodeOrLog(fullPath(key));
    if (pixels) recentPixels_[key] = pixels;
    return pixels;
}

bool TextureCache::loadCoverage(std::string_view name, int& w, int& h, std::vector<std::uint8_t>& coverage) {
    std::shared_ptr<PixelImage> p = decodeOrLog(fullPath(name));
    if (!p) {
        ++failedLoads_;
        return false;
    }
    w = p->width();
    h = p->height();
    coverage.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* px = p->row(y);
        std::uint8_t* out = &coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
        for (int x = 0; x < w; ++x, px += 4)
            out[x] = p->hasAlpha()
                         ? px[3]
                         : static_cast<std::uint8_t>((px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000);
    }
    return true;
}

void TextureCache::adopt(ImagePrefetch& prefetch) {
    for (auto& [path, pixels] : prefetch.take()) recentPixels_[path] = std::move(pixels);
}

std::size_t TextureCache::heldPixelBytes() const {
    std::size_t n = 0;
    for (const auto& [key, p] : recentPixels_) n += p->bytes();
    return n;
}

TexturePtr TextureCache::fromPixels(const std::vector<std::uint8_t>& rgba, int w, int h, std::string label) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u)
        return nullptr;
    SDL_Texture* tex =
        renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h)
                  : nullptr;
    if (!tex) {
        logWarning("texture cannot be made: " + label);
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, rgba.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(tex, std::move(label), false);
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
