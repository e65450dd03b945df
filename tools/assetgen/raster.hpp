#pragma once
// Raster helpers of the asset generator: an owned cairo image surface, box filtering, and writing
// PNG (straight alpha, RGBA or grey + alpha) and JPEG files; reading PNG and JPEG back as RGBA.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// An ARGB32 (premultiplied) cairo image surface that owns itself.
class Surface {
  public:
    Surface() = default;
    Surface(int width, int height);
    explicit Surface(cairo_surface_t* adopt) : s_(adopt) {}
    ~Surface();
    Surface(Surface&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    Surface& operator=(Surface&& o) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_surface_t* get() const { return s_; }
    int width() const;
    int height() const;
    int stride() const;
    std::uint32_t* row(int y);
    const std::uint32_t* row(int y) const;
    bool valid() const { return s_ != nullptr; }

  private:
    cairo_surface_t* s_ = nullptr;
};

// A cairo context on a surface, destroyed with the object.
class Context {
  public:
    explicit Context(Surface& s) : cr_(cairo_create(s.get())) {}
    ~Context() { cairo_destroy(cr_); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    operator cairo_t*() const { return cr_; }
    cairo_t* get() const { return cr_; }

  private:
    cairo_t* cr_;
};

// Average of k x k blocks (premultiplied, rounded); the size must divide by k.
Surface boxFilter(const Surface& src, int k);

// Straight-alpha RGBA PNG.
bool writePng(const std::filesystem::path& path, const Surface& s);
// Grey + alpha PNG with grey = alpha = the surface's alpha (masks).
bool writeGreyAlphaPng(const std::filesystem::path& path, const Surface& s);
// Baseline JPEG of the surface composited over white.
bool writeJpeg(const std::filesystem::path& path, const Surface& s, int quality);

// Writes name + ext, name@2x + ext and name@4x + ext from a surface drawn at 4 pixels a unit; without
// `with4x` only the first two (a display of the 4x tier then draws the @2x file).
bool writeTiers(const std::filesystem::path& dir, const std::string& name, const std::string& ext,
                const Surface& at4x, bool with4x = true);

// A decoded image: straight RGBA bytes, row by row.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool ok() const { return width > 0 && height > 0; }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
};

// Reads a PNG (any colour type) or a JPEG; an empty image when the file cannot be read.
Rgba readImage(const std::filesystem::path& path);

// A surface (premultiplied) made from straight RGBA.
Surface toSurface(const Rgba& img);

}  // namespace assetgen
