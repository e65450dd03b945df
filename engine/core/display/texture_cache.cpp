#include "engine/core/display/texture_cache.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/display/image_file.hpp"
#include "engine/core/display/metrics.hpp"
#include "engine/util/log.hpp"
#include "engine/util/worker_pool.hpp"

namespace eng {

namespace {

#if defined(__GLIBC__)
constexpr int kOwnPagesFrom = 4 << 20;
#endif

// 1, 2 or 4: the factor of the file the resolution rule found for a plain name.
int factorOf(std::string_view resolved, std::string_view plain) {
    if (resolved == withSuffix(plain, kSuffix4x)) return 4;
    if (resolved == withSuffix(plain, kSuffix2x)) return 2;
    return 1;
}

}  // namespace

Texture::Texture(SDL_Texture* texture, std::string path, bool opaque)
    : texture_(texture), path_(std::move(path)), opaque_(opaque) {
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w_, &h_);
}

Texture::Texture(std::string path, int pixelWidth, int pixelHeight)
    : path_(std::move(path)), w_(pixelWidth), h_(pixelHeight) {}

Texture::~Texture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetRoot, std::string_view suffix)
    : renderer_(renderer), root_(std::move(assetRoot)), suffix_(suffix) {
#if defined(__GLIBC__)
    // Pictures are large and short-lived (decoded pixels go at the end of the iteration, textures at a
    // purge). Blocks of 4 MB and more get pages of their own, handed back to the system when freed;
    // glibc would otherwise serve them, once the first was freed, from the heaps of the threads that
    // decoded them, and keep those heaps.
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
#endif
}

TextureCache::~TextureCache() {
    // Jobs still running read no state of the cache; they end before the rest goes.
    workers_.reset();
}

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

SDL_Texture* TextureCache::upload(const PixelImage& pixels, const std::string& path) {
    SDL_Texture* tex = renderer_ ? SDL_CreateTextureFromSurface(renderer_, pixels.surface()) : nullptr;
    if (!tex) {
        logWarning("texture cannot be made: " + path + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

TexturePtr TextureCache::loadExact(std::string_view relativeOrAbsolute) {
    const std::string key(relativeOrAbsolute);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const bool atHand = recentPixels_.count(key) != 0;
    if (batching() && !atHand)
        if (TexturePtr t = loadLater(key)) return t;
    const std::string path = fullPath(key);
    // Pixels decoded ahead (a prefetch, or a mask's read of this iteration) serve without a new read.
    PixelsPtr pixels = atHand ? recentPixels_[key] : decodeOrLog(path);
    if (!pixels) {
        ++failedLoads_;
        return nullptr;
    }
    SDL_Texture* tex = upload(*pixels, path);
    if (!tex) return nullptr;
    auto t = std::make_shared<Texture>(tex, key, everyPixelOpaque(*pixels));
    cache_.emplace(key, t);
    // The texture holds the pixels now; this copy stays only for masks composed in this iteration.
    recentPixels_[key] = std::move(pixels);
    return t;
}

PixelsPtr TextureCache::sourcePixels(std::string_view relativeOrAbsolute) {
    const std::string key(relativeOrAbsolute);
    if (auto it = recentPixels_.find(key); it != recentPixels_.end()) return it->second;
    if (auto it = pendingByPath_.find(key); it != pendingByPath_.end()) {
        // Being decoded for a load of this batch: wait for it (its failure is reported when the batch ends).
        PixelsPtr pixels = it->second.get().pixels;
        if (pixels) recentPixels_[key] = pixels;
        return pixels;
    }
    PixelsPtr pixels = decodeOrLog(fullPath(key));
    if (pixels) recentPixels_[key] = pixels;
    return pixels;
}

bool TextureCache::loadCoverage(std::string_view name, int& w, int& h, std::vector<std::uint8_t>& coverage) {
    Coverage c = readCoverage(fullPath(name));
    if (c.bytes.empty()) {
        failedCoverage(c);
        return false;
    }
    w = c.width;
    h = c.height;
    coverage = std::move(c.bytes);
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
