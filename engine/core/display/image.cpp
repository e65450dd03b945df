/*
 * Works out which part of a texture an image draws, where it lands and where it takes touches. An
 * image keeps two sets of state: the base texture with its rectangles, set from a file or a sheet
 * frame, and the drawn set, which equals the base until a mask puts a composed texture in its
 * place. Composing starts from the base pixels, is done on the CPU, and cuts the result to what
 * shows. Afterwards the image keeps one hit bit per mask pixel, so a frame change has to read the
 * mask file again. A base must be set before a mask can be applied.
 */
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
    // The negated test catches NaN as well as zero and negative sizes. A 512-pixel file with
    // factor 2 and no stated width gets 256 units, so ratioX_ becomes 2.
    if (!(record_.sheetContentWidth > 0.0)) record_.sheetContentWidth = pw / factor;
    if (!(record_.sheetContentHeight > 0.0)) record_.sheetContentHeight = ph / factor;
    ratioX_ = record_.sheetContentWidth > 0.0 ? pw / record_.sheetContentWidth : 1.0;
    ratioY_ = record_.sheetContentHeight > 0.0 ? ph / record_.sheetContentHeight : 1.0;
}

// The pointer leads into record_.frames, so it is valid no longer than the sheet.
const SheetFrame* ImageSheet::frame(int number) const {
    if (number < 1 || number > frameCount()) return nullptr;
    return &record_.frames[static_cast<std::size_t>(number - 1)];
}

namespace {

// The mask pixel along one axis under a local coordinate (the bitmap's centre lies at the box centre plus
// the offset); −1 outside the bitmap.
int maskIndex(int size, double offset, double local, double box) {
    // A 100-pixel mask in a 200-unit box with offset 10 starts at 100 + 10 − 50 = 60, so local 60
    // gives index 0 and local 160 falls outside.
    const double start = box / 2.0 + offset - size / 2.0;
    const double f = std::floor(local - start);
    // Tested before the cast because converting NaN or an out-of-range double to int is undefined;
    // written as a negation so that NaN fails too.
    if (!(f >= 0.0 && f < size)) return -1;
    return static_cast<int>(f);
}

// The mask pixel under a local point.
bool maskPixel(int width, int height, double offsetX, double offsetY, double lx, double ly, double boxW,
               double boxH, int& u, int& v) {
    if (width <= 0 || height <= 0) return false;
    const int iu = maskIndex(width, offsetX, lx, boxW), iv = maskIndex(height, offsetY, ly, boxH);
    if (iu < 0 || iv < 0) return false;
    // Written once both axes have hit, so a miss leaves the caller's u and v untouched.
    u = iu;
    v = iv;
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
    // Bits run row by row, lowest bit first, matching maskDataOf. In a mask 10 wide, pixel (3, 2)
    // is bit 23: byte 2, bit 7.
    const std::size_t i =
        static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + static_cast<std::size_t>(u);
    return (hitBits[i / 8] >> (i % 8)) & 1u;
}

void Image::setFileImage(TexturePtr texture, double w, double h, int factor) {
    if (!alive() || !texture) return;
    if (factor < 1) factor = 1;
    // The copy must come before the move below, which empties the parameter; an unmasked image
    // shares one texture between both members.
    baseTexture_ = texture;
    texture_ = std::move(texture);
    sheet_.reset();
    frameNumber_ = 0;
    // One missing dimension replaces both: a 400 × 200 file with factor 2 becomes 200 × 100 even
    // when a width was given.
    if (!(w > 0.0) || !(h > 0.0)) {
        w = static_cast<double>(texture_->pixelWidth()) / factor;
        h = static_cast<double>(texture_->pixelHeight()) / factor;
    }
    setSize(w, h);
    baseSrc_ = {0.0, 0.0, static_cast<double>(texture_->pixelWidth()),
                static_cast<double>(texture_->pixelHeight())};
    src_ = baseSrc_;
    baseDst_ = dst_ = {0.0, 0.0, w, h};
    // A new file drops the mask, unlike setSheetFrame, which keeps it.
    mask_.reset();
}

// Each check that can fail comes before the first change, so false leaves the image as it was. A
// mask that cannot be composed for the new frame still returns true, with nothing drawn.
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
    // With ratio 2 and a 512-pixel file, a frame at x 240 and width 32 spans 480 to 544 and is cut
    // to 480 to 512. A frame wholly outside has both ends clamped to the same edge, giving size 0.
    const double cx0 = std::clamp(px0, 0.0, tw), cy0 = std::clamp(py0, 0.0, th);
    const double cx1 = std::clamp(px1, 0.0, tw), cy1 = std::clamp(py1, 0.0, th);
    baseSrc_ = {cx0, cy0, std::max(0.0, cx1 - cx0), std::max(0.0, cy1 - cy0)};
    src_ = baseSrc_;
    // What was cut from the left or top moves the drawn part inward: at ratio 2, a frame at x −4
    // starts at −8 pixels, so the picture lands 4 units into the box.
    baseDst_ = dst_ = {ox + (cx0 - px0) / rx, oy + (cy0 - py0) / ry, baseSrc_.w / rx, baseSrc_.h / ry};
    baseTexture_ = sheet->texture();
    texture_ = baseTexture_;
    sheet_ = std::move(sheet);
    frameNumber_ = number;
    setSize(boxW, boxH);
    // Has to come last, as composing reads the new base texture, both base rectangles and the box
    // size set just above.
    if (mask_) recompose();
    return true;
}

