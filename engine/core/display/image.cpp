#include "engine/core/display/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/util/log.hpp"

namespace eng {

ImageSheet::ImageSheet(TexturePtr texture, SheetRecord record) : texture_(std::move(texture)), record_(std::move(record)) {
    const int factor = texture_ ? texture_->factor() : 1;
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

double MaskData::coverageAtLocal(double lx, double ly, double boxW, double boxH) const {
    if (width <= 0 || height <= 0) return 0.0;
    const double left = boxW / 2.0 + offsetX - width / 2.0;
    const double top = boxH / 2.0 + offsetY - height / 2.0;
    const double u = std::floor(lx - left), v = std::floor(ly - top);
    if (!(u >= 0.0 && v >= 0.0 && u < width && v < height)) return 0.0;
    return coverage[static_cast<std::size_t>(v) * width + static_cast<std::size_t>(u)] / 255.0;
}

void Image::setFileImage(TexturePtr texture, double w, double h) {
    if (!alive() || !texture) return;
    baseTexture_ = texture;
    texture_ = std::move(texture);
    sheet_.reset();
    frameNumber_ = 0;
    if (!(w > 0.0) || !(h > 0.0)) {
        w = static_cast<double>(texture_->pixelWidth()) / texture_->factor();
        h = static_cast<double>(texture_->pixelHeight()) / texture_->factor();
    }
    setSize(w, h);
    src_ = {0.0, 0.0, static_cast<double>(texture_->pixelWidth()), static_cast<double>(texture_->pixelHeight())};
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
    src_ = {cx0, cy0, std::max(0.0, cx1 - cx0), std::max(0.0, cy1 - cy0)};
    dst_ = {ox + (cx0 - px0) / rx, oy + (cy0 - py0) / ry, src_.w / rx, src_.h / ry};
    baseTexture_ = sheet->texture();
    texture_ = baseTexture_;
    sheet_ = std::move(sheet);
    frameNumber_ = number;
    setSize(boxW, boxH);
    return true;
}

bool Image::applyMask(TextureCache& cache, const PixelImage& m, double maskX, double maskY) {
    if (!alive() || !baseTexture_ || m.width <= 0 || m.height <= 0) return false;
    auto data = std::make_unique<MaskData>();
    data->width = m.width;
    data->height = m.height;
    data->offsetX = std::isfinite(maskX) ? maskX : 0.0;
    data->offsetY = std::isfinite(maskY) ? maskY : 0.0;
    data->coverage.resize(static_cast<std::size_t>(m.width) * m.height);
    for (std::size_t i = 0; i < data->coverage.size(); ++i) {
        const std::uint8_t* p = &m.rgba[i * 4];
        data->coverage[i] = m.hasAlpha ? p[3] : static_cast<std::uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
    }

    // Compose the drawn part of the image with the coverage into a texture of its own.
    SDL_Surface* base = baseTexture_->pixels();
    const int sx = static_cast<int>(std::floor(src_.x)), sy = static_cast<int>(std::floor(src_.y));
    const int cw = static_cast<int>(std::lround(src_.w)), ch = static_cast<int>(std::lround(src_.h));
    const double boxW = width(), boxH = height();
    if (base && cw > 0 && ch > 0) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(cw) * ch * 4, 0);
        SDL_LockSurface(base);
        for (int j = 0; j < ch; ++j) {
            const int by = sy + j;
            if (by < 0 || by >= base->h) continue;
            const auto* row = static_cast<const std::uint8_t*>(base->pixels) + by * base->pitch;
            const double ly = dst_.y + (j + 0.5) * dst_.h / ch;
            for (int i = 0; i < cw; ++i) {
                const int bx = sx + i;
                if (bx < 0 || bx >= base->w) continue;
                const double lx = dst_.x + (i + 0.5) * dst_.w / cw;
                const double c = data->coverageAtLocal(lx, ly, boxW, boxH);
                if (c <= 0.0) continue;
                const std::uint8_t* p = row + bx * 4;  // RGBA32 byte order
                std::uint8_t* o = &out[(static_cast<std::size_t>(j) * cw + i) * 4];
                o[0] = p[0];
                o[1] = p[1];
                o[2] = p[2];
                o[3] = static_cast<std::uint8_t>(std::lround(p[3] * c));
            }
        }
        SDL_UnlockSurface(base);
        TexturePtr composed = cache.fromPixels(out, cw, ch, baseTexture_->path() + " (masked)");
        if (composed) {
            texture_ = std::move(composed);
            src_ = {0.0, 0.0, static_cast<double>(cw), static_cast<double>(ch)};
        }
    }
    mask_ = std::move(data);
    return true;
}

void Image::draw(RenderContext& ctx) {
    if (!texture_) return;
    Color mul = fillColor();
    mul.a *= ctx.alpha;
    // An opaque picture drawn at full opacity needs no blending (much cheaper in software).
    const SDL_BlendMode blend =
        blend_ == SDL_BLENDMODE_BLEND && texture_->opaque() && toByte(mul.a) == 255 ? SDL_BLENDMODE_NONE : blend_;
    drawTextureQuad(ctx.renderer, texture_->sdl(), src_, dst_, ctx.localToPixels(), mul, blend);
}

bool Image::localHitTest(double lx, double ly) const {
    if (!DisplayObject::localHitTest(lx, ly)) return false;
    if (!mask_) return true;
    return mask_->coverageAtLocal(lx, ly, width(), height()) >= 0.5;
}

}  // namespace eng
