#pragma once
// The display of a runtime: the stage, the factories of the built-in kinds, the texture cache and the
// letter-box metrics.
//
// Every factory takes an optional parent; an empty handle (nullptr) puts the new object on top of the
// stage's children, a dead parent gives a dead handle. A file that cannot be loaded gives a dead handle
// and a log line; no factory throws.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/display/display_object.hpp"
#include "engine/core/display/image.hpp"
#include "engine/core/display/image_file.hpp"
#include "engine/core/display/metrics.hpp"
#include "engine/core/display/sprite.hpp"
#include "engine/core/display/texture_cache.hpp"

namespace eng {

class Display {
  public:
    friend class LoadBatch;

    Display(Runtime& runtime, SDL_Renderer* renderer, const DisplayMetrics& metrics, std::string assetRoot);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    Group& stage() { return *stage_; }
    Handle<Group> stageHandle() { return Handle<Group>(stage_); }
    // A group outside the stage, drawn after it and never hit-tested by the stage's touch dispatch:
    // for overlays such as alerts. Objects go in by passing it as the parent.
    Handle<Group> overlayLayer() { return Handle<Group>(overlay_); }

    // Puts a new object (of any kind, including subclasses written elsewhere) into the tree: on top of
    // `parent`, or of the stage when `parent` is empty. A dead parent destroys the object and gives a
    // dead handle.
    template <class T>
    Handle<T> add(std::shared_ptr<T> obj, const Handle<Group>& parent = nullptr) {
        if (!obj) return {};
        if (!adopt(obj, parent)) return {};
        return Handle<T>(obj);
    }

    Handle<Group> newGroup(const Handle<Group>& parent = nullptr);
    // A filled rectangle; its anchor point (the centre by default) at (x, y).
    Handle<Rect> newRect(const Handle<Group>& parent, double x, double y, double w, double h);
    // An image of a file at a content size (the resolution rule picks the file). w or h ≤ 0: the file's
    // pixels divided by its suffix factor.
    Handle<Image> newImage(const Handle<Group>& parent, std::string_view file, double w = 0.0,
                           double h = 0.0);
    // An image of a sheet frame (1-based).
    Handle<Image> newImage(const Handle<Group>& parent, const SheetPtr& sheet, int frame);
    // A sheet from a file (resolution rule unless explicitly suffixed); null when the file is missing.
    SheetPtr newImageSheet(std::string_view file, SheetRecord record);
    Handle<Sprite> newSprite(const Handle<Group>& parent, const SheetPtr& sheet,
                             std::vector<SpriteSequence> sequences);
    // Masks an image (see image.hpp), replacing any mask it had; the mask file loads by its exact name.
    // False when the image is dead or the mask or the image's pixels cannot be loaded (the image then
    // stays as it was).
    bool setMask(const Handle<Image>& image, std::string_view maskFile, double maskX, double maskY);

    // --- Textures ---
    TexturePtr loadTexture(std::string_view name) { return textures_.loadTexture(name); }
    // Is there an image of this name at any tier newImage() would load (@4x → @2x → plain from the
    // display's own)? A lookup for optional assets: nothing loads, no failed load is counted.
    bool hasImage(std::string_view name) const { return textures_.hasImage(name); }
    TextureCache& textures() { return textures_; }
    const std::string& assetRoot() const { return textures_.assetRoot(); }
    // Frees unused cached textures, then hands the memory the allocator keeps free back to the system
    // (the pictures of the scene just left would otherwise stay with the process); returns how many.
    std::size_t purgeUnused();
    // What hands the allocator's free pages back to the system for purgeUnused() and endIteration():
    // returnFreeMemory (heap.hpp), or what a test puts in its place to see when they ask; empty puts
    // returnFreeMemory back.
    void setReturnFreeMemory(std::function<void()> fn);

    // --- Metrics ---
    const DisplayMetrics& metrics() const { return metrics_; }
    double contentWidth() const { return metrics_.contentWidth; }
    double contentHeight() const { return metrics_.contentHeight; }
    double screenOriginX() const { return metrics_.originX; }
    double screenOriginY() const { return metrics_.originY; }
    double contentScale() const { return metrics_.contentScale; }
    double pixelsPerUnit() const { return metrics_.pixelsPerUnit; }
    const ScreenMapping& screenMapping() const { return mapping_; }
    // Re-fits the fixed visible area into a window of w×h pixels.
    void setWindowSize(int w, int h);

    // --- Engine use ---
    // Steps every live sprite from the clock.
    void advanceSprites(double nowMs);
    // The end of an iteration: lets go of the decoded pixels loads of this iteration kept for masks, and
    // when there were any (a scene was built), hands the pages they and the decoding used back to the
    // system.
    void endIteration();
    // Clears to black and draws the stage, then the overlay layer.
    void drawStage(SDL_Renderer* renderer);
    // Draws one object (and its subtree) with its world transform; skips invisible / transparent ones.
    void drawObject(DisplayObject& obj, RenderContext& parentCtx);
    RenderContext rootContext(SDL_Renderer* renderer) const;
    std::size_t liveSprites() const { return sprites_.size(); }

  private:
    // A mask asked for in a load batch, composed when the batch ends.
    struct PendingMask {
        Handle<Image> image;
        std::string file;
        double maskX = 0.0, maskY = 0.0;
        std::shared_future<Coverage> coverage;
    };
    void beginBatch() { textures_.beginBatch(); }
    void endBatch();
    bool adopt(const std::shared_ptr<DisplayObject>& obj, const Handle<Group>& parent);
    Runtime& runtime_;
    DisplayMetrics metrics_;
    ScreenMapping mapping_;
    TextureCache textures_;
    std::shared_ptr<Group> stage_;
    std::shared_ptr<Group> overlay_;
    std::vector<std::weak_ptr<Sprite>> sprites_;
    std::vector<PendingMask> pendingMasks_;
    std::function<void()> returnFreeMemory_;
};

// While a LoadBatch lives, the display's picture loads and masks are gathered: each file's decoding
// starts on a worker thread as it is asked for, and the batch's end (its destructor) waits for them all,
// makes their textures on this thread in the order of the loads and composes the masks on the workers,
// applying them in the order they were asked for. Meanwhile an image, sheet or sprite made in the batch
// has its sizes, frames and place, but draws nothing and its mask does not show yet; nothing is drawn
// before the batch ends anyway when it spans one piece of code, such as a scene's constructor. A file
// missing at the load fails at once, as outside a batch; one that turns out unreadable fails when the
// batch ends (a log line, a count in failedLoads()), and what was made of it draws nothing. Batches may
// nest; the outermost one's end does the work. Only the thread that made the display uses it.
class LoadBatch {
  public:
    explicit LoadBatch(Display& display) : display_(display) { display_.beginBatch(); }
    ~LoadBatch() { display_.endBatch(); }
    LoadBatch(const LoadBatch&) = delete;
    LoadBatch& operator=(const LoadBatch&) = delete;

  private:
    Display& display_;
};

}  // namespace eng
