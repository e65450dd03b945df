// Images, sheets, sprites and masks as the headless backend draws them and as touches find them.
#include <filesystem>
#include <functional>

#include "engine/core/display/image_file.hpp"
#include "tests/engine_core/core_fixture.hpp"

namespace {

using namespace eng;
using coretest::CoreTest;
using coretest::kBlack;
using coretest::kBlue;
using coretest::kGreen;
using coretest::kRed;
using coretest::near;
using coretest::str;

#define EXPECT_PIXEL(h, cx, cy, colour)                   \
    EXPECT_TRUE(near((h).pixelAtContent(cx, cy), colour)) \
        << "at " << (cx) << "," << (cy) << ": " << str((h).pixelAtContent(cx, cy))

TEST_F(CoreTest, ImageDrawsAtItsContentSizeWithMirrorAndColour) {
    // Left half red, right half blue; the @2x file is used at 2 px/unit.
    ASSERT_TRUE(test::writePng(assets.file("halves@2x.png"), 40, 40,
                               [](int x, int) { return x < 20 ? kRed : kBlue; }));
    auto& h = make(960, 640);
    auto img = display().newImage(nullptr, "halves.png", 20, 20);
    ASSERT_TRUE(img.alive());
    img->setPosition(100, 100);
    EXPECT_PIXEL(h, 95, 100, kRed);
    EXPECT_PIXEL(h, 105, 100, kBlue);
    EXPECT_PIXEL(h, 111, 100, kBlack);  // outside
    img->setXScale(-1);
    EXPECT_PIXEL(h, 95, 100, kBlue);
    EXPECT_PIXEL(h, 105, 100, kRed);
    img->setXScale(1);
    img->setRotation(180);
    EXPECT_PIXEL(h, 95, 100, kBlue);
    img->setRotation(0);
    img->setFillColor(1, 0, 1);  // multiplier: red stays, blue stays
    img->setAlpha(0.5);
    EXPECT_PIXEL(h, 95, 100, (Rgba{128, 0, 0, 255}));
    img->setFillColor(0, 1, 1);
    EXPECT_PIXEL(h, 105, 100, (Rgba{0, 0, 128, 255}));
    EXPECT_PIXEL(h, 95, 100, kBlack);
    // A parent's alpha and visibility apply.
    auto g = display().newGroup();
    g->insert(img);
    img->setFillColor(1, 1, 1);
    img->setAlpha(1);
    g->setVisible(false);
    EXPECT_PIXEL(h, 95, 100, kBlack);
}

// One file asked for by its "@2x" name (sizes in file pixels) and by its plain name on a 2x display
// (two pixels a unit): each request measures by its own name, whichever loaded the file first.
TEST_F(CoreTest, FileAskedForByBothNamesMeasuresByEachName) {
    ASSERT_TRUE(
        test::writePng(assets.file("pic@2x.png"), 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; }));
    for (bool suffixedFirst : {true, false}) {
        SCOPED_TRACE(suffixedFirst ? "suffixed name first" : "plain name first");
        auto& h = make(960, 640);
        Handle<Image> suffixed, plain;
        if (suffixedFirst) suffixed = display().newImage(nullptr, "pic@2x.png");
        plain = display().newImage(nullptr, "pic.png");
        if (!suffixedFirst) suffixed = display().newImage(nullptr, "pic@2x.png");
        ASSERT_TRUE(suffixed.alive() && plain.alive());
        EXPECT_EQ(suffixed->texture(), plain->texture());  // still one texture
        EXPECT_EQ(suffixed->width(), 40);
        EXPECT_EQ(suffixed->height(), 20);
        EXPECT_EQ(plain->width(), 20);
        EXPECT_EQ(plain->height(), 10);
        suffixed->setPosition(100, 100);  // 80..120 × 90..110
        plain->setPosition(300, 100);     // 290..310 × 95..105
        EXPECT_PIXEL(h, 85, 100, kRed);
        EXPECT_PIXEL(h, 115, 100, kBlue);
        EXPECT_PIXEL(h, 295, 100, kRed);
        EXPECT_PIXEL(h, 305, 100, kBlue);
        EXPECT_PIXEL(h, 315, 100, kBlack);
        EXPECT_TRUE(suffixed->hitTestContent(118, 108));
        EXPECT_TRUE(plain->hitTestContent(309, 104));
        EXPECT_FALSE(plain->hitTestContent(312, 100));

        // Sheets without a content size take it from the file by their own name's factor: the right
        // half is (20, 0, 20, 20) in the suffixed sheet's units and (10, 0, 10, 10) in the plain one's.
        SheetRecord bySuffixed, byPlain;
        bySuffixed.frames = {{20, 0, 20, 20}};
        byPlain.frames = {{10, 0, 10, 10}};
        SheetPtr first = display().newImageSheet(suffixedFirst ? "pic@2x.png" : "pic.png",
                                                 suffixedFirst ? bySuffixed : byPlain);
        SheetPtr second = display().newImageSheet(suffixedFirst ? "pic.png" : "pic@2x.png",
                                                  suffixedFirst ? byPlain : bySuffixed);
        ASSERT_TRUE(first && second);
        const SheetPtr& suffixedSheet = suffixedFirst ? first : second;
        const SheetPtr& plainSheet = suffixedFirst ? second : first;
        EXPECT_DOUBLE_EQ(suffixedSheet->ratioX(), 1.0);
        EXPECT_DOUBLE_EQ(plainSheet->ratioX(), 2.0);
        auto a = display().newImage(nullptr, suffixedSheet, 1);
        auto b = display().newImage(nullptr, plainSheet, 1);
        a->setPosition(100, 200);
        b->setPosition(300, 200);
        EXPECT_EQ(a->width(), 20);
        EXPECT_EQ(b->width(), 10);
        EXPECT_PIXEL(h, 92, 200, kBlue);
        EXPECT_PIXEL(h, 296, 200, kBlue);
        EXPECT_PIXEL(h, 308, 200, kBlack);
    }
}

