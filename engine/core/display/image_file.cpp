/*
 * Finds image files on disk, reads their size from the header and decodes them to RGBA32 through
 * SDL_image. The texture, mask and prefetch paths share one decoder, which returns null and a
 * reason on failure and leaves it to the caller to log, pass on or drop that reason. Prefetching
 * resolves and decodes a list of names on its own thread; its results are handed over without a
 * lock, so they may be read only after the join.
 */
#include "engine/core/display/image_file.hpp"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/display/metrics.hpp"
#include "engine/util/log.hpp"

namespace eng {

// Alpha is the fourth byte of each RGBA32 pixel. Stops at the first pixel that is not opaque, so a
// fully opaque picture costs a complete scan.
bool everyPixelOpaque(const PixelImage& p) {
    for (int y = 0; y < p.height(); ++y) {
        const std::uint8_t* row = p.row(y);
        for (int x = 0; x < p.width(); ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Root "assets" and "ui/a.png" give "assets/ui/a.png". A path starting with a slash ignores the
// root, and an empty one stays empty rather than naming the root folder.
std::string joinPath(const std::string& root, std::string_view relative) {
    if (relative.empty()) return {};
    if (relative.front() == '/' || root.empty()) return std::string(relative);
    std::string p = root;
    if (p.back() != '/') p.push_back('/');
    p.append(relative);
    return p;
}

// A file's pixels as RGBA32; null when it cannot be read (`why` tells).
std::shared_ptr<PixelImage> decode(const std::string& path, std::string* why) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (why) *why = "image cannot be read: " + path + " (" + IMG_GetError() + ")";
        return nullptr;
    }
    // Taken from the file's own format before the conversion, because RGBA32 has an alpha channel
    // whatever the file had. readCoverage relies on the difference.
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
    // The converted surface is a new one, so the source is freed even when the conversion failed.
    // Without a conversion both pointers are the same surface, which must survive.
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        if (why) *why = "image cannot be converted: " + path;
        return nullptr;
    }
    // The PixelImage takes over the surface and frees it in its destructor.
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
DecodedPixels decodeForTexture(const std::string& path, int expectW, int expectH) {
    DecodedPixels d;
    std::shared_ptr<PixelImage> p = decode(path, &d.error);
    // An expectW of 0 or less turns the check off. A mismatch drops the pixels, so the caller gets
    // an error instead of a picture of another size.
    if (p && expectW > 0 && (p->width() != expectW || p->height() != expectH)) {
        d.error = "image is not the size its header states: " + path;
        p.reset();
    }
    if (p) {
        // Must run before the move below, which leaves p empty.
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
        // The row start is fetched anew each time because surface rows may be padded, while the
        // coverage bytes are packed.
        const std::uint8_t* px = p->row(y);
        std::uint8_t* out = &c.bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width)];
        // The grey weights add up to 1000 and the 500 rounds to nearest: pure green gives (149685
        // + 500) / 1000 = 150, and white gives exactly 255, so the byte cannot overflow.
        for (int x = 0; x < c.width; ++x, px += 4)
            out[x] = p->hasAlpha()
                         ? px[3]
                         : static_cast<std::uint8_t>((px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000);
    }
    return c;
}

namespace {

// Lets unique_ptr close the file on each early return; it does not call the deleter for a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// The pixel size a PNG or JPEG file states in its header; false for any other file, or a header that
// cannot be read.
bool imageFileSize(const std::string& path, int& w, int& h) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    unsigned char b[24];
    // Both formats store numbers with the highest byte first: 0x01 0x00 reads as 256. More than 4
    // bytes would not fit the result.
    auto big = [&](int at, int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
        return v;
    };
    // Two bytes tell the formats apart; the PNG branch then reads the other 22 of its 24 behind
    // them.
    if (std::fread(b, 1, 2, f.get()) != 2) return false;
    if (b[0] == 0x89 && b[1] == 'P') {
        static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (std::fread(b + 2, 1, 22, f.get()) != 22) return false;
        if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
        const unsigned pw = big(16, 4), ph = big(20, 4);
        // Sizes above the int range are refused because the casts below could not hold them.
        if (pw == 0 || ph == 0 || pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
        w = static_cast<int>(pw);
        h = static_cast<int>(ph);
        return true;
    }
    if (b[0] != 0xFF || b[1] != 0xD8) return false;
    // JPEG: the segments up to the first frame header (SOF0–SOF15 but DHT, JPG and DAC).
    for (;;) {
        // Each pass must begin exactly on a marker. A marker may be preceded by extra 0xFF bytes,
        // which are skipped.
        int c = std::fgetc(f.get());
        if (c != 0xFF) return false;
        while (c == 0xFF) c = std::fgetc(f.get());
        // End of file, end of image or start of scan data before a frame header means no size can
        // be found.
        if (c == EOF || c == 0xD9 || c == 0xDA) return false;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // markers without a length
        if (std::fread(b, 1, 2, f.get()) != 2) return false;
        const unsigned length = big(0, 2);
        // The length counts its own two bytes, so a smaller one is malformed and would make the
        // seek below go backwards. A length of 16 skips 14 more bytes.
        if (length < 2) return false;
        if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            // Seven covers the length itself, one precision byte, two bytes of height and two of
            // width; big(1, 2) steps over the precision.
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

// Returns the name relative to the root, suffix included, or an empty string when no candidate
// exists. Callers join the root themselves.
std::string resolveImage(const std::string& assetRoot, std::string_view suffix, std::string_view name) {
    if (name.empty()) return {};
    // With an error code, a file system error counts as a missing file instead of throwing.
    std::error_code ec;
    auto exists = [&](const std::string& rel) {
        return std::filesystem::is_regular_file(joinPath(assetRoot, rel), ec);
    };
    // A name that already carries a suffix is taken as it stands, with no fallback to another
    // tier.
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
    // The thread owns copies of its inputs, as the view behind `suffix` may not outlive the
    // constructor. It writes to results_ through `this`, so the object must stay in place until
    // the join.
    thread_ = std::thread(
        [this, root = std::move(assetRoot), suffix = std::string(suffix), names = std::move(names)] {
            for (const std::string& name : names) {
                const std::string resolved = resolveImage(root, suffix, name);
                // Names that cannot be found or decoded are left out silently, so the results may
                // be fewer than the names.
                if (resolved.empty()) continue;
                // Stored under the resolved name, not the one asked for.
                if (PixelsPtr p = decode(joinPath(root, resolved)))
                    results_.emplace_back(resolved, std::move(p));
            }
        });
}

ImagePrefetch::~ImagePrefetch() {
    // Blocks until the whole list is done. Destroying a joinable std::thread would end the
    // program, and the thread still uses results_.
    if (thread_.joinable()) thread_.join();
}

// Waits for the thread, then moves the results out; a second call gives an empty list.
std::vector<std::pair<std::string, PixelsPtr>> ImagePrefetch::take() {
    if (thread_.joinable()) thread_.join();
    return std::move(results_);
}

PixelImage::~PixelImage() {
    SDL_FreeSurface(surface_);
}

}  // namespace eng
