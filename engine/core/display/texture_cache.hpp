#pragma once
// Textures loaded from the asset root, cached by resolved path and shared.
//
// loadTexture(name): a plain name follows the resolution rule ("@4x" → "@2x" → plain, starting at the
// display's suffix, falling back to the next lower file that exists); a name whose stem already ends in
// "@2x"/"@4x" loads as named. A missing file gives null and a log line. purgeUnused() frees the cached
// textures that nothing else holds.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Texture {
public:
    Texture(SDL_Texture* texture, SDL_Surface* pixels, std::string path, int factor);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* sdl() const { return texture_; }
    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    // The resolved file path.
    const std::string& path() const { return path_; }
    // 1, 2 or 4: the suffix factor of the file that was loaded (1 for unsuffixed or explicit names).
    int factor() const { return factor_; }
    // The file's pixels as RGBA32 (kept for masks and hit tests); null when not kept.
    SDL_Surface* pixels() const { return pixels_; }
    // Alpha 0..255 at a pixel; 0 outside.
    std::uint8_t alphaAt(int px, int py) const;
    // Every pixel fully opaque (such textures may be drawn without blending).
    bool opaque() const { return opaque_; }

private:
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* pixels_ = nullptr;
    std::string path_;
    int w_ = 0, h_ = 0;
    int factor_ = 1;
    bool opaque_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

// An image file's pixels, loaded without a texture (masks).
struct PixelImage {
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;  // width·height·4
};

class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, std::string assetRoot, std::string_view suffix);
    ~TextureCache();

    // By the resolution rule (see above); null when no file exists or it cannot be read.
    TexturePtr loadTexture(std::string_view name);
    // Exactly this path relative to the asset root (or absolute); null on failure.
    TexturePtr loadExact(std::string_view relativeOrAbsolute, int factor = 1);
    // The path the resolution rule picks for a name (relative to the asset root), or "" when none exists.
    std::string resolve(std::string_view name) const;
    // A texture made from RGBA pixels (not cached).
    TexturePtr fromPixels(const std::vector<std::uint8_t>& rgba, int w, int h, std::string label);
    // Loads a file's pixels (for masks), by exact name.
    bool loadPixels(std::string_view name, PixelImage& out) const;

    // Frees cached textures nothing else holds; returns how many.
    std::size_t purgeUnused();
    std::size_t size() const { return cache_.size(); }
    // Image files that could not be found or read since the cache was made.
    std::size_t failedLoads() const { return failedLoads_; }
    const std::string& assetRoot() const { return root_; }
    std::string fullPath(std::string_view relative) const;
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Renderer* renderer_;
    std::string root_;
    std::string suffix_;
    std::unordered_map<std::string, TexturePtr> cache_;
    mutable std::size_t failedLoads_ = 0;
};

}  // namespace eng