// A 64×32 sheet: top half green, bottom half red; frames in sheet units.
class SheetTest : public CoreTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::writePng(assets.file("sheet.png"), 64, 32,
                                   [](int, int y) { return y < 16 ? kGreen : kRed; }));
    }
};

TEST_F(SheetTest, FrameReachingPastTheImageKeepsItsSizeAndDrawsItsPart) {
    auto& h = make(480, 320);
    SheetRecord rec;
    rec.frames = {{0, 16, 32, 32}};  // 16 units below the 32-unit sheet
    rec.sheetContentWidth = 64;
    rec.sheetContentHeight = 32;
    auto sheet = display().newImageSheet("sheet.png", rec);
    ASSERT_TRUE(sheet);
    auto img = display().newImage(nullptr, sheet, 1);
    ASSERT_TRUE(img.alive());
    EXPECT_EQ(img->width(), 32);
    EXPECT_EQ(img->height(), 32);
    img->setPosition(100, 100);         // box 84..116 × 84..116
    EXPECT_PIXEL(h, 100, 90, kRed);     // upper half: the sheet's red rows
    EXPECT_PIXEL(h, 100, 110, kBlack);  // lower half: beyond the image, transparent
    // The anchor is a fraction of the full frame, and the whole box takes touches.
    EXPECT_TRUE(img->hitTestContent(100, 114));
    img->setAnchor(0, 0);
    img->setPosition(0, 0);
    EXPECT_PIXEL(h, 16, 8, kRed);
    EXPECT_PIXEL(h, 16, 24, kBlack);
    EXPECT_FALSE(display().newImage(nullptr, sheet, 2).alive());  // no such frame
}

TEST_F(SheetTest, LargerFileStandsInByTheRatioOfPixelsToSheetUnits) {
    auto& h = make(480, 320);
    SheetRecord rec;
    rec.frames = {{0, 0, 16, 8}, {0, 8, 16, 8}};
    rec.sheetContentWidth = 32;  // the record is for a 32×16 sheet; the file has twice the pixels
    rec.sheetContentHeight = 16;
    auto sheet = display().newImageSheet("sheet.png", rec);
    ASSERT_TRUE(sheet);
    EXPECT_DOUBLE_EQ(sheet->ratioX(), 2.0);
    auto top = display().newImage(nullptr, sheet, 1);
    auto bottom = display().newImage(nullptr, sheet, 2);
    EXPECT_EQ(top->width(), 16);
    top->setPosition(100, 100);
    bottom->setPosition(200, 100);
    EXPECT_PIXEL(h, 100, 100, kGreen);
    EXPECT_PIXEL(h, 200, 100, kRed);
    EXPECT_DOUBLE_EQ(bottom->sourceRect().y, 16.0);
}

