#pragma once
// Textures loaded from the asset root, cached by resolved path and shared.
//
// load(name): a plain name follows the resolution rule ("@4x" → "@2x" → plain, starting at the
// display's suffix, falling back to the next lower file that exists); a name whose stem already ends in
// "@2x"/"@4x" loads as named. The suffix factor belongs to the request, not to the shared texture: one
// file asked for as "a@2x.png" (factor 1, its pixels are units) and as "a.png" on a 2x display
// (factor 2) is one texture measured two ways. A missing file gives null, a log line and a count in
// failedLoads(); hasImage(name) asks the same question without loading and counts nothing.
//
// Memory: a texture keeps no copy of its pixels. The pixels a load decoded stay at hand until the end
// of the iteration (releaseRecentPixels()), so masks composed in the same frame as the load (a scene
// building its pieces) read them without a second decode; later ones decode the file again.
// purgeUnused() frees the cached textures that nothing else holds.
//
// Batches: between beginBatch() and endBatch() (Display's LoadBatch) a load of a PNG or JPEG file reads
// only the file's header and hands the decoding to worker threads; the texture has its pixel size at
// once and its pixels from endBatch() on, which waits for the decoding and makes the textures on the
// calling thread, in the order of the loads. A file that turns out unreadable then fails as a load
// does (a log line, a count in failedLoads(), no cached texture); what was made of it draws nothing.
#include <SDL.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/display/image_file.hpp"

namespace eng {

class WorkerPool;

class Texture {
  public:
    // `opaque`: every pixel fully opaque (such textures may be drawn without blending).
    Texture(SDL_Texture* texture, std::string path, bool opaque);
    // A texture of a load batch: its size now, its pixels when the batch ends (until then sdl() is null).
    Texture(std::string path, int pixelWidth, int pixelHeight);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* sdl() const { return texture_; }
    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    // The resolved file path relative to the asset root (a label for made textures).
    const std::string& path() const { return path_; }
    // Every pixel fully opaque (such textures may be drawn without blending).
    bool opaque() const { return opaque_; }

  private:
    friend class TextureCache;
    SDL_Texture* texture_ = nullptr;
    std::string path_;
    int w_ = 0, h_ = 0;
    bool opaque_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

// A texture as one request found it.
struct LoadedTexture {
    TexturePtr texture;
    // 1, 2 or 4: file pixels per content unit for this request (1 for plain files and explicit names).
    int factor = 1;
    explicit operator bool() const { return texture != nullptr; }
};

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, std::string assetRoot, std::string_view suffix);
    ~TextureCache();

    // By the resolution rule (see above), with this request's factor; empty when no file exists or it
    // cannot be read.
    LoadedTexture load(std::string_view name);
    // The texture alone (for users that draw it at a size of their own).
    TexturePtr loadTexture(std::string_view name) { return load(name).texture; }
    // Exactly this path relative to the asset root (or absolute); null on failure.
    TexturePtr loadExact(std::string_view relativeOrAbsolute);
    // The path the resolution rule picks for a name (relative to the asset root), or "" when none exists.
    std::string resolve(std::string_view name) const;
    // Would load(name) find a file? A lookup: nothing is loaded and nothing counts as failed.
    bool hasImage(std::string_view name) const { return !resolve(name).empty(); }
    // Is the file that load(name) would give among the cached textures? A lookup, like hasImage().
    bool holds(std::string_view name) const {
        const std::string path = resolve(name);
        return !path.empty() && cache_.count(path) != 0;
    }
    // A texture made from RGBA pixels (not cached).
    TexturePtr fromPixels(const std::vector<std::uint8_t>& rgba, int w, int h, std::string label);
    // A file's pixels by exact path (as loadExact takes it): those a load of this iteration decoded, or
    // decoded now and kept until the iteration ends. Null when the file cannot be read.
    PixelsPtr sourcePixels(std::string_view relativeOrAbsolute);
    // Loads a mask file's coverage bytes by exact name: its alpha, or its grey value when the file has
    // no alpha. False when the file cannot be read (counted in failedLoads()).
    bool loadCoverage(std::string_view name, int& w, int& h, std::vector<std::uint8_t>& coverage);

    // --- Batches (see above; Display's LoadBatch drives them) ---
    void beginBatch() { ++batchDepth_; }
    bool batching() const { return batchDepth_ > 0; }
    int batchDepth() const { return batchDepth_; }
    // Ends a batch; the outermost one makes the textures of its loads. False for an inner one.
    bool endBatch();
    // A file's pixels by exact path, decoded on a worker thread unless they are at hand (then, or when the
    // file is being decoded for a load of the batch, no second read).
    std::shared_future<DecodedPixels> pixelsLater(std::string_view relativeOrAbsolute);
    // A mask file's coverage by exact name, read on a worker thread; invalid (and counted and logged as a
    // failed load) when there is no such file. A file that cannot be decoded gives empty bytes and an
    // error, which the caller reports through failedCoverage().
    std::shared_future<Coverage> coverageLater(std::string_view name);
    void failedCoverage(const Coverage& c);
    // The worker threads (made on first use).
    WorkerPool& workers();
    // Takes what a prefetch decoded as pixels of this iteration.
    void adopt(ImagePrefetch& prefetch);
    // Lets go of the pixels kept since loads of this iteration (the runtime calls it after each one);
    // true when there were any.
    bool releaseRecentPixels() {
        const bool any = !recentPixels_.empty();
        recentPixels_.clear();
        return any;
    }
    // Bytes of decoded pixels held right now (for tests and benchmarks).
    std::size_t heldPixelBytes() const;

    // Frees cached textures nothing else holds; returns how many.
    std::size_t purgeUnused();
    std::size_t size() const { return cache_.size(); }
    // Image files that could not be found or read since the cache was made.
    std::size_t failedLoads() const { return failedLoads_; }
    const std::string& assetRoot() const { return root_; }
    std::string fullPath(std::string_view relative) const;
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    struct PendingLoad {
        TexturePtr texture;
        std::shared_future<DecodedPixels> decoded;
    };
    // The SDL texture of decoded pixels; null (and a log line) when the renderer cannot make it.
    SDL_Texture* upload(const PixelImage& pixels, const std::string& path);
    // A load of the batch: the texture with its size from the file's header, pixels to come. Null when
    // the header cannot be read (the load then goes the ordinary way).
    TexturePtr loadLater(const std::string& key);

    SDL_Renderer* renderer_;
    std::string root_;
    std::string suffix_;
    std::unordered_map<std::string, TexturePtr> cache_;
    std::unordered_map<std::string, PixelsPtr> recentPixels_;
    std::size_t failedLoads_ = 0;
    int batchDepth_ = 0;
    std::vector<PendingLoad> pending_;
    std::unordered_map<std::string, std::shared_future<DecodedPixels>> pendingByPath_;
    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace eng
