#pragma once
// Display objects and groups: the scene graph.
//
// Transform of an object: world = parent · T(x, y) · R(rotation) · S(xScale, yScale)
// · T(−anchorX·width, −anchorY·height). Rotation is in degrees, clockwise on screen, about the anchor
// point, which is also the centre of scaling; negative scales mirror. A group has no size of its own:
// its origin is its anchor (the last factor is left out).
//
// Stacking is insertion order, first child lowest; inserting a child again raises it to the top.
// removeSelf() removes and destroys the object with its whole subtree at once: its handles die, its
// touch and tap listeners are dropped, its tweens end without completion, a touch focus on it ends.
// An object destroyed during a dispatch is skipped for the rest of it. The stage is never destroyed.
//
// Subclassing (texts, an emitter's object…): override draw(), and localHitTest() when the hit area is
// not the whole unscaled box; call setSize() when the size changes; start every mutator with
// `if (!alive()) return;`; override onDestroyed() to let go of outside resources. Give the class a
// public default constructor (see handle.hpp). Put new objects in the tree with Display::add().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/display/render.hpp"
#include "engine/core/geometry.hpp"
#include "engine/core/handle.hpp"
#include "engine/util/listener_list.hpp"

namespace eng {

class Group;
class Runtime;
struct TouchEvent;
struct TapEvent;

// Touch and tap listeners (see input/touch.hpp): true claims the event.
using TouchFn = std::function<bool(const TouchEvent&)>;
using TapFn = std::function<bool(const TapEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject() = default;
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // --- Fields (reads on a dead object give the defaults; writes do nothing) ---
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    void setAnchorX(double v);
    void setAnchorY(double v);
    void setAnchor(double ax, double ay);
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double v);
    void setYScale(double v);
    void setScale(double sx, double sy);
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v);  // clamped to 0..1; NaN is ignored
    bool isVisible() const { return visible_; }
    void setVisible(bool v);
    const Color& fillColor() const { return fill_; }
    void setFillColor(double r, double g, double b, double a = 1.0);
    void setFillColor(const Color& c);

    // The created, unscaled size (never the shown size).
    virtual double width() const { return width_; }
    virtual double height() const { return height_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    // An opaque tag for whoever owns the object; the engine neither sets nor reads it. Absent until set.
    const std::optional<std::string>& ownerTag() const { return ownerTag_; }
    void setOwnerTag(std::string tag);

    // --- Tree ---
    Handle<Group> parent() const;
    Group* parentGroup() const { return parent_; }
    // 0-based position among the parent's children; -1 without a parent.
    int indexInParent() const;
    virtual bool isDisplayGroup() const { return false; }
    // Removes and destroys this object and everything it holds. No-op on the stage or a dead object.
    void removeSelf();
    // Brings this object to the top of its parent's children (the same as inserting it again).
    void toFront();

    // --- State ---
    // False once destroyed (and for the inert stand-in of dead handles).
    bool alive() const { return !destroyed_; }
    bool destroyed() const { return destroyed_; }
    Handle<DisplayObject> handle();
    // The runtime this object lives in (null for the stand-in).
    Runtime* runtime() const { return runtime_; }

    // --- Geometry ---
    // Parent coordinates ← local unscaled space (for a group: ← its own coordinates).
    Affine localTransform() const;
    // Content units ← local unscaled space, through every ancestor.
    Affine worldTransform() const;
    // Product of own and ancestors' alphas.
    double effectiveAlpha() const;
    // Visible itself and every ancestor.
    bool effectivelyVisible() const;
    // Axis-aligned bounds in content units of the transformed box (groups: union of descendants).
    virtual Bounds contentBounds() const;
    // Content point → local unscaled point; false when the transform is singular.
    bool contentToLocal(double cx, double cy, double& lx, double& ly) const;
    // Does the content point hit this object's area (its transformed box, its mask…)? Ignores
    // visibility and alpha, which the dispatcher checks.
    virtual bool hitTestContent(double cx, double cy) const;

    // --- Hooks for subclasses ---
    // Draws the object; ctx.world is this object's world transform and ctx.alpha its effective alpha
    // (never called when invisible or fully transparent).
    virtual void draw(RenderContext& ctx);
    // Point in local unscaled space (0..width, 0..height): inside the hit area? Default: the box,
    // edges included.
    virtual bool localHitTest(double lx, double ly) const;
    // Called once when the object is destroyed, before its handles go dead for good.
    virtual void onDestroyed() {}
    // True when the object has neither own size nor content (groups answer through their children).
    virtual bool hasArea() const { return true; }

    // Engine use: the object's touch and tap listeners (see input/touch.hpp).
    ListenerList<TouchFn>& touchSlots() { return touchSlots_; }
    ListenerList<TapFn>& tapSlots() { return tapSlots_; }
    bool hasTouchListeners() const { return !touchSlots_.empty(); }
    bool hasTapListeners() const { return !tapSlots_.empty(); }

  protected:
    void setSize(double w, double h);
    // Offset of the local box origin from the anchor point, before scaling: (−anchorX·w, −anchorY·h);
    // groups use (0, 0).
    virtual void anchorOffset(double& ox, double& oy) const;

  private:
    friend class Group;
    friend class Display;
    friend void detail::markStandIn(DisplayObject& obj);
    void destroyTree();

    double x_ = 0.0, y_ = 0.0;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    double xScale_ = 1.0, yScale_ = 1.0;
    double rotation_ = 0.0;
    double alpha_ = 1.0;
    bool visible_ = true;
    Color fill_;
    double width_ = 0.0, height_ = 0.0;
    std::string name_;
    std::optional<std::string> ownerTag_;
    Group* parent_ = nullptr;
    Runtime* runtime_ = nullptr;
    bool destroyed_ = false;
    ListenerList<TouchFn> touchSlots_;
    ListenerList<TapFn> tapSlots_;
};