TEST_F(SheetTest, TrimmedFramesLineUpWithUntrimmedOnes) {
    auto& h = make(480, 320);
    SheetRecord rec;
    rec.frames = {{0, 0, 20, 16}, {}};
    // Frame 2: a 10×8 red piece of a 20×16 picture, trimmed from (5, 4) inside it.
    rec.frames[1] = {0, 20, 10, 8, true, 5, 4, 20, 16};
    rec.sheetContentWidth = 64;
    rec.sheetContentHeight = 32;
    auto sheet = display().newImageSheet("sheet.png", rec);
    auto full = display().newImage(nullptr, sheet, 1);
    auto trimmed = display().newImage(nullptr, sheet, 2);
    full->setPosition(100, 100);
    trimmed->setPosition(200, 100);
    EXPECT_EQ(trimmed->width(), 20);
    EXPECT_EQ(trimmed->height(), 16);
    const Bounds a = full->contentBounds(), b = trimmed->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin - a.xMin, 100.0);
    EXPECT_DOUBLE_EQ(b.yMin, a.yMin);
    // The trimmed part lies in the middle of its box: 195..205 × 96..104.
    EXPECT_PIXEL(h, 200, 100, kRed);
    EXPECT_PIXEL(h, 196, 97, kRed);
    EXPECT_PIXEL(h, 193, 100, kBlack);
    EXPECT_PIXEL(h, 200, 94, kBlack);
}

TEST_F(SheetTest, SpriteFramesFollowTheClock) {
    make(480, 320);
    SheetRecord rec;
    for (int i = 0; i < 8; ++i) rec.frames.push_back({i * 8.0, 0, 8, 8});
    rec.sheetContentWidth = 64;
    rec.sheetContentHeight = 32;
    auto sheet = display().newImageSheet("sheet.png", rec);
    auto walk = display().newSprite(
        nullptr, sheet, {{"walk", {1, 2, 3, 4, 5, 6, 7, 8}, 1500, 0}, {"once", {5, 6, 7, 8}, 700, 1}});
    ASSERT_TRUE(walk.alive());
    EXPECT_EQ(walk->frameNumber(), 1);
    harness->stepFrames(10);
    EXPECT_EQ(walk->frameNumber(), 1);  // shows the first frame until played
    walk->play();
    const std::int64_t start = rt().frame();
    for (int i = 1; i <= 90; ++i) {
        harness->stepFrames(1);
        const double t = (rt().frame() - start) * 1000.0 / 30.0;
        const int expected = static_cast<int>(t / 187.5) % 8 + 1;  // a step every 187.5 ms
        ASSERT_EQ(walk->frameNumber(), expected) << "after " << i << " frames";
    }
    walk->setVisible(false);  // hidden sprites keep time
    harness->stepFrames(3);
    EXPECT_EQ(walk->frameNumber(), static_cast<int>((93 * 1000.0 / 30.0) / 187.5) % 8 + 1);
    ASSERT_TRUE(walk->setSequence("once"));
    EXPECT_EQ(walk->frameNumber(), 5);
    walk->play();
    harness->stepFrames(6);  // 200 ms of 700: second of four
    EXPECT_EQ(walk->frameNumber(), 6);
    harness->stepFrames(30);  // one pass only: stops on the last frame
    EXPECT_EQ(walk->frameNumber(), 8);
    EXPECT_FALSE(walk->isPlaying());
}

// Masks: a 40×40 red picture with a 20×20 mask whose left half shows.
class MaskTest : public CoreTest {
  protected:
    void SetUp() override {
        solid("pic.png", 40, 40, kRed);
        ASSERT_TRUE(test::writePng(assets.file("mask-alpha.png"), 20, 20, [](int x, int) {
            return x < 10 ? Rgba{255, 255, 255, 255} : Rgba{255, 255, 255, 0};
        }));
        ASSERT_TRUE(test::writeGreyPng(assets.file("mask-grey.png"), 20, 20,
                                       [](int x, int) -> std::uint8_t { return x < 10 ? 255 : 0; }));
    }
};

