/*
 * Keeps the scene tree consistent and turns each object's fields into transforms, bounds, hit
 * tests and drawing. A group owns its children through shared pointers while a child points back
 * with a raw parent_, so attach(), detach() and destroyTree() have to keep both sides in step.
 * Destruction sets destroyed_, after which setters do nothing and tree queries come back empty,
 * even if someone still holds the object. Geometry is worked out on demand by walking up the
 * parents or down the children, so a changed field counts at the next query.
 */
#include "engine/core/display/display_object.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/util/log.hpp"

namespace eng {

namespace detail {
// Sets the flag alone, without onDestroyed(), so the guards that protect dead objects make this
// one inert too.
void markStandIn(DisplayObject& obj) {
    obj.destroyed_ = true;
}
}  // namespace detail

DisplayObject::~DisplayObject() = default;

// Fits only functions returning void; the caller's semicolon ends the return.
#define ENG_LIVE_OR_RETURN \
    if (destroyed_) return

void DisplayObject::setX(double v) {
    ENG_LIVE_OR_RETURN;
    // NaN or infinity leaves the old value: one bad coordinate would otherwise spread into the
    // world transform of every descendant.
    if (std::isfinite(v)) x_ = v;
}
void DisplayObject::setY(double v) {
    ENG_LIVE_OR_RETURN;
    if (std::isfinite(v)) y_ = v;
}
// Each coordinate is checked by itself: setPosition(NaN, 5) keeps x and still moves y to 5.
void DisplayObject::setPosition(double px, double py) {
    setX(px);
    setY(py);
}
void DisplayObject::setAnchorX(double v) {
    ENG_LIVE_OR_RETURN;
    if (std::isfinite(v)) anchorX_ = v;
}
void DisplayObject::setAnchorY(double v) {
    ENG_LIVE_OR_RETURN;
    if (std::isfinite(v)) anchorY_ = v;
}
void DisplayObject::setAnchor(double ax, double ay) {
    setAnchorX(ax);
    setAnchorY(ay);
}
void DisplayObject::setXScale(double v) {
    ENG_LIVE_OR_RETURN;
    if (std::isfinite(v)) xScale_ = v;
}
void DisplayObject::setYScale(double v) {
    ENG_LIVE_OR_RETURN;
    if (std::isfinite(v)) yScale_ = v;
}
void DisplayObject::setScale(double sx, double sy) {
    setXScale(sx);
    setYScale(sy);
}
void DisplayObject::setRotation(double degrees) {
    ENG_LIVE_OR_RETURN;
    if (std::isfinite(degrees)) rotation_ = degrees;
}
void DisplayObject::setAlpha(double v) {
    ENG_LIVE_OR_RETURN;
    // Only NaN needs the test, as std::clamp would let it through; infinities clamp to 0 or 1.
    if (std::isnan(v)) return;
    alpha_ = std::clamp(v, 0.0, 1.0);
}
void DisplayObject::setVisible(bool v) {
    ENG_LIVE_OR_RETURN;
    visible_ = v;
}
void DisplayObject::setFillColor(double r, double g, double b, double a) {
    ENG_LIVE_OR_RETURN;
    // A NaN channel becomes 1 instead of keeping its old value: (2, -1, NaN, 0.5) is stored as (1,
    // 0, 1, 0.5).
    auto c01 = [](double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0); };
    fill_ = {c01(r), c01(g), c01(b), c01(a)};
}
void DisplayObject::setFillColor(const Color& c) {
    setFillColor(c.r, c.g, c.b, c.a);
}
void DisplayObject::setName(std::string n) {
    ENG_LIVE_OR_RETURN;
    name_ = std::move(n);
}
void DisplayObject::setOwnerTag(std::string tag) {
    ENG_LIVE_OR_RETURN;
    ownerTag_ = std::move(tag);
}
void DisplayObject::setSize(double w, double h) {
    ENG_LIVE_OR_RETURN;
    // Unlike a position, a bad size does not keep the old value: NaN, infinite and negative all
    // become 0.
    width_ = std::isfinite(w) ? std::max(0.0, w) : 0.0;
    height_ = std::isfinite(h) ? std::max(0.0, h) : 0.0;
}

Handle<Group> DisplayObject::parent() const {
    if (destroyed_ || !parent_) return {};
    return Handle<Group>(std::static_pointer_cast<Group>(parent_->shared_from_this()));
}

int DisplayObject::indexInParent() const {
    if (destroyed_ || !parent_) return -1;
    return parent_->indexOf(this);
}

Handle<DisplayObject> DisplayObject::handle() {
    if (destroyed_) return {};
    return Handle<DisplayObject>(shared_from_this());
}