class Group : public DisplayObject {
  public:
    Group() = default;
    ~Group() override;

    bool isDisplayGroup() const override { return true; }
    // Takes obj from its former parent and puts it on top of this group (raises it when it is here
    // already). False, and nothing changes, for a dead object, the stage, this group or one of its
    // ancestors, or an object of another runtime.
    bool insert(const Handle<DisplayObject>& obj);
    // Inserts at a 0-based position (clamped) instead of the top.
    bool insertAt(std::size_t index, const Handle<DisplayObject>& obj);

    std::size_t numChildren() const { return children_.size(); }
    // 0-based; an empty handle past the end.
    Handle<DisplayObject> child(std::size_t index) const;
    // 0-based; -1 when obj is not a child.
    int indexOf(const DisplayObject* obj) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // Groups report the bounds of their descendants.
    double width() const override;
    double height() const override;
    Bounds contentBounds() const override;
    bool hitTestContent(double cx, double cy) const override;
    void draw(RenderContext& ctx) override;
    bool hasArea() const override { return false; }

    // Draws the children in stacking order (what draw() does); for subclasses that add to a group.
    void drawChildren(RenderContext& ctx);

  protected:
    void anchorOffset(double& ox, double& oy) const override;

  private:
    friend class DisplayObject;
    friend class Display;
    void attach(std::shared_ptr<DisplayObject> obj, std::size_t index);
    std::shared_ptr<DisplayObject> detach(DisplayObject* obj);
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// A filled rectangle of a size; its fill colour is its colour (white by default).
class Rect : public DisplayObject {
  public:
    Rect() = default;
    void setSize(double w, double h) {
        if (alive()) DisplayObject::setSize(w, h);
    }
    void draw(RenderContext& ctx) override;
};

template <class T>
bool Handle<T>::isLive(const T& obj) {
    return !obj.destroyed();
}

}  // namespace eng