TEST_F(MaskTest, MaskedImageShowsAndTakesTouchesOnlyWhereTheMaskCovers) {
    for (const char* maskFile : {"mask-alpha.png", "mask-grey.png"}) {
        SCOPED_TRACE(maskFile);
        auto& h = make(480, 320);
        auto img = display().newImage(nullptr, "pic.png", 40, 40);
        img->setAnchor(0, 0);
        img->setPosition(100, 100);
        // The mask's centre sits at the box centre (20, 20) plus (−10, 0): it covers 0..20 × 10..30, of
        // which 0..10 shows.
        ASSERT_TRUE(display().setMask(img, maskFile, -10, 0));
        // The composed texture holds only the part that shows.
        EXPECT_EQ(img->texture()->pixelWidth(), 10);
        EXPECT_EQ(img->texture()->pixelHeight(), 20);
        struct Point {
            double x, y;
            bool shows;
        };
        const Point points[] = {{105, 120, true},  {102, 111, true},  {115, 120, false},
                                {105, 105, false}, {130, 120, false}, {105, 135, false}};
        for (const Point& p : points) {
            EXPECT_EQ(img->hitTestContent(p.x, p.y), p.shows) << p.x << "," << p.y;
            EXPECT_TRUE(near(h.pixelAtContent(p.x, p.y), p.shows ? kRed : kBlack)) << p.x << "," << p.y;
        }
        // The mask turns with the object: rotated half a turn about the centre anchor, the shown strip
        // lies on the right.
        img->setAnchor(0.5, 0.5);
        img->setPosition(120, 120);
        img->setRotation(180);
        EXPECT_TRUE(img->hitTestContent(135, 120));
        EXPECT_FALSE(img->hitTestContent(105, 120));
        EXPECT_TRUE(near(h.pixelAtContent(135, 120), kRed));
        EXPECT_TRUE(near(h.pixelAtContent(105, 120), kBlack));
    }
}

TEST_F(MaskTest, MaskOnASheetFrameUsesSheetUnitsAtEachTier) {
    // A piece frame of a 2x and a 4x sheet (ratio 1): the mask offset is the 1x offset × the tier factor.
    for (int factor : {2, 4}) {
        SCOPED_TRACE(factor);
        const int n = 20 * factor;
        const std::string sheetName = "pieces@" + std::to_string(factor) + "x.png";
        const std::string maskName = "mask@" + std::to_string(factor) + "x.png";
        solid(sheetName, 2 * n, n, kBlue);
        ASSERT_TRUE(test::writePng(assets.file(maskName), n / 2, n / 2, [](int, int) {
            return Rgba{255, 255, 255, 255};
        }));
        auto& h = make(480, 320);
        SheetRecord rec;
        rec.frames = {{static_cast<double>(n), 0, static_cast<double>(n), static_cast<double>(n)}};
        auto sheet = display().newImageSheet(sheetName, rec);
        ASSERT_TRUE(sheet);
        auto piece = display().newImage(nullptr, sheet, 1);
        piece->setScale(1.0 / factor, 1.0 / factor);  // shown at board size: 20 units
        piece->setPosition(100, 100);
        // Board offset (5, −5) at 1x: the shown square is the upper-right quarter of the piece.
        ASSERT_TRUE(display().setMask(piece, maskName, 5.0 * factor, -5.0 * factor));
        EXPECT_TRUE(piece->hitTestContent(105, 95));
        EXPECT_FALSE(piece->hitTestContent(95, 105));
        EXPECT_FALSE(piece->hitTestContent(95, 95));
        EXPECT_TRUE(near(h.pixelAtContent(105, 95), kBlue));
        EXPECT_TRUE(near(h.pixelAtContent(95, 105), kBlack));
    }
}

