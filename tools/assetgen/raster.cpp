/*
 * Moves pixels between cairo ARGB32 surfaces, whose colour is premultiplied, and image files,
 * whose colour is straight or opaque. Drawings come in at four pixels a unit; writeTiers shrinks
 * them with boxFilter and hands each size to a file writer, which converts the rows and reports
 * success as a bool. In the other direction readImage picks a decoder by the file's first bytes
 * and yields straight RGBA, which toSurface turns into a surface again. Code that reaches pixels
 * through row() has to flush the surface before reading and mark it dirty after writing, because
 * cairo may hold drawing back or cache it.
 */
#include "tools/assetgen/raster.hpp"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace assetgen {

// On failure cairo returns a non-null surface in an error state, so a null s_ means that the
// object owns nothing, not that creation failed.
Surface::Surface(int width, int height)
    : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Surface::~Surface() {
    if (s_) cairo_surface_destroy(s_);
}

// Releases the surface held so far, then takes over the other one. Without the self check,
// assigning an object to itself would destroy the surface and keep nothing.
Surface& Surface::operator=(Surface&& o) noexcept {
    if (this != &o) {
        if (s_) cairo_surface_destroy(s_);
        s_ = o.s_;
        o.s_ = nullptr;
    }
    return *this;
}

int Surface::width() const {
    return cairo_image_surface_get_width(s_);
}
int Surface::height() const {
    return cairo_image_surface_get_height(s_);
}
// Counted in bytes, not pixels; row() steps by it instead of assuming width * 4.
int Surface::stride() const {
    return cairo_image_surface_get_stride(s_);
}

// The offset is added while the pointer is still a byte pointer, since the stride is in bytes.
// Each pixel is a native-endian word with alpha in the top byte, then red, green and blue, so
// shifts give the channels on either byte order.
std::uint32_t* Surface::row(int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s_) +
                                            static_cast<std::ptrdiff_t>(y) * stride());
}
const std::uint32_t* Surface::row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s_) +
                                                  static_cast<std::ptrdiff_t>(y) * stride());
}

// Averaging premultiplied channels directly weights colour by coverage, so transparent pixels do
// not bleed a tint into edges. With k = 2 and alphas 255, 255, 0, 0 the sum is 510 and the result
// (510 + 2) / 4 = 128.
Surface boxFilter(const Surface& src, int k) {
    cairo_surface_flush(src.get());
    const int w = src.width() / k;
    const int h = src.height() / k;
    Surface out(w, h);
    const std::uint32_t n = static_cast<std::uint32_t>(k * k);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* o = out.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < k; ++j) {
                const std::uint32_t* r = src.row(y * k + j) + x * k;
                for (int i = 0; i < k; ++i) {
                    const std::uint32_t p = r[i];
                    sum[0] += p & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += (p >> 16) & 0xff;
                    sum[3] += p >> 24;
                }
            }
            std::uint32_t v = 0;
            // Adding n / 2 rounds to nearest. An average of bytes stays at or below 255, so no
            // channel spills into its neighbour's bits.
            for (int c = 0; c < 4; ++c) v |= ((sum[c] + n / 2) / n) << (8 * c);
            o[x] = v;
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

namespace {

// Closes the file on each early return of the functions that hold a File.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Straight RGBA bytes of a premultiplied pixel.
inline void unpremultiply(std::uint32_t p, std::uint8_t* out) {
    const std::uint32_t a = p >> 24;
    const std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    // Leaves before the division by alpha below; a fully transparent pixel has no colour to
    // recover.
    if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    auto un = [a](std::uint32_t c) {
        // Rounded division: alpha 128 with stored colour 64 gives (64 * 255 + 64) / 128 = 128. A
        // colour above its alpha would pass 255, as 101 over alpha 100 gives 258, and the cast
        // would wrap that to 2 without the clamp.
        const std::uint32_t v = (c * 255 + a / 2) / a;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    out[0] = un(r);
    out[1] = un(g);
    out[2] = un(b);
    out[3] = static_cast<std::uint8_t>(a);
}

// Expects tightly packed rows of w * channels bytes at 8 bits a channel; colorType and channels
// have to describe the same layout.
bool writePngRows(const std::filesystem::path& path, int w, int h, int colorType, int channels,
                  const std::vector<std::uint8_t>& data) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. When a libpng call further down fails, libpng jumps back
    // here with a non-zero value, and the cleanup runs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f.get());
    // Written for the game's loading time: the pictures are flat painted areas, which the fastest
    // deflate level without row filters packs well, and such files inflate more than twice as fast as
    // filtered, level-6 ones (a 4x frame picture: 30 ms instead of 75), for about a quarter more bytes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png,
                      data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w * channels));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::filesystem::path& path, const Surface& s) {
    cairo_surface_flush(s.get());
    const int w = s.width(), h = s.height();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* r = s.row(y);
        for (int x = 0; x < w; ++x)
            unpremultiply(r[x], &data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                       static_cast<std::size_t>(x)) *
                                      4]);
    }
    return writePngRows(path, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 4, data);
}

