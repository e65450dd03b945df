// Scene graph: stacking, destruction and dead handles, transforms and hit areas, letter-box geometry
// and the choice of image files.
#include <cmath>

#include "engine/util/log.hpp"
#include "tests/engine_core/core_fixture.hpp"

namespace {

using namespace eng;
using coretest::CoreTest;

std::vector<std::string> names(const Group& g) {
    std::vector<std::string> out;
    for (const auto& c : g.children()) out.push_back(c->name());
    return out;
}

TEST_F(CoreTest, StackingFollowsInsertionAndReinsertionRaises) {
    make();
    auto a = display().newRect(nullptr, 0, 0, 10, 10);
    auto b = display().newRect(nullptr, 0, 0, 10, 10);
    auto c = display().newRect(nullptr, 0, 0, 10, 10);
    a->setName("a");
    b->setName("b");
    c->setName("c");
    EXPECT_EQ(names(rt().stage()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(rt().stage().insert(a));
    EXPECT_EQ(names(rt().stage()), (std::vector<std::string>{"b", "c", "a"}));

    auto g = display().newGroup();
    g->setName("g");
    EXPECT_TRUE(g->insert(b));  // taken from the stage, on top of g
    EXPECT_TRUE(g->insert(c));
    EXPECT_EQ(names(*g), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(names(rt().stage()), (std::vector<std::string>{"a", "g"}));
    EXPECT_TRUE(g->insert(b));
    EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(b->indexInParent(), 1);
    EXPECT_TRUE(b->parent() == g);

    // A new object without a parent goes on top of the stage's children.
    auto d = display().newRect(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(d->indexInParent(), 2);

    // Refused: a group into itself or its own child, the stage anywhere.
    auto inner = display().newGroup(g);
    EXPECT_FALSE(inner->insert(g));
    EXPECT_FALSE(g->insert(g));
    EXPECT_FALSE(g->insert(rt().stageHandle()));
    EXPECT_EQ(names(rt().stage()), (std::vector<std::string>{"a", "g", ""}));
}

TEST_F(CoreTest, RemoveSelfDestroysTheSubtreeAndKillsItsHandles) {
    make();
    auto g = display().newGroup();
    auto child = display().newRect(g, 5, 5, 10, 10);
    child->setX(42);
    int completions = 0;
    rt().to(child, {.x = 100.0}, 1000, Easing::Linear, [&](const Handle<DisplayObject>&) { ++completions; });
    g->removeSelf();
    EXPECT_FALSE(g.alive());
    EXPECT_FALSE(child.alive());
    // Calls on dead handles do nothing; reads give the defaults.
    child->setX(7);
    EXPECT_EQ(child->x(), 0.0);
    EXPECT_EQ(child->alpha(), 1.0);
    EXPECT_FALSE(g->insert(display().newRect(nullptr, 0, 0, 1, 1)));
    child->removeSelf();
    EXPECT_EQ(rt().stage().numChildren(), 1u);
    harness->stepFrames(40);
    EXPECT_EQ(completions, 0);  // the tween of a destroyed object ends silently
    // A dead parent gives a dead object; the stage is never destroyed.
    EXPECT_FALSE(display().newRect(g, 0, 0, 1, 1).alive());
    rt().stageHandle()->removeSelf();
    EXPECT_TRUE(rt().stageHandle().alive());
}

TEST_F(CoreTest, HitAreaFollowsAnchorScaleMirrorAndRotation) {
    make();
    struct Case {
        const char* what;
        double anchorX, anchorY, xScale, yScale, rotation;
        double px, py;
        bool hit;
    };
    // A 40×10 rectangle at (100, 100).
    const Case cases[] = {
        {"centre anchor, inside", 0.5, 0.5, 1, 1, 0, 119, 104, true},
        {"centre anchor, right of it", 0.5, 0.5, 1, 1, 0, 121, 100, false},
        {"top-left anchor, inside", 0, 0, 1, 1, 0, 139, 109, true},
        {"top-left anchor, left of it", 0, 0, 1, 1, 0, 99, 105, false},
        {"mirrored from top-left: extends left", 0, 0, -1, 1, 0, 62, 105, true},
        {"mirrored from top-left: not right", 0, 0, -1, 1, 0, 110, 105, false},
        {"doubled", 0.5, 0.5, 2, 2, 0, 139, 109, true},
        {"turned 90 degrees: vertical bar", 0.5, 0.5, 1, 1, 90, 100, 119, true},
        {"turned 90 degrees: not sideways", 0.5, 0.5, 1, 1, 90, 119, 100, false},
        {"turned 90 about top-left: hangs down, left of x", 0, 0, 1, 1, 90, 95, 130, true},
        {"turned 90 about top-left: not right of x", 0, 0, 1, 1, 90, 105, 130, false},
        {"zero scale never hits", 0.5, 0.5, 0, 1, 0, 100, 100, false},
    };
    for (const Case& c : cases) {
        auto r = display().newRect(nullptr, 100, 100, 40, 10);
        r->setAnchor(c.anchorX, c.anchorY);
        r->setScale(c.xScale, c.yScale);
        r->setRotation(c.rotation);
        EXPECT_EQ(r->hitTestContent(c.px, c.py), c.hit) << c.what;
        r->removeSelf();
    }
}

// A half-transparent red rectangle over black shows half red however it is turned or mirrored (a fading
// group with a turned or mirrored rectangle in it must not flash to full colour).
TEST_F(CoreTest, RectangleBlendsAtItsAlphaInEveryOrientation) {
    auto& h = make(480, 320);
    struct Case {
        const char* what;
        double rotation, xScale;
    };
    const Case cases[] = {{"upright", 0, 1}, {"turned", 30, 1}, {"quarter turn", 90, 1}, {"mirrored", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = display().newRect(nullptr, 240, 160, 40, 40);
        r->setFillColor(1, 0, 0);
        r->setAlpha(0.5);
        r->setRotation(c.rotation);
        r->setXScale(c.xScale);
        EXPECT_TRUE(coretest::near(h.pixelAtContent(240, 160), (Rgba{128, 0, 0, 255})))
            << coretest::str(h.pixelAtContent(240, 160));
        r->removeSelf();
    }
}

TEST_F(CoreTest, NestedTransformsComposeAndBoundsFollow) {
    make();
    auto g = display().newGroup();
    g->setPosition(200, 100);
    g->setRotation(90);
    g->setScale(2, 2);
    auto r = display().newRect(g, 10, 0, 4, 2);  // centre 10 units along the group's x axis
    const Bounds b = r->contentBounds();
    // Turned clockwise, the group's x axis points down: centre at (200, 120), 4 units wide, 8 high.
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 200, 1e-9);
    EXPECT_NEAR((b.yMin + b.yMax) / 2, 120, 1e-9);
    EXPECT_NEAR(b.width(), 4, 1e-9);
    EXPECT_NEAR(b.height(), 8, 1e-9);
    EXPECT_EQ(r->width(), 4);          // the created size, never the shown one
    EXPECT_NEAR(g->width(), 4, 1e-9);  // a group measures its content in its own coordinates
    EXPECT_NEAR(g->height(), 2, 1e-9);
    const Bounds gb = g->contentBounds();
    EXPECT_NEAR(gb.height(), 8, 1e-9);
    g->setAlpha(0.5);
    r->setAlpha(0.5);
    EXPECT_DOUBLE_EQ(r->effectiveAlpha(), 0.25);
    r->setAlpha(7);
    EXPECT_EQ(r->alpha(), 1.0);  // clamped
    g->setVisible(false);
    EXPECT_FALSE(r->effectivelyVisible());
}

TEST(LetterBox, GeometryOriginScaleAndSuffix) {
    struct Case {
        int w, h;
        double s, originX, originY;
        const char* suffix;
    };
    const Case cases[] = {
        {480, 320, 1.0, 0, 0, ""},
        {960, 640, 2.0, 0, 0, "@2x"},
        {1136, 640, 2.0, -44.0, 0, "@2x"},             // 16:9 at 2 px/unit
        {1920, 1080, 3.375, -44.444444444, 0, "@4x"},  // 16:9
        {1024, 768, 2.133333333, 0, -20, "@2x"},       // 4:3 at 2.133
        {2048, 1536, 4.266666667, 0, -20, "@4x"},      // 4:3 at 4.267
        {720, 480, 1.5, 0, 0, "@2x"},                  // exactly 1.5
        {1440, 960, 3.0, 0, 0, "@4x"},                 // exactly 3
        {719, 479, 479.0 / 320, NAN, NAN, ""},         // just under 1.5
        {1439, 959, 959.0 / 320, NAN, NAN, "@2x"},     // just under 3
    };
    for (const Case& c : cases) {
        const DisplayMetrics m = computeMetrics(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(m.pixelsPerUnit, c.s, 1e-6);
        if (!std::isnan(c.originX)) {
            EXPECT_NEAR(m.originX, c.originX, 1e-6);
            EXPECT_NEAR(m.originY, c.originY, 1e-6);
        }
        EXPECT_NEAR(m.contentScale, 1.0 / m.pixelsPerUnit, 1e-12);
        EXPECT_EQ(m.imageSuffix(), c.suffix);
        EXPECT_NEAR(m.visibleWidth() * m.pixelsPerUnit, c.w, 1e-6);
        EXPECT_NEAR(m.visibleHeight() * m.pixelsPerUnit, c.h, 1e-6);
    }
    // A resize re-fits the same visible area uniformly, centred.
    const DisplayMetrics m = computeMetrics(960, 640);
    const ScreenMapping wide = fitVisibleArea(m, 1920, 640);
    EXPECT_DOUBLE_EQ(wide.scale, 2.0);
    EXPECT_DOUBLE_EQ(wide.offsetX, 480.0);
    double cx, cy;
    wide.pixelsToContent(480 + 2 * 240, 320, cx, cy);
    EXPECT_DOUBLE_EQ(cx, 240.0);
    EXPECT_DOUBLE_EQ(cy, 160.0);
}

TEST_F(CoreTest, ImageFilesFollowTheScaleWithFallback) {
    solid("both.png", 4, 4, coretest::kRed);
    solid("both@2x.png", 8, 8, coretest::kRed);
    solid("both@4x.png", 16, 16, coretest::kRed);
    solid("no4x.png", 4, 4, coretest::kRed);
    solid("no4x@2x.png", 8, 8, coretest::kRed);
    solid("plain.png", 4, 4, coretest::kRed);
    solid("piece@2x.png", 8, 8, coretest::kRed);
    struct Case {
        int w, h;
        const char* name;
        const char* resolved;
    };
    const Case cases[] = {
        {480, 320, "both.png", "both.png"},
        {720, 480, "both.png", "both@2x.png"},
        {1440, 960, "both.png", "both@4x.png"},
        {1440, 960, "no4x.png", "no4x@2x.png"},  // @4x missing: the next lower one
        {1440, 960, "plain.png", "plain.png"},
        {480, 320, "piece@2x.png", "piece@2x.png"},   // explicit suffix loads as named
        {1440, 960, "piece@2x.png", "piece@2x.png"},  // never suffixed again
        {1440, 960, "missing.png", ""},
    };
    for (const Case& c : cases) {
        make(c.w, c.h);
        EXPECT_EQ(display().textures().resolve(c.name), c.resolved) << c.name << " at " << c.w;
        // The lookup for optional images answers the same without loading or counting a failure.
        EXPECT_EQ(display().hasImage(c.name), *c.resolved != '\0') << c.name << " at " << c.w;
        EXPECT_EQ(display().textures().failedLoads(), 0u);
        EXPECT_EQ(display().textures().size(), 0u);
    }
    make(480, 320);
    EXPECT_FALSE(display().hasImage("no4x@4x.png"));
    EXPECT_FALSE(display().newImage(nullptr, "missing.png").alive());
    EXPECT_EQ(display().textures().failedLoads(), 1u);  // a real load still counts
    // An image keeps its asked content size whatever the file; without a size it measures the file
    // divided by its suffix factor.
    make(1440, 960);
    auto img = display().newImage(nullptr, "no4x.png", 30, 20);
    ASSERT_TRUE(img.alive());
    EXPECT_EQ(img->width(), 30);
    EXPECT_EQ(img->texture()->pixelWidth(), 8);
    auto natural = display().newImage(nullptr, "both.png");
    EXPECT_EQ(natural->width(), 4);
    // Textures are shared by resolved path; a missing file gives a dead handle and a log line.
    auto again = display().newImage(nullptr, "no4x.png", 10, 10);
    EXPECT_EQ(again->texture(), img->texture());
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
    EXPECT_FALSE(display().newImage(nullptr, "missing.png", 10, 10).alive());
    EXPECT_FALSE(lines.empty());
    // Unused textures are purged; used ones stay.
    natural->removeSelf();
    EXPECT_EQ(display().purgeUnused(), 1u);
    EXPECT_EQ(display().textures().size(), 1u);
}

}  // namespace

namespace {

using namespace eng;
using coretest::CoreTest;

TEST_F(CoreTest, ResizeRefitsTheVisibleAreaAndTouchesFollow) {
    auto& h = make(960, 640);
    auto red = display().newRect(nullptr, 240, 160, 700, 500);  // reaches well into every margin
    red->setFillColor(1, 0, 0);
    std::vector<std::pair<double, double>> at;
    h.rt().addTouchListener(red, [&](const TouchEvent& e) {
        at.emplace_back(e.x, e.y);
        return true;
    });
    // The window becomes 480×640: the 480×320 visible area fits at 1 px/unit, centred, black above and
    // below; metrics stay those of the start.
    RawInput resize;
    resize.kind = RawInput::Kind::Resized;
    resize.w = 480;
    resize.h = 640;
    h.rt().queueRaw(resize);
    h.touchPixels(TouchPhase::Began, 240, 320);
    h.stepFrames(1);
    EXPECT_DOUBLE_EQ(display().screenMapping().scale, 1.0);
    EXPECT_DOUBLE_EQ(display().contentScale(), 0.5);
    EXPECT_TRUE(coretest::near(h.pixel(240, 300), coretest::kRed));
    EXPECT_TRUE(coretest::near(h.pixel(240, 100), coretest::kBlack));  // beyond the visible area
    EXPECT_TRUE(coretest::near(h.pixel(240, 500), coretest::kBlack));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_DOUBLE_EQ(at[0].first, 240.0);
    EXPECT_DOUBLE_EQ(at[0].second, 160.0);
}

}  // namespace
