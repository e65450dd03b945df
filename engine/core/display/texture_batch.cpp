// The texture cache's load batches: files decoded on worker threads, textures made when the batch ends.
#include <SDL_image.h>

#include <exception>
#include <filesystem>
#include <future>

#include "engine/core/display/image_file.hpp"
#include "engine/core/display/texture_cache.hpp"
#include "engine/util/log.hpp"
#include "engine/util/worker_pool.hpp"

namespace eng {

WorkerPool& TextureCache::workers() {
    if (!workers_) {
        // The image libraries are set up here, on one thread, before the workers call them.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        // SDL keeps an error text for each thread that sets one; the workers let theirs go as they end.
        workers_ = std::make_unique<WorkerPool>(0, [] { SDL_TLSCleanup(); });
    }
    return *workers_;
}

TexturePtr TextureCache::loadLater(const std::string& key) {
    const std::string path = fullPath(key);
    int w = 0, h = 0;
    if (!imageFileSize(path, w, h)) return nullptr;
    auto t = std::make_shared<Texture>(key, w, h);
    std::shared_future<DecodedPixels> decoded =
        workers().submit([path, w, h] { return decodeForTexture(path, w, h); }).share();
    cache_.emplace(key, t);
    pending_.push_back({t, decoded});
    pendingByPath_[key] = std::move(decoded);
    return t;
}

bool TextureCache::endBatch() {
    if (batchDepth_ <= 0 || --batchDepth_ > 0) return false;
    std::vector<PendingLoad> pending;
    pending.swap(pending_);
    for (PendingLoad& p : pending) {
        DecodedPixels d;
        try {
            d = p.decoded.get();
        } catch (const std::exception& e) {  // out of memory: the load fails
            d.error = "image cannot be read: " + fullPath(p.texture->path()) + " (" + e.what() + ")";
        }
        const std::string& key = p.texture->path();
        SDL_Texture* tex = nullptr;
        if (!d.pixels) {
            logWarning(d.error);
            ++failedLoads_;
        } else {
            tex = upload(*d.pixels, fullPath(key));
        }
        if (tex) {
            p.texture->texture_ = tex;
            p.texture->opaque_ = d.opaque;
            recentPixels_[key] = d.pixels;
        } else if (auto it = cache_.find(key); it != cache_.end() && it->second == p.texture) {
            cache_.erase(it);  // a later load tries the file again
        }
    }
    pendingByPath_.clear();
    return true;
}

std::shared_future<DecodedPixels> TextureCache::pixelsLater(std::string_view relativeOrAbsolute) {
    const std::string key(relativeOrAbsolute);
    if (auto it = pendingByPath_.find(key); it != pendingByPath_.end()) return it->second;
    if (auto it = recentPixels_.find(key); it != recentPixels_.end()) {
        std::promise<DecodedPixels> ready;
        ready.set_value({it->second, false, {}});
        return ready.get_future().share();
    }
    return workers().submit([path = fullPath(key)] { return decodeForTexture(path); }).share();
}

std::shared_future<Coverage> TextureCache::coverageLater(std::string_view name) {
    const std::string path = fullPath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        logWarning("image cannot be read: " + path + " (no such file)");
        ++failedLoads_;
        return {};
    }
    return workers().submit([path] { return readCoverage(path); }).share();
}

void TextureCache::failedCoverage(const Coverage& c) {
    logWarning(c.error);
    ++failedLoads_;
}

}  // namespace eng