void DisplayObject::removeSelf() {
    if (destroyed_ || !parent_) return;  // the stage and the overlay layer have no parent
    // The parent may hold the last reference; without keep, this object could be deleted before
    // destroyTree() runs on it.
    std::shared_ptr<DisplayObject> keep = parent_->detach(this);
    destroyTree();
}

void DisplayObject::toFront() {
    if (destroyed_ || !parent_) return;
    parent_->insert(handle());
}

void DisplayObject::destroyTree() {
    if (destroyed_) return;
    // Runs while the object still counts as alive, so the hook can read its fields and use its
    // setters.
    onDestroyed();
    destroyed_ = true;
    touchSlots_.clear();
    tapSlots_.clear();
    if (auto* g = dynamic_cast<Group*>(this)) {
        // Children go from the top down, each destroyed before it is let go.
        std::vector<std::shared_ptr<DisplayObject>> kids;
        // The list is emptied first, so a hook that changes this group's children cannot disturb
        // the loop over kids.
        kids.swap(g->children_);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            (*it)->destroyTree();
            (*it)->parent_ = nullptr;
        }
    }
    // Clears only this side of the link. The caller has to have taken the object out of its
    // parent's list, as removeSelf() does.
    parent_ = nullptr;
}

void DisplayObject::anchorOffset(double& ox, double& oy) const {
    ox = -anchorX_ * width();
    oy = -anchorY_ * height();
}

// Factors are applied to a point from right to left. For a width of 100, anchor 0.5, xScale 2 and
// x 200, the left edge goes 0, -50, -100, 100 and the right edge 100, 50, 100, 300. A skipped
// factor would be the identity, so leaving it out only saves work.
Affine DisplayObject::localTransform() const {
    double ox = 0.0, oy = 0.0;
    anchorOffset(ox, oy);
    Affine m = Affine::translate(x_, y_);
    if (rotation_ != 0.0) m = m * Affine::rotateDegrees(rotation_);
    if (xScale_ != 1.0 || yScale_ != 1.0) m = m * Affine::scale(xScale_, yScale_);
    if (ox != 0.0 || oy != 0.0) m = m * Affine::translate(ox, oy);
    return m;
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    // Each ancestor multiplies from the left, nearest first, ending with the root's own transform.
    for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

double DisplayObject::effectiveAlpha() const {
    double a = alpha_;
    for (const Group* p = parent_; p; p = p->parent_) a *= p->alpha_;
    return a;
}

bool DisplayObject::effectivelyVisible() const {
    if (!visible_) return false;
    for (const Group* p = parent_; p; p = p->parent_)
        if (!p->visible_) return false;
    return true;
}

// All four corners are needed because rotation can make any of them the extreme one: a 100 by 50
// box turned by 90 degrees reports 50 by 100.
Bounds DisplayObject::contentBounds() const {
    Bounds b;
    const Affine m = worldTransform();
    const double w = width(), h = height();
    double px, py;
    m.apply(0, 0, px, py);
    b.include(px, py);
    m.apply(w, 0, px, py);
    b.include(px, py);
    m.apply(0, h, px, py);
    b.include(px, py);
    m.apply(w, h, px, py);
    b.include(px, py);
    return b;
}

bool DisplayObject::contentToLocal(double cx, double cy, double& lx, double& ly) const {
    Affine inv;
    // A scale of 0 anywhere up the chain has no inverse; lx and ly are then left untouched and hit
    // tests fail.
    if (!worldTransform().inverse(inv)) return false;
    inv.apply(cx, cy, lx, ly);
    return true;
}

bool DisplayObject::hitTestContent(double cx, double cy) const {
    double lx = 0.0, ly = 0.0;
    if (!contentToLocal(cx, cy, lx, ly)) return false;
    return localHitTest(lx, ly);
}

bool DisplayObject::localHitTest(double lx, double ly) const {
    // Absorbs the rounding of the inverse transform, so that a point exactly on an edge still
    // counts.
    constexpr double eps = 1e-9;
    return lx >= -eps && ly >= -eps && lx <= width() + eps && ly <= height() + eps;
}

void DisplayObject::draw(RenderContext&) {}

// ---------------------------------------------------------------------------------------------------

Group::~Group() = default;

// The base version would call width() and height(), measuring the whole subtree for each transform
// and moving the origin whenever a child moves.
void Group::anchorOffset(double& ox, double& oy) const {
    ox = 0.0;
    oy = 0.0;
}

bool Group::insert(const Handle<DisplayObject>& obj) {
    // Any index past the end serves, as attach() clamps it after the object has left its old
    // place.
    return insertAt(children_.size() + 1, obj);
}

// All checks come before the first change, so a refusal leaves the tree as it was. The index
// counts after the object is taken out: in [A, B, C], moving A to 1 gives [B, A, C] and to 2 gives
// [B, C, A].
bool Group::insertAt(std::size_t index, const Handle<DisplayObject>& obj) {
    if (destroyed()) return false;
    std::shared_ptr<DisplayObject> o = obj.lock();
    if (!o) return false;
    if (o->runtime_ != runtime() && runtime() != nullptr) {
        logWarning("insert: object of another runtime ignored");
        return false;
    }
    // Neither this group nor one of its ancestors may go inside it; nor the stage (no parent, not here).
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == o.get()) {
            logWarning("insert: a group cannot go inside itself");
            return false;
        }
    // Also refuses the overlay layer and any object not yet in a tree; the first parent comes from
    // Display::add().
    if (!o->parent_) {
        logWarning("insert: the stage cannot be inserted");
        return false;
    }
    // Holds the object between the two lists, where no group owns it.
    std::shared_ptr<DisplayObject> keep = o->parent_->detach(o.get());
    attach(std::move(keep), index);
    return true;
}