// A sheet of two 20×20 frames, green then blue, and a 10×10 mask that covers fully: masking again
// or changing the frame keeps drawing and touching on the current frame under the current mask.
TEST_F(MaskTest, SecondMaskAndFrameChangeFollowTheCurrentFrameAndMask) {
    ASSERT_TRUE(test::writePng(assets.file("two@2x.png"), 40, 20,
                               [](int x, int) { return x < 20 ? kGreen : kBlue; }));
    solid("square@2x.png", 10, 10, Rgba{255, 255, 255, 255});
    auto& h = make(480, 320);
    SheetRecord rec;
    rec.frames = {{0, 0, 20, 20}, {20, 0, 20, 20}};
    auto sheet = display().newImageSheet("two@2x.png", rec);
    ASSERT_TRUE(sheet);
    auto sprite = display().newSprite(nullptr, sheet, {{"blue", {2}, 1000, 0}, {"green", {1}, 1000, 0}});
    ASSERT_TRUE(sprite.alive());
    sprite->setPosition(100, 100);  // box 90..110 × 90..110
    struct Quarter {
        double x, y;
    };
    const Quarter upperLeft{95, 95}, lowerRight{105, 105}, upperRight{105, 95};
    auto expectShown = [&](const Quarter& at, bool shown, const Rgba& colour) {
        EXPECT_EQ(sprite->hitTestContent(at.x, at.y), shown) << at.x << "," << at.y;
        EXPECT_PIXEL(h, at.x, at.y, shown ? colour : kBlack);
    };

    ASSERT_TRUE(display().setMask(sprite, "square@2x.png", -5, -5));
    expectShown(upperLeft, true, kBlue);
    expectShown(lowerRight, false, kBlue);
    // A second mask replaces the first, on the same frame.
    ASSERT_TRUE(display().setMask(sprite, "square@2x.png", 5, 5));
    expectShown(lowerRight, true, kBlue);
    expectShown(upperLeft, false, kBlue);
    expectShown(upperRight, false, kBlue);
    // The frame changes under the mask: the new frame's pixels, still masked.
    ASSERT_TRUE(sprite->setSequence("green"));
    harness->stepFrames(2);
    EXPECT_EQ(sprite->frameNumber(), 1);
    expectShown(lowerRight, true, kGreen);
    expectShown(upperLeft, false, kGreen);
    // And back, after the frames in which the sheet was loaded are long gone.
    harness->stepFrames(5);
    ASSERT_TRUE(sprite->setSequence("blue"));
    expectShown(lowerRight, true, kBlue);
    expectShown(upperRight, false, kBlue);
    // A third mask after the frame changes.
    ASSERT_TRUE(display().setMask(sprite, "square@2x.png", 5, -5));
    expectShown(upperRight, true, kBlue);
    expectShown(lowerRight, false, kBlue);
}

// Textures keep no copy of their pixels: the decoded pixels serve masks only within the iteration of
// the load (shown by taking the file away after loading).
TEST_F(MaskTest, DecodedPixelsLastOnlyForTheIterationOfTheLoad) {
    make(480, 320);
    auto first = display().newImage(nullptr, "pic.png", 40, 40);
    auto second = display().newImage(nullptr, "pic.png", 40, 40);
    EXPECT_GE(display().textures().heldPixelBytes(), 40u * 40u * 4u);
    std::filesystem::remove(assets.file("pic.png"));
    EXPECT_TRUE(display().setMask(first, "mask-alpha.png", 0, 0));  // same iteration: no second read
    harness->stepFrames(1);
    EXPECT_EQ(display().textures().heldPixelBytes(), 0u);
    EXPECT_TRUE(first->isMasked());
    // Later the file would have to be read again; without it the image stays as it was.
    EXPECT_FALSE(display().setMask(second, "mask-alpha.png", 0, 0));
    EXPECT_FALSE(second->isMasked());
    second->setPosition(100, 100);
    EXPECT_PIXEL(*harness, 110, 100, kRed);
}

