#include "engine/core/display/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/util/log.hpp"

namespace eng {

ImageSheet::ImageSheet(TexturePtr texture, SheetRecord record, int factor)
    : texture_(std::move(texture)), record_(std::move(record)) {
    if (factor < 1) factor = 1;
    const double pw = texture_ ? texture_->pixelWidth() : 0.0;
    const double ph = texture_ ? texture_->pixelHeight() : 0.0;
    if (!(record_.sheetContentWidth > 0.0)) record_.sheetContentWidth = pw / factor;
    if (!(record_.sheetContentHeight > 0.0)) record_.sheetContentHeight = ph / factor;
    ratioX_ = record_.sheetContentWidth > 0.0 ? pw / record_.sheetContentWidth : 1.0;
    ratioY_ = record_.sheetContentHeight > 0.0 ? ph / record_.sheetContentHeight : 1.0;
}

const SheetFrame* ImageSheet::frame(int number) const {
    if (number < 1 || number > frameCount()) return nullptr;
    return &record_.frames[static_cast<std::size_t>(number - 1)];
}

namespace {

// The mask pixel under a local point: the bitmap's centre lies at the box centre plus the offset.
bool maskPixel(int width, int height, double offsetX, double offsetY, double lx, double ly, double boxW,
               double boxH, int& u, int& v) {
    if (width <= 0 || height <= 0) return false;
    const double left = boxW / 2.0 + offsetX - width / 2.0;
    const double top = boxH / 2.0 + offsetY - height / 2.0;
    const double fu = std::floor(lx - left), fv = std::floor(ly - top);
    if (!(fu >= 0.0 && fv >= 0.0 && fu < width && fv < height)) return false;
    u = static_cast<int>(fu);
    v = static_cast<int>(fv);
    return true;
}

}  // namespace

bool MaskCoverage::pixelAt(double lx, double ly, double boxW, double boxH, int& u, int& v) const {
    return maskPixel(width, height, offsetX, offsetY, lx, ly, boxW, boxH, u, v);
}

double MaskCoverage::coverageAtLocal(double lx, double ly, double boxW, double boxH) const {
    int u = 0, v = 0;
    if (!pixelAt(lx, ly, boxW, boxH, u, v)) return 0.0;
    return coverage[static_cast<std::size_t>(v) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(u)] /
           255.0;
}

bool MaskData::hitsLocal(double lx, double ly, double boxW, double boxH) const {
    int u = 0, v = 0;
    if (!maskPixel(width, height, offsetX, offsetY, lx, ly, boxW, boxH, u, v)) return false;
    const std::size_t i =
        static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + static_cast<std::size_t>(u);
    return (hitBits[i / 8] >> (i % 8)) & 1u;
}

void Image::setFileImage(TexturePtr texture, double w, double h, int factor) {
    if (!alive() || !texture) return;
    if (factor < 1) factor = 1;
    baseTexture_ = texture;
    texture_ = std::move(texture);
    sheet_.reset();
    frameNumber_ = 0;
    if (!(w > 0.0) || !(h > 0.0)) {
        w = static_cast<double>(texture_->pixelWidth()) / factor;
        h = static_cast<double>(texture_->pixelHeight()) / factor;
    }
    setSize(w, h);
    baseSrc_ = {0.0, 0.0, static_cast<double>(texture_->pixelWidth()),
                static_cast<double>(texture_->pixelHeight())};
    src_ = baseSrc_;
    dst_ = {0.0, 0.0, w, h};
    mask_.reset();
}

bool Image::setSheetFrame(SheetPtr sheet, int number) {
    if (!alive() || !sheet || !sheet->texture()) return false;
    const SheetFrame* f = sheet->frame(number);
    if (!f) return false;
    const double rx = sheet->ratioX(), ry = sheet->ratioY();
    const double boxW = f->trimmed ? f->sourceWidth : f->width;
    const double boxH = f->trimmed ? f->sourceHeight : f->height;
    const double ox = f->trimmed ? f->sourceX : 0.0;
    const double oy = f->trimmed ? f->sourceY : 0.0;
    // The frame in file pixels, clipped to the file: what reaches past the edge is transparent.
    const double tw = sheet->texture()->pixelWidth(), th = sheet->texture()->pixelHeight();
    const double px0 = f->x * rx, py0 = f->y * ry;
    const double px1 = (f->x + f->width) * rx, py1 = (f->y + f->height) * ry;
    const double cx0 = std::clamp(px0, 0.0, tw), cy0 = std::clamp(py0, 0.0, th);
    const double cx1 = std::clamp(px1, 0.0, tw), cy1 = std::clamp(py1, 0.0, th);
    baseSrc_ = {cx0, cy0, std::max(0.0, cx1 - cx0), std::max(0.0, cy1 - cy0)};
    src_ = baseSrc_;
    dst_ = {ox + (cx0 - px0) / rx, oy + (cy0 - py0) / ry, baseSrc_.w / rx, baseSrc_.h / ry};
    baseTexture_ = sheet->texture();
    texture_ = baseTexture_;
    sheet_ = std::move(sheet);
    frameNumber_ = number;
    setSize(boxW, boxH);
    if (mask_) recompose();
    return true;
}

bool Image::applyMask(TextureCache& cache, std::string file, MaskCoverage coverage) {
    if (!alive() || !baseTexture_ || coverage.width <= 0 || coverage.height <= 0) return false;
    if (!std::isfinite(coverage.offsetX)) coverage.offsetX = 0.0;
    if (!std::isfinite(coverage.offsetY)) coverage.offsetY = 0.0;
    if (!compose(cache, coverage)) return false;
    auto data = std::make_unique<MaskData>();
    data->file = std::move(file);
    data->width = coverage.width;
    data->height = coverage.height;
    data->offsetX = coverage.offsetX;
    data->offsetY = coverage.offsetY;
    data->hitBits.assign((coverage.coverage.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < coverage.coverage.size(); ++i)
        if (coverage.coverage[i] >= 128) data->hitBits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    mask_ = std::move(data);
    return true;
}

void Image::recompose() {
    Runtime* rt = runtime();
    MaskCoverage coverage;
    coverage.offsetX = mask_->offsetX;
    coverage.offsetY = mask_->offsetY;
    TextureCache* cache = rt ? &rt->display().textures() : nullptr;
    if (cache && cache->loadCoverage(mask_->file, coverage.width, coverage.height, coverage.coverage) &&
        compose(*cache, coverage))
        return;
    // Without its pixels the frame is not drawn at all rather than drawn unmasked: what shows never
    // differs from what takes touches.
    logWarning("masked image: the new frame cannot be composed (" + mask_->file + ")");
    texture_.reset();
}

bool Image::compose(TextureCache& cache, const MaskCoverage& coverage) {
    const int sx = static_cast<int>(std::floor(baseSrc_.x)), sy = static_cast<int>(std::floor(baseSrc_.y));
    const int cw = static_cast<int>(std::lround(baseSrc_.w)), ch = static_cast<int>(std::lround(baseSrc_.h));
    if (cw <= 0 || ch <= 0) {
        // Nothing of the frame lies on the image: nothing to draw.
        texture_.reset();
        return true;
    }
    PixelsPtr base = cache.sourcePixels(baseTexture_->path());
    if (!base) return false;
    const double boxW = width(), boxH = height();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4, 0);
    for (int j = 0; j < ch; ++j) {
        const int by = sy + j;
        if (by < 0 || by >= base->height()) continue;
        const std::uint8_t* row = base->row(by);
        const double ly = dst_.y + (j + 0.5) * dst_.h / ch;
        for (int i = 0; i < cw; ++i) {
            const int bx = sx + i;
            if (bx < 0 || bx >= base->width()) continue;
            const double lx = dst_.x + (i + 0.5) * dst_.w / cw;
            const double c = coverage.coverageAtLocal(lx, ly, boxW, boxH);
            if (c <= 0.0) continue;
            const std::uint8_t* p = row + bx * 4;  // RGBA32 byte order
            std::uint8_t* o = &out[(static_cast<std::size_t>(j) * static_cast<std::size_t>(cw) +
                                    static_cast<std::size_t>(i)) *
                                   4];
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            o[3] = static_cast<std::uint8_t>(std::lround(p[3] * c));
        }
    }
    TexturePtr composed = cache.fromPixels(out, cw, ch, baseTexture_->path() + " (masked)");
    if (!composed) return false;
    texture_ = std::move(composed);
    src_ = {0.0, 0.0, static_cast<double>(cw), static_cast<double>(ch)};
    return true;
}

void Image::draw(RenderContext& ctx) {
    if (!texture_) return;
    Color mul = fillColor();
    mul.a *= ctx.alpha;
    // An opaque picture drawn at full opacity needs no blending (much cheaper in software).
    const SDL_BlendMode blend = blend_ == SDL_BLENDMODE_BLEND && texture_->opaque() && toByte(mul.a) == 255
                                    ? SDL_BLENDMODE_NONE
                                    : blend_;
    drawTextureQuad(ctx.renderer, texture_->sdl(), src_, dst_, ctx.localToPixels(), mul, blend);
}

bool Image::localHitTest(double lx, double ly) const {
    if (!DisplayObject::localHitTest(lx, ly)) return false;
    if (!mask_) return true;
    return mask_->hitsLocal(lx, ly, width(), height());
}

}  // namespace eng
