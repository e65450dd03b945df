/*
 * Builds display objects, puts them under the stage or the overlay, and draws both roots each
 * frame. A factory loads its texture, sets the object up, then passes it through add() to adopt(),
 * which links it to the runtime and a parent; a failure before that leaves the tree untouched.
 * Inside a load batch, masks are queued instead of applied, and endBatch() composes them on worker
 * threads and installs them on the calling thread. Sprites are also kept in a weak list, so
 * stepping them needs no walk of the tree.
 */
#include "engine/core/display/display.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/runtime.hpp"
#include "engine/util/heap.hpp"
#include "engine/util/log.hpp"
#include "engine/util/worker_pool.hpp"

namespace eng {

// The two roots never pass through adopt(), so their runtime is set by hand here; adopt() compares
// it with its own to refuse a parent from another runtime.
Display::Display(Runtime& runtime, SDL_Renderer* renderer, const DisplayMetrics& metrics,
                 std::string assetRoot)
    : runtime_(runtime),
      metrics_(metrics),
      mapping_(fitVisibleArea(metrics, metrics.pixelWidth, metrics.pixelHeight)),
      textures_(renderer, std::move(assetRoot), metrics.imageSuffix()),
      stage_(std::make_shared<Group>()),
      overlay_(std::make_shared<Group>()),
      returnFreeMemory_(returnFreeMemory) {
    stage_->runtime_ = &runtime_;
    stage_->setName("stage");
    overlay_->runtime_ = &runtime_;
    overlay_->setName("overlay");
}

// Members go in reverse order of declaration, so the texture cache outlives both roots and
// whatever they still hold.
Display::~Display() {
    // Everything goes, top down, as one destruction (E1 bookkeeping stays consistent).
    stage_->destroyTree();
    overlay_->destroyTree();
}

// An empty handle means the stage, while a handle whose group has died is a failure; isNull()
// tells them apart before get() is used. A refused object is destroyed, so handles to it held
// elsewhere do not stay live outside the tree.
bool Display::adopt(const std::shared_ptr<DisplayObject>& obj, const Handle<Group>& parent) {
    obj->runtime_ = &runtime_;
    Group* target = stage_.get();
    if (!parent.isNull()) {
        target = parent.get();
        if (!target || target->runtime() != &runtime_) {
            obj->destroyTree();
            return false;
        }
    }
    target->attach(obj, target->children_.size());
    return true;
}

std::size_t Display::purgeUnused() {
    // The textures must go first: their memory can only be returned to the system once it is free.
    const std::size_t n = textures_.purgeUnused();
    // The allocator keeps freed blocks for reuse, and freed pictures are large; the pages of every free
    // block go back to the system here (a scene change, not a frame).
    returnFreeMemory_();
    return n;
}

void Display::setReturnFreeMemory(std::function<void()> fn) {
    // The member is never left empty, so its callers invoke it without a check.
    returnFreeMemory_ = fn ? std::move(fn) : returnFreeMemory;
}

void Display::endIteration() {
    if (textures_.releaseRecentPixels()) returnFreeMemory_();
}

void Display::setWindowSize(int w, int h) {
    // Fitted from the fixed metrics, not from the previous mapping, so repeated resizes do not add
    // up rounding or drift.
    mapping_ = fitVisibleArea(metrics_, w, h);
}

Handle<Group> Display::newGroup(const Handle<Group>& parent) {
    return add(std::make_shared<Group>(), parent);
}

Handle<Rect> Display::newRect(const Handle<Group>& parent, double x, double y, double w, double h) {
    auto r = std::make_shared<Rect>();
    r->setSize(w, h);
    r->setPosition(x, y);
    return add(std::move(r), parent);
}

Handle<Image> Display::newImage(const Handle<Group>& parent, std::string_view file, double w, double h) {
    LoadedTexture tex = textures_.load(file);
    if (!tex) return {};
    auto img = std::make_shared<Image>();
    img->setFileImage(std::move(tex.texture), w, h, tex.factor);
    return add(std::move(img), parent);
}

Handle<Image> Display::newImage(const Handle<Group>& parent, const SheetPtr& sheet, int frame) {
    auto img = std::make_shared<Image>();
    if (!img->setSheetFrame(sheet, frame)) {
        logWarning("image of a sheet: no frame " + std::to_string(frame));
        return {};
    }
    return add(std::move(img), parent);
}

SheetPtr Display::newImageSheet(std::string_view file, SheetRecord record) {
    LoadedTexture tex = textures_.load(file);
    if (!tex) return nullptr;
    return std::make_shared<ImageSheet>(std::move(tex.texture), std::move(record), tex.factor);
}

Handle<Sprite> Display::newSprite(const Handle<Group>& parent, const SheetPtr& sheet,
                                  std::vector<SpriteSequence> sequences) {
    auto s = std::make_shared<Sprite>();
    if (!s->setup(sheet, std::move(sequences), runtime_.timeMs())) {
        logWarning("sprite: sheet without frames");
        return {};
    }
    // A dead parent makes add() fail, and the sprite is then not listed for stepping. The list
    // holds weak pointers and so keeps no sprite alive.
    Handle<Sprite> h = add(s, parent);
    if (h) sprites_.push_back(s);
    return h;
}

// Outside a batch the mask is on the image when this returns true. Inside one, true only means
// that it was queued: an unreadable file shows up in endBatch(), as a log line or a failed load.
bool Display::setMask(const Handle<Image>& image, std::string_view maskFile, double maskX, double maskY) {
    Image* img = image.get();
    if (!img) return false;
    if (textures_.batching()) {
        if (!img->baseTexture()) return false;
        std::shared_future<Coverage> coverage = textures_.coverageLater(maskFile);
        if (!coverage.valid()) return false;
        pendingMasks_.push_back({image, std::string(maskFile), maskX, maskY, std::move(coverage)});
        return true;
    }
    MaskCoverage coverage;
    if (!textures_.loadCoverage(maskFile, coverage.width, coverage.height, coverage.coverage)) return false;
    coverage.offsetX = maskX;
    coverage.offsetY = maskY;
    return img->applyMask(textures_, std::string(maskFile), std::move(coverage));
}

namespace {

// What a mask of a load batch composes, and the data it leaves on its image.
struct ComposedMask {
    // Null when composing failed; one of the two failure fields then says why.
    std::unique_ptr<MaskData> data;
    MaskedPixels pixels;
    Coverage failedCoverage;   // set when the mask file could not be read
    std::string failedPixels;  // why the picture's pixels could not be read
};

// Runs on a worker thread: `picture` is null when nothing of the image's frame lies on its picture.
ComposedMask composeMask(const std::string& file, double maskX, double maskY, const Coverage& c,
                         const DecodedPixels* picture, const FRect& region, const FRect& place, double boxW,
                         double boxH) {
    ComposedMask out;
    if (c.bytes.empty()) {
        out.failedCoverage = c;
        return out;
    }
    MaskCoverage coverage;
    coverage.width = c.width;
    coverage.height = c.height;
    coverage.coverage = c.bytes;
    // A NaN or infinite offset counts as 0, which centres the mask on that axis.
    coverage.offsetX = std::isfinite(maskX) ? maskX : 0.0;
    coverage.offsetY = std::isfinite(maskY) ? maskY : 0.0;
    // Without a picture the pixels stay empty but the mask data is still made, so the image
    // becomes masked and its hit area follows the mask.
    if (picture) {
        if (!picture->pixels) {
            out.failedPixels = picture->error;
            return out;
        }
        out.pixels = composeUnderMask(*picture->pixels, region, place, boxW, boxH, coverage);
    }
    out.data = maskDataOf(file, coverage);
    return out;
}

}  // namespace

void Display::endBatch() {
    if (!textures_.batching()) return;
    std::vector<PendingMask> masks;
    // Only the outermost end takes the queue. At depth 2 the list stays put and the loops below
    // have nothing to do.
    if (textures_.batchDepth() == 1) masks.swap(pendingMasks_);
    // The masks are composed by the workers while this thread hands the pictures to the renderer: each
    // job waits only for decoding handed in before it.
    std::vector<std::pair<Handle<Image>, std::future<ComposedMask>>> jobs;
    for (PendingMask& m : masks) {
        const Image* img = m.image.get();
        if (!img || !img->baseTexture()) continue;
        std::shared_future<DecodedPixels> base;
        if (img->frameShows()) base = textures_.pixelsLater(img->baseTexture()->path());
        // Everything the worker needs is copied here, on the display's thread, so the job never
        // touches the image, which may change or die meanwhile. The job's own copies of the shared
        // futures keep the referenced results alive while it composes.
        auto job = [file = m.file, x = m.maskX, y = m.maskY, coverage = m.coverage, base,
                    region = img->baseSource(), place = img->basePlace(), w = img->width(),
                    h = img->height()] {
            return composeMask(file, x, y, coverage.get(), base.valid() ? &base.get() : nullptr, region,
                               place, w, h);
        };
        jobs.emplace_back(m.image, textures_.workers().submit(std::move(job)));
    }
    // Must come before the results are read: installing a mask and the sdl() test below both count
    // on the batch's textures having been made.
    textures_.endBatch();
    for (auto& [image, job] : jobs) {
        ComposedMask c;
        try {
            // Results are taken in the order of the requests, however the workers finish, so of
            // two masks on one image the later one stays. get() rethrows what the job threw.
            c = job.get();
        } catch (const std::exception& e) {  // out of memory: the image stays unmasked
            c.failedPixels = e.what();
        }
        Image* img = image.get();
        if (!c.failedCoverage.error.empty()) {
            textures_.failedCoverage(c.failedCoverage);
        } else if (!c.data) {
            // A picture of this batch that failed was reported with the batch; another is read anew.
            if (img && img->baseTexture() && img->baseTexture()->sdl()) logWarning(c.failedPixels);
        } else if (img) {
            img->installMask(textures_, std::move(c.data), c.pixels);
        }
    }
}

// Steps the sprites and closes the gaps in one pass. With A, dead B, C: A stays in slot 0, B is
// skipped, C moves to slot 1 and the list shrinks to 2. Until the next call, liveSprites() may
// still count dead ones.
void Display::advanceSprites(double nowMs) {
    std::size_t live = 0;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        std::shared_ptr<Sprite> s = sprites_[i].lock();
        if (!s || s->destroyed()) continue;
        s->advance(nowMs);
        sprites_[live++] = sprites_[i];
    }
    sprites_.resize(live);
}

