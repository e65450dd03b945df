#pragma once
// Image files: finding the file for a name, reading a PNG or JPEG header's size, decoding to RGBA32
// pixels, a mask file's coverage bytes, and decoding ahead on a thread of its own.
//
// The texture cache is built on these; the decoders log nothing unless they say so, so they may run
// on worker threads.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

// An image file's pixels as RGBA32 (masks read them; never kept for long).
class PixelImage {
  public:
    // Takes the surface, which must be SDL_PIXELFORMAT_RGBA32.
    PixelImage(SDL_Surface* rgba, bool hasAlpha) : surface_(rgba), hasAlpha_(hasAlpha) {}
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // False for files without an alpha channel (or colour key, or translucent palette entry).
    bool hasAlpha() const { return hasAlpha_; }
    // Row y: width() pixels of R, G, B, A bytes.
    const std::uint8_t* row(int y) const {
        return static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    }
    SDL_Surface* surface() const { return surface_; }
    std::size_t bytes() const {
        return static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h);
    }

  private:
    SDL_Surface* surface_;
    bool hasAlpha_;
};
using PixelsPtr = std::shared_ptr<const PixelImage>;

// A mask file's coverage: one byte a pixel, row by row (empty when the file cannot be read).
struct Coverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why it could not be read
};

// A file's pixels decoded on a worker thread (null, and why, when it cannot be read).
struct DecodedPixels {
    PixelsPtr pixels;
    bool opaque = false;  // every pixel fully opaque
    std::string error;
};

// The path (relative to the asset root) the resolution rule picks for a name on a display whose own
// suffix is `suffix`, or "" when no file exists.
std::string resolveImage(const std::string& assetRoot, std::string_view suffix, std::string_view name);

// Decodes image files on a thread of its own while the caller does other work (a window opening its
// renderer); TextureCache::adopt() then takes the pixels, so the loads of that iteration read no file.
// Files that are missing or unreadable are left out: their loads fail and report as usual.
class ImagePrefetch {
  public:
    ImagePrefetch(std::string assetRoot, std::string_view suffix, std::vector<std::string> names);
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;
    // Waits for the thread; resolved path → pixels.
    std::vector<std::pair<std::string, PixelsPtr>> take();

  private:
    std::vector<std::pair<std::string, PixelsPtr>> results_;
    std::thread thread_;
};

// --- Reading and decoding (the texture cache's own use) ---

// Every pixel fully opaque.
bool everyPixelOpaque(const PixelImage& p);
// `relative` under `root`; an absolute path (or an empty root) as it is, "" for "".
std::string joinPath(const std::string& root, std::string_view relative);
// A file's pixels as RGBA32; null when it cannot be read (`why` tells).
std::shared_ptr<PixelImage> decode(const std::string& path, std::string* why = nullptr);
// Decodes, logging a failure.
std::shared_ptr<PixelImage> decodeOrLog(const std::string& path);
// Decodes for a texture; logs nothing. With an expected size, pixels of another size fail.
DecodedPixels decodeForTexture(const std::string& path, int expectW = 0, int expectH = 0);
// A mask file's coverage: its alpha, or its grey value when the file has no alpha.
Coverage readCoverage(const std::string& path);
// The pixel size a PNG or JPEG file states in its header; false for any other file, or a header that
// cannot be read.
bool imageFileSize(const std::string& path, int& w, int& h);

}  // namespace eng