std::unique_ptr<MaskData> maskDataOf(std::string file, const MaskCoverage& coverage) {
    auto data = std::make_unique<MaskData>();
    data->file = std::move(file);
    data->width = coverage.width;
    data->height = coverage.height;
    data->offsetX = coverage.offsetX;
    data->offsetY = coverage.offsetY;
    // Rounded up to whole bytes: 10 pixels take (10 + 7) / 8 = 2.
    data->hitBits.assign((coverage.coverage.size() + 7) / 8, 0);
    // 128 is the first byte value at or above half coverage: 127 / 255 is about 0.498 and 128 /
    // 255 about 0.502.
    for (std::size_t i = 0; i < coverage.coverage.size(); ++i)
        if (coverage.coverage[i] >= 128) data->hitBits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return data;
}

bool Image::applyMask(TextureCache& cache, std::string file, MaskCoverage coverage) {
    if (!alive() || !baseTexture_ || coverage.width <= 0 || coverage.height <= 0) return false;
    // A NaN or infinite offset would put every point outside the mask and hide the whole image.
    if (!std::isfinite(coverage.offsetX)) coverage.offsetX = 0.0;
    if (!std::isfinite(coverage.offsetY)) coverage.offsetY = 0.0;
    MaskedPixels composed;
    // A frame off the picture leaves `composed` empty; the mask is still installed, ready for the
    // next frame.
    if (frameShows()) {
        PixelsPtr base = cache.sourcePixels(baseTexture_->path());
        if (!base) return false;
        composed = composeUnderMask(*base, baseSrc_, baseDst_, width(), height(), coverage);
    }
    return installMask(cache, maskDataOf(std::move(file), coverage), composed);
}

// Rounds as composeUnderMask does, so a size of 0.4 counts as nothing and 0.5 as one pixel.
bool Image::frameShows() const {
    return std::lround(baseSrc_.w) > 0 && std::lround(baseSrc_.h) > 0;
}

bool Image::installMask(TextureCache& cache, std::unique_ptr<MaskData> mask, const MaskedPixels& composed) {
    // showComposed runs before mask_ is replaced, so a failed texture leaves the old mask and the
    // old picture together.
    if (!alive() || !mask || !showComposed(cache, composed)) return false;
    mask_ = std::move(mask);
    return true;
}

// Needs mask_ to be set. The offsets come from it, but the coverage is loaded from the file
// because the hit bits no longer hold partial values.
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
    // draw skips a null texture. mask_ stays, so the next frame change tries again.
    texture_.reset();
}

