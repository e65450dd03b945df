#include "engine/core/display/texture_cache.hpp"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/display/metrics.hpp"
#include "engine/util/log.hpp"
#include "engine/util/worker_pool.hpp"

namespace eng {

namespace {

#if defined(__GLIBC__)
constexpr int kOwnPagesFrom = 4 << 20;
#endif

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

// Decodes for a texture; logs nothing (this runs on a worker thread).
DecodedPixels decodeForTexture(const std::string& path, int expectW = 0, int expectH = 0) {
    DecodedPixels d;
    std::shared_ptr<PixelImage> p = decode(path, &d.error);
    if (p && expectW > 0 && (p->width() != expectW || p->height() != expectH)) {
        d.error = "image is not the size its header states: " + path;
        p.reset();
    }
    if (p) {
        d.opaque = everyPixelOpaque(*p);
        d.pixels = std::move(p);
    }
    return d;
}

// A mask file's coverage: its alpha, or its grey value when the file has no alpha.
Coverage readCoverage(const std::string& path) {
    Coverage c;
    std::shared_ptr<PixelImage> p = decode(path, &c.error);
    if (!p) return c;
    c.width = p->width();
    c.height = p->height();
    c.bytes.resize(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
        const std::uint8_t* px = p->row(y);
        std::uint8_t* out = &c.bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width)];
        for (int x = 0; x < c.width; ++x, px += 4)
            out[x] = p->hasAlpha()
                         ? px[3]
                         : static_cast<std::uint8_t>((px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000);
    }
    return c;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The pixel size a PNG or JPEG file states in its header; false for any other file, or a header that
// cannot be read.
bool imageFileSize(const std::string& path, int& w, int& h) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    unsigned char b[24];
    auto big = [&](int at, int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
        return v;
    };
    if (std::fread(b, 1, 2, f.get()) != 2) return false;
    if (b[0] == 0x89 && b[1] == 'P') {
        static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (std::fread(b + 2, 1, 22, f.get()) != 22) return false;
        if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
        const unsigned pw = big(16, 4), ph = big(20, 4);
        if (pw == 0 || ph == 0 || pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
        w = static_cast<int>(pw);
        h = static_cast<int>(ph);
        return true;
    }
    if (b[0] != 0xFF || b[1] != 0xD8) return false;
    // JPEG: the segments up to the first frame header (SOF0–SOF15 but DHT, JPG and DAC).
    for (;;) {
        int c = std::fgetc(f.get());
        if (c != 0xFF) return false;
        while (c == 0xFF) c = std::fgetc(f.get());
        if (c == EOF || c == 0xD9 || c == 0xDA) return false;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // markers without a length
        if (std::fread(b, 1, 2, f.get()) != 2) return false;
        const unsigned length = big(0, 2);
        if (length < 2) return false;
        if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            if (length < 7 || std::fread(b, 1, 5, f.get()) != 5) return false;
            const unsigned ph = big(1, 2), pw = big(3, 2);
            if (pw == 0 || ph == 0) return false;
            w = static_cast<int>(pw);
            h = static_cast<int>(ph);
            return true;
        }
        if (std::fseek(f.get(), static_cast<long>(length) - 2, SEEK_CUR) != 0) return false;
    }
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

Texture::Texture(std::string path, int pixelWidth, int pixelHeight)
    : path_(std::move(path)), w_(pixelWidth), h_(pixelHeight) {}

Texture::~Texture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

PixelImage::~PixelImage() {
    SDL_FreeSurface(surface_);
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

WorkerPool& TextureCache::workers() {
    if (!workers_) {
        // The image libraries are set up here, on one thread, before the workers call them.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        // SDL keeps an error text for each thread that sets one; the workers let theirs go as they end.
        workers_ = std::make_unique<WorkerPool>(0, [] { SDL_TLSCleanup(); });
    }
    return *workers_;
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