// Does not look for a former parent: an object still listed elsewhere would end up in two groups,
// so detach() has to come first.
void Group::attach(std::shared_ptr<DisplayObject> obj, std::size_t index) {
    if (!obj) return;
    obj->parent_ = this;
    if (index > children_.size()) index = children_.size();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(obj));
}

// Hands the group's ownership to the caller; dropping the result may delete the object.
std::shared_ptr<DisplayObject> Group::detach(DisplayObject* obj) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == obj) {
            std::shared_ptr<DisplayObject> keep = std::move(*it);
            children_.erase(it);
            keep->parent_ = nullptr;
            return keep;
        }
    }
    return nullptr;
}

Handle<DisplayObject> Group::child(std::size_t index) const {
    if (destroyed() || index >= children_.size()) return {};
    return Handle<DisplayObject>(children_[index]);
}

int Group::indexOf(const DisplayObject* obj) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == obj) return static_cast<int>(i);
    return -1;
}

namespace {

// Bounds, under m, of the boxes of every object below a group (m maps the group's coordinates).
void accumulate(const Group& g, const Affine& m, Bounds& b) {
    // Hidden and transparent children count as well, so hiding a child does not change a group's
    // size.
    for (const auto& c : g.children()) {
        const Affine cm = m * c->localTransform();
        // A nested group adds only what lies below it; an empty one adds nothing, not even its
        // origin.
        if (c->isDisplayGroup()) {
            accumulate(static_cast<const Group&>(*c), cm, b);
            continue;
        }
        const double w = c->width(), h = c->height();
        double px, py;
        cm.apply(0, 0, px, py);
        b.include(px, py);
        cm.apply(w, 0, px, py);
        b.include(px, py);
        cm.apply(0, h, px, py);
        b.include(px, py);
        cm.apply(w, h, px, py);
        b.include(px, py);
    }
}

}  // namespace

Bounds Group::contentBounds() const {
    Bounds b;
    accumulate(*this, worldTransform(), b);
    return b;
}

// A group's size is the extent of its content in its own (unscaled) coordinates.
double Group::width() const {
    // Starting without the group's own transform keeps its scale out. Children 100 wide centred at
    // 0 and 150 span -50 to 200, so the width is 250 even at xScale 2. Each call walks the subtree
    // again.
    Bounds b;
    accumulate(*this, Affine{}, b);
    return b.width();
}

double Group::height() const {
    Bounds b;
    accumulate(*this, Affine{}, b);
    return b.height();
}

bool Group::hitTestContent(double cx, double cy) const {
    for (const auto& c : children_) {
        // The children's visibility is checked here, this group's own is not. Alpha is not looked
        // at, so a fully transparent child still hits.
        if (!c->isVisible()) continue;
        if (c->hitTestContent(cx, cy)) return true;
    }
    return false;
}

void Group::drawChildren(RenderContext& ctx) {
    // Iterates the live list, so a child's draw() must not add, remove or reorder children of this
    // group.
    for (const auto& c : children_) {
        if (!c->isVisible() || c->alpha() <= 0.0) continue;
        RenderContext child = ctx;
        child.parentWorld = ctx.world;
        child.world = ctx.world * c->localTransform();
        // Alpha multiplies down the tree: a child at 0.5 in a group at 0.5 is drawn at 0.25.
        child.alpha = ctx.alpha * c->alpha();
        c->draw(child);
    }
}

void Group::draw(RenderContext& ctx) {
    drawChildren(ctx);
}

// ---------------------------------------------------------------------------------------------------

void Rect::draw(RenderContext& ctx) {
    Color c = fillColor();
    // Changes a copy; the stored fill colour keeps its own alpha.
    c.a *= ctx.alpha;
    // The box starts at (0, 0) because the anchor offset is already part of the transform.
    drawFilledQuad(ctx.renderer, {0.0, 0.0, width(), height()}, ctx.localToPixels(), c);
}

}  // namespace eng