MaskedPixels composeUnderMask(const PixelImage& base, const FRect& region, const FRect& place, double boxW,
                              double boxH, const MaskCoverage& coverage) {
    MaskedPixels out;
    // Fractional regions snap to whole pixels: x 10.6 and width 20.5 give column 10 and 21
    // columns.
    const int sx = static_cast<int>(std::floor(region.x)), sy = static_cast<int>(std::floor(region.y));
    const int cw = static_cast<int>(std::lround(region.w)), ch = static_cast<int>(std::lround(region.h));
    if (cw <= 0 || ch <= 0 || coverage.width <= 0 || coverage.height <= 0) return out;
    // Each output pixel's mask pixel, by column and by row (−1: outside the mask or the picture).
    std::vector<int> maskColumn(static_cast<std::size_t>(cw), -1), maskRow(static_cast<std::size_t>(ch), -1);
    // Samples at pixel centres: 32 columns over 16 units put column 0 at 0.25 and column 31 at
    // 15.75. Columns outside the picture stay −1, which keeps the loops below from reading past a
    // row.
    for (int i = 0; i < cw; ++i)
        if (sx + i >= 0 && sx + i < base.width())
            maskColumn[static_cast<std::size_t>(i)] =
                maskIndex(coverage.width, coverage.offsetX, place.x + (i + 0.5) * place.w / cw, boxW);
    for (int j = 0; j < ch; ++j)
        if (sy + j >= 0 && sy + j < base.height())
            maskRow[static_cast<std::size_t>(j)] =
                maskIndex(coverage.height, coverage.offsetY, place.y + (j + 0.5) * place.h / ch, boxH);
    // The smallest rectangle holding every pixel that shows: its alpha × coverage, rounded to the
    // nearest byte (no ties can occur), is (a·c + 127) / 255, above 0 when a·c ≥ 128.
    const std::size_t maskW = static_cast<std::size_t>(coverage.width);
    // Call it only for rows whose maskRow is not −1, since the cast would turn −1 into a huge
    // offset.
    auto coverRow = [&](int j) {
        return coverage.coverage.data() +
               static_cast<std::size_t>(maskRow[static_cast<std::size_t>(j)]) * maskW;
    };
    auto picture = [&](int i, int j) { return base.row(sy + j) + static_cast<std::ptrdiff_t>(sx + i) * 4; };
    // The limits start inside out so that the first showing pixel sets all four; x1 still at −1
    // means nothing shows.
    int x0 = cw, y0 = ch, x1 = -1, y1 = -1;
    for (int j = 0; j < ch; ++j) {
        if (maskRow[static_cast<std::size_t>(j)] < 0) continue;
        const std::uint8_t* cover = coverRow(j);
        for (int i = 0; i < cw; ++i) {
            const int u = maskColumn[static_cast<std::size_t>(i)];
            // The u test must come first, as it guards cover[u]. Alpha 1 under coverage 127 would
            // round to 0 and is skipped; under 128 it rounds to 1.
            if (u < 0 || picture(i, j)[3] * unsigned{cover[u]} < 128) continue;
            x0 = std::min(x0, i);
            x1 = std::max(x1, i);
            y0 = std::min(y0, j);
            y1 = std::max(y1, j);
        }
    }
    if (x1 < 0) return out;
    out.x = x0;
    out.y = y0;
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    // Divided by the full part's size, not the cropped one, so that x and y can be turned into
    // local units from the base rectangle's corner.
    out.scaleX = place.w / cw;
    out.scaleY = place.h / ch;
    // Filled with zeros because the loop skips hidden pixels, which must end up transparent.
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    std::uint8_t* o = out.rgba.data();
    for (int j = y0; j <= y1; ++j) {
        const std::uint8_t* cover = maskRow[static_cast<std::size_t>(j)] < 0 ? nullptr : coverRow(j);
        // The output pointer advances in the loop header, so a skipped pixel still takes up its
        // four bytes.
        for (int i = x0; i <= x1; ++i, o += 4) {
            const int u = maskColumn[static_cast<std::size_t>(i)];
            if (!cover || u < 0 || cover[u] == 0) continue;
            const std::uint8_t* p = picture(i, j);  // RGBA32 byte order
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            // Only alpha is scaled: 200 under coverage 128 gives (25600 + 127) / 255 = 100.
            o[3] = static_cast<std::uint8_t>((p[3] * unsigned{cover[u]} + 127) / 255);
        }
    }
    return out;
}

// Starts from the base pixels rather than texture_, so masks never pile up on an already masked
// picture.
bool Image::compose(TextureCache& cache, const MaskCoverage& coverage) {
    if (!frameShows()) return showComposed(cache, {});
    PixelsPtr base = cache.sourcePixels(baseTexture_->path());
    if (!base) return false;
    return showComposed(cache, composeUnderMask(*base, baseSrc_, baseDst_, width(), height(), coverage));
}

// When the texture cannot be made, the drawn texture and its rectangles stay as they were.
bool Image::showComposed(TextureCache& cache, const MaskedPixels& composed) {
    if (composed.rgba.empty()) {
        // Nothing of the frame shows (it lies off the picture, or the mask hides it all).
        texture_.reset();
        return true;
    }
    TexturePtr t =
        cache.fromPixels(composed.rgba, composed.width, composed.height, baseTexture_->path() + " (masked)");
    if (!t) return false;
    texture_ = std::move(t);
    src_ = {0.0, 0.0, static_cast<double>(composed.width), static_cast<double>(composed.height)};
    // With the base at 10 units and a scale of 0.5, a crop starting at column 4 and 20 wide lands
    // at 12 and is 10 units wide.
    dst_ = {baseDst_.x + composed.x * composed.scaleX, baseDst_.y + composed.y * composed.scaleY,
            composed.width * composed.scaleX, composed.height * composed.scaleY};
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

// The mask can only narrow the base class's answer. The picture's own alpha is not looked at here.
bool Image::localHitTest(double lx, double ly) const {
    if (!DisplayObject::localHitTest(lx, ly)) return false;
    if (!mask_) return true;
    return mask_->hitsLocal(lx, ly, width(), height());
}

}  // namespace eng