// Only the alpha byte is read, so the colour a mask was drawn in does not matter: 0x80402010
// becomes the two bytes 0x80, 0x80.
bool writeGreyAlphaPng(const std::filesystem::path& path, const Surface& s) {
    cairo_surface_flush(s.get());
    const int w = s.width(), h = s.height();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* r = s.row(y);
        for (int x = 0; x < w; ++x) {
            const auto a = static_cast<std::uint8_t>(r[x] >> 24);
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 2;
            data[i] = a;
            data[i + 1] = a;
        }
    }
    return writePngRows(path, w, h, PNG_COLOR_TYPE_GRAY_ALPHA, 2, data);
}

bool writeJpeg(const std::filesystem::path& path, const Surface& s, int quality) {
    cairo_surface_flush(s.get());
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    const int w = s.width(), h = s.height();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // Set before the compressor is created, because creating it can already report errors through
    // this handler.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above and fills in every other parameter, so quality and
    // sampling have to be set after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution chroma keeps the thin outlines of the art crisp.
    cinfo.comp_info[0].h_samp_factor = 1;
    // Component 0 is luma, which the defaults sample at 2 x 2 against 1 x 1 for chroma. Lowering
    // it to 1 x 1 puts the three components at the same resolution.
    cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* r = s.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = r[x];
            // White adds 255 - a to each channel: alpha 128 with stored colour 64 gives 64 + 127 =
            // 191. The sum fits a byte as long as the colour does not exceed its alpha, which
            // premultiplied pixels guarantee.
            const std::uint32_t a = p >> 24;
            // premultiplied over white
            line[static_cast<std::size_t>(x) * 3 + 0] =
                static_cast<std::uint8_t>(((p >> 16) & 0xff) + (255 - a));
            line[static_cast<std::size_t>(x) * 3 + 1] =
                static_cast<std::uint8_t>(((p >> 8) & 0xff) + (255 - a));
            line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>((p & 0xff) + (255 - a));
        }
        JSAMPROW rowp = line.data();
        jpeg_write_scanlines(&cinfo, &rowp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool writeTiers(const std::filesystem::path& dir, const std::string& name, const std::string& ext,
                const Surface& at4x, bool with4x) {
    // Any other extension, ".JPG" included, is written as PNG.
    const bool jpg = ext == ".jpg";
    auto write = [&](const std::filesystem::path& p, const Surface& s) {
        return jpg ? writeJpeg(p, s, 92) : writePng(p, s);
    };
    // Both smaller sizes come straight from the 4x drawing, so the 1x picture is rounded once, not
    // twice. Width and height should divide by 4, or boxFilter drops the leftover columns and
    // rows.
    Surface at2x = boxFilter(at4x, 2);
    Surface at1x = boxFilter(at4x, 4);
    bool ok = true;
    if (with4x) {
        ok = write(dir / (name + "@4x" + ext), at4x);
    } else {
        std::error_code ec;
        // The error_code overload does not throw, and its result is ignored: usually there is no
        // such file.
        std::filesystem::remove(dir / (name + "@4x" + ext), ec);  // one an earlier build made
    }
    // The call stands left of && so that this size is still written after an earlier failure.
    ok = write(dir / (name + "@2x" + ext), at2x) && ok;
    ok = write(dir / (name + ext), at1x) && ok;
    return ok;
}

namespace {

Rgba readPng(std::FILE* f) {
    Rgba img;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return img;
    png_infop info = png_create_info_struct(png);
    // A failed read returns a fresh Rgba instead of img, whose width and height may already be set
    // and would make ok() true.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return Rgba{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    // These four conversions bring palette, grey, 16-bit and alpha-less files to 8-bit RGBA, the
    // layout that the buffer size below assumes. They take effect through png_read_update_info, so
    // they must come before it.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] =
            img.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return img;
}

Rgba readJpeg(std::FILE* f) {
    Rgba img;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return img;
    }
    // Goes between reading the header, which sets a default, and starting the decoder. Three bytes
    // a pixel is what the line buffer holds.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rowp = line.data();
        jpeg_read_scanlines(&cinfo, &rowp, 1);
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                           static_cast<std::size_t>(x)) *
                                          4];
            p[0] = line[static_cast<std::size_t>(x) * 3];
            p[1] = line[static_cast<std::size_t>(x) * 3 + 1];
            p[2] = line[static_cast<std::size_t>(x) * 3 + 2];
            p[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return img;
}

}  // namespace

// Goes by content, not by extension. A file that cannot be opened, is shorter than 8 bytes or has
// another signature gives an empty image, so callers test ok().
Rgba readImage(const std::filesystem::path& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return {};
    unsigned char sig[8] = {};
    if (std::fread(sig, 1, 8, f.get()) != 8) return {};
    // The decoders read the signature themselves and need the file from its start.
    std::rewind(f.get());
    if (png_sig_cmp(sig, 0, 8) == 0) return readPng(f.get());
    if (sig[0] == 0xff && sig[1] == 0xd8) return readJpeg(f.get());
    return {};
}

Surface toSurface(const Rgba& img) {
    Surface s(img.width, img.height);
    for (int y = 0; y < img.height; ++y) {
        std::uint32_t* r = s.row(y);
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            const std::uint32_t a = p[3];
            // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Opaque pixels
            // keep their value, and no result exceeds alpha.
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            r[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

}  // namespace assetgen
