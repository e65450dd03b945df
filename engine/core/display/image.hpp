#pragma once
// Images of files, image sheets and images of sheet frames, with optional masks.
//
// Sheet record: frames 1..n in sheet units (x, y, width, height; trimmed frames add sourceX, sourceY,
// sourceWidth, sourceHeight) and the sheet's content size. A larger file stands in: rectangles scale by
// file pixels ÷ sheet content size on each axis. A frame may reach past the image's edge: the object
// keeps the full frame size and the part beyond is transparent. A trimmed frame's object measures
// sourceWidth × sourceHeight and the trimmed rectangle is drawn at (sourceX, sourceY) inside it.
//
// Masks: setMask(image, maskFile, maskX, maskY). One mask pixel is one unscaled unit of the image; the
// mask's centre lies at the centre of the image's (untrimmed) box plus (maskX, maskY); coverage is the
// mask's alpha (its grey value when the file has no alpha), 0 outside the bitmap. The image draws each
// pixel at alpha × coverage, and takes touches only where coverage ≥ 0.5. Drawing and touching always
// follow the current frame and the current mask: a second mask replaces the first, and a frame change
// of a masked image composes the new frame under the same mask.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/display/display_object.hpp"
#include "engine/core/display/image_file.hpp"
#include "engine/core/display/texture_cache.hpp"

namespace eng {

struct SheetFrame {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    bool trimmed = false;
    double sourceX = 0.0, sourceY = 0.0, sourceWidth = 0.0, sourceHeight = 0.0;
};

struct SheetRecord {
    std::vector<SheetFrame> frames;  // frame i of the game is frames[i - 1]
    double sheetContentWidth = 0.0;  // 0: the file's pixel size divided by its suffix factor
    double sheetContentHeight = 0.0;
};

class ImageSheet {
  public:
    // `factor`: file pixels per content unit of the name the sheet was asked for by (see LoadedTexture);
    // it gives the sheet content size when the record has none.
    ImageSheet(TexturePtr texture, SheetRecord record, int factor = 1);
    const TexturePtr& texture() const { return texture_; }
    const SheetRecord& record() const { return record_; }
    int frameCount() const { return static_cast<int>(record_.frames.size()); }
    // 1-based; null when out of range.
    const SheetFrame* frame(int number) const;
    // File pixels per sheet unit on each axis.
    double ratioX() const { return ratioX_; }
    double ratioY() const { return ratioY_; }

  private:
    TexturePtr texture_;
    SheetRecord record_;
    double ratioX_ = 1.0, ratioY_ = 1.0;
};

using SheetPtr = std::shared_ptr<ImageSheet>;

// A mask's coverage and place.
struct MaskCoverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;   // 0..255, row by row
    double offsetX = 0.0, offsetY = 0.0;  // maskX, maskY
    // The mask pixel under a point of the image's unscaled local space (box boxW × boxH); false outside.
    bool pixelAt(double lx, double ly, double boxW, double boxH, int& u, int& v) const;
    // Coverage 0..1 at a point of that space; 0 outside the bitmap.
    double coverageAtLocal(double lx, double ly, double boxW, double boxH) const;
};

// A picture's part composed under a mask, cut to the smallest rectangle that shows: `width` × `height`
// RGBA pixels (empty when nothing shows) whose top-left is output pixel (x, y) of the part; one output
// pixel is scaleX × scaleY local units.
struct MaskedPixels {
    std::vector<std::uint8_t> rgba;
    int x = 0, y = 0, width = 0, height = 0;
    double scaleX = 1.0, scaleY = 1.0;
};

// Composes `region` (picture pixels) of `base`, drawn onto `place` (local units of an image whose box is
// boxW × boxH), under the mask: each pixel keeps its colour, its alpha × the coverage under its centre.
MaskedPixels composeUnderMask(const PixelImage& base, const FRect& region, const FRect& place, double boxW,
                              double boxH, const MaskCoverage& coverage);

// What a masked image keeps: where the mask covers at least half (one bit a pixel, for hit tests) and
// the mask file, read again should the frame change.
struct MaskData {
    std::string file;
    int width = 0, height = 0;
    double offsetX = 0.0, offsetY = 0.0;
    std::vector<std::uint8_t> hitBits;  // (width·height + 7) / 8 bytes
    // Does the mask cover at least half at a point of the image's unscaled local space?
    bool hitsLocal(double lx, double ly, double boxW, double boxH) const;
};

// The data a mask file of this coverage leaves on the image it masks.
std::unique_ptr<MaskData> maskDataOf(std::string file, const MaskCoverage& coverage);

class Image : public DisplayObject {
  public:
    Image() = default;

    void draw(RenderContext& ctx) override;
    bool localHitTest(double lx, double ly) const override;

    // The texture drawn and the rectangle of it (texture pixels) that lands on `drawRect()` (local units).
    const TexturePtr& texture() const { return texture_; }
    const FRect& sourceRect() const { return src_; }
    const FRect& drawRect() const { return dst_; }
    bool isMasked() const { return mask_ != nullptr; }
    const MaskData* mask() const { return mask_.get(); }
    // The sheet and 1-based frame this image shows (null / 0 for a file image).
    const SheetPtr& sheet() const { return sheet_; }
    int frameNumber() const { return frameNumber_; }
    SDL_BlendMode blendMode() const { return blend_; }
    void setBlendMode(SDL_BlendMode b) {
        if (alive()) blend_ = b;
    }

    // Engine use (Display builds images through these). `factor`: see LoadedTexture.
    void setFileImage(TexturePtr texture, double w, double h, int factor = 1);
    // Shows a frame of the sheet; a masked image stays masked (the frame composed anew).
    bool setSheetFrame(SheetPtr sheet, int number);
    // Masks the image (replacing any mask); false, and nothing changes, when the image's pixels cannot
    // be read.
    bool applyMask(TextureCache& cache, std::string file, MaskCoverage coverage);
    // What a mask composes (load batches compose elsewhere): the file or sheet texture, the part of it
    // shown (texture pixels) and where that part lands (local units).
    const TexturePtr& baseTexture() const { return baseTexture_; }
    const FRect& baseSource() const { return baseSrc_; }
    const FRect& basePlace() const { return baseDst_; }
    // Does any of the frame lie on the picture (else a mask has nothing to compose)?
    bool frameShows() const;
    // Masks the image with a mask's data and the pixels composed under it (composeUnderMask of the base
    // part); false, and nothing changes, when their texture cannot be made.
    bool installMask(TextureCache& cache, std::unique_ptr<MaskData> mask, const MaskedPixels& composed);

  private:
    // Composes the shown part of the base texture under `coverage` into texture_; false when the
    // pixels cannot be read.
    bool compose(TextureCache& cache, const MaskCoverage& coverage);
    // Draws composed pixels from now on; false when their texture cannot be made.
    bool showComposed(TextureCache& cache, const MaskedPixels& composed);
    // Composes the current frame under the kept mask again (after a frame change).
    void recompose();

    TexturePtr texture_;      // what is drawn (the composed texture when masked)
    TexturePtr baseTexture_;  // the file or sheet texture
    SheetPtr sheet_;
    int frameNumber_ = 0;
    FRect baseSrc_;  // the shown part, in baseTexture_ pixels
    FRect baseDst_;  // where baseSrc_ lands, in local units
    FRect src_;      // in texture_ pixels
    FRect dst_;      // where src_ lands, in local units
    std::unique_ptr<MaskData> mask_;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
};

}  // namespace eng