// Pictures decoded ahead on another thread (while a window opens) serve the loads of the next
// iteration without reading their files, by the same resolution rule; a missing one fails as usual.
TEST_F(CoreTest, PrefetchedPicturesServeTheLoadsOfOneIteration) {
    ASSERT_TRUE(
        test::writePng(assets.file("face@2x.png"), 8, 4, [](int x, int) { return x < 4 ? kRed : kBlue; }));
    solid("plain.png", 4, 4, kGreen);
    ImagePrefetch prefetch(assets.str(), "@2x", {"face.png", "plain.png", "absent.png"});
    auto& h = make(960, 640);
    display().textures().adopt(prefetch);
    // Painted over after the prefetch: what shows is what was decoded ahead.
    solid("face@2x.png", 8, 4, kGreen);
    solid("plain.png", 4, 4, kRed);
    auto face = display().newImage(nullptr, "face.png");
    auto plain = display().newImage(nullptr, "plain.png", 10, 10);
    ASSERT_TRUE(face.alive() && plain.alive());
    EXPECT_EQ(face->width(), 4);  // the @2x file, two pixels a unit
    face->setPosition(100, 100);
    plain->setPosition(200, 100);
    EXPECT_PIXEL(h, 99, 100, kRed);
    EXPECT_PIXEL(h, 101, 100, kBlue);
    EXPECT_PIXEL(h, 200, 100, kGreen);
    EXPECT_FALSE(display().newImage(nullptr, "absent.png").alive());
    EXPECT_EQ(display().textures().failedLoads(), 1u);
    harness->stepFrames(1);
    EXPECT_EQ(display().textures().heldPixelBytes(), 0u);
}

// The display hands the heap's free pages back to the system after an iteration that decoded pictures
// (their pixels and the decoding leave large free blocks), once however many it decoded, and never
// after an iteration that decoded none: the walk of the heap is no cost for every frame.
TEST_F(MaskTest, TheHeapGoesBackAfterPicturesAreDecodedOrPurged) {
    Handle<Image> kept;
    struct Case {
        const char* what;
        std::function<void(Display&)> before;  // in an iteration of its own, first
        std::function<void(Display&)> act;
        int handedBack;
    };
    const auto load = [&](Display& d) { kept = d.newImage(nullptr, "pic.png", 40, 40); };
    const Case cases[] = {
        {"nothing loaded", {}, [](Display&) {}, 0},
        {"a picture loaded", {}, load, 1},
        {"a picture and its mask loaded",
         {},
         [&](Display& d) {
             load(d);
             d.setMask(kept, "mask-alpha.png", 0, 0);
         },
         1},
        {"a scene's pictures and masks built in a load batch",
         {},
         [&](Display& d) {
             LoadBatch batch(d);
             load(d);
             d.setMask(kept, "mask-alpha.png", 0, 0);
             d.setMask(d.newImage(nullptr, "pic.png", 40, 40), "mask-grey.png", 0, 0);
         },
         1},
        {"a picture loaded before, loaded again", load, load, 0},
        {"a mask on a picture loaded before (its pixels decoded anew)", load,
         [&](Display& d) { d.setMask(kept, "mask-grey.png", 0, 0); }, 1},
        {"pictures decoded ahead on a thread of their own",
         {},
         [&](Display& d) {
             ImagePrefetch prefetch(assets.str(), "", {"pic.png"});
             d.textures().adopt(prefetch);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kept = {};
        make(480, 320);
        int asked = 0;
        display().setReturnFreeMemory([&] { ++asked; });
        if (c.before) {
            c.before(display());
            harness->stepFrames(1);
            asked = 0;
        }
        c.act(display());
        harness->stepFrames(1);
        EXPECT_EQ(asked, c.handedBack);
        harness->stepFrames(3);
        EXPECT_EQ(asked, c.handedBack) << "the plain iterations after";
    }
    // Textures freed by a purge leave free blocks too.
    make(480, 320);
    int asked = 0;
    display().setReturnFreeMemory([&] { ++asked; });
    display().purgeUnused();
    EXPECT_EQ(asked, 1);
}

TEST_F(MaskTest, MissingMaskLeavesTheImageUnmasked) {
    make(480, 320);
    auto img = display().newImage(nullptr, "pic.png", 40, 40);
    EXPECT_FALSE(display().setMask(img, "nope.png", 0, 0));
    EXPECT_FALSE(img->isMasked());
    EXPECT_FALSE(display().setMask(Handle<Image>(), "mask-alpha.png", 0, 0));
}

}  // namespace