RenderContext Display::rootContext(SDL_Renderer* renderer) const {
    RenderContext ctx;
    ctx.renderer = renderer;
    ctx.screen = mapping_.toPixels();
    ctx.contentScale = metrics_.contentScale;
    return ctx;
}

// Works on a copy of the parent's context, so siblings do not affect each other. Alphas multiply
// down the tree: 0.5 inside 0.5 draws at 0.25. Returning early skips the whole subtree, as
// children are drawn from their group's draw().
void Display::drawObject(DisplayObject& obj, RenderContext& parentCtx) {
    if (!obj.isVisible() || obj.alpha() <= 0.0) return;
    RenderContext ctx = parentCtx;
    ctx.parentWorld = parentCtx.world;
    ctx.world = parentCtx.world * obj.localTransform();
    ctx.alpha = parentCtx.alpha * obj.alpha();
    obj.draw(ctx);
}

void Display::drawStage(SDL_Renderer* renderer) {
    if (!renderer) return;
    // A clip from the last frame may still be set, and one is set below only when needed; without
    // this reset it would linger after the window fits again.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // After a resize to another shape the visible area no longer fills the window: what lies beyond it
    // stays black.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // Content units become pixels as unit × scale + offset. With origin -40, scale 2 and offset
    // 100 the left edge is at 20; a visible width of 400 then ends at 820, so an output 840 wide
    // gets a clip.
    const double x0 = metrics_.originX * mapping_.scale + mapping_.offsetX;
    const double y0 = metrics_.originY * mapping_.scale + mapping_.offsetY;
    const SDL_Rect clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                        static_cast<int>(std::lround(metrics_.visibleWidth() * mapping_.scale)),
                        static_cast<int>(std::lround(metrics_.visibleHeight() * mapping_.scale))};
    if (clip.x > 0 || clip.y > 0 || clip.x + clip.w < ow || clip.y + clip.h < oh)
        SDL_RenderSetClipRect(renderer, &clip);
    RenderContext root = rootContext(renderer);
    drawObject(*stage_, root);
    drawObject(*overlay_, root);
}

}  // namespace eng
