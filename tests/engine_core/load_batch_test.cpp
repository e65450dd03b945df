// Load batches: the pictures and masks of a build gathered, decoded on worker threads and made when the
// batch ends. What they draw and where they take touches is exactly what the same loads give one by one.
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/util/log.hpp"
#include "tests/engine_core/core_fixture.hpp"

namespace {

using namespace eng;
using coretest::CoreTest;

// A picture with translucent parts, an opaque JPEG, a sheet of two frames, and two masks: a soft disc
// (grey + alpha) and a ring without alpha (its grey is the coverage).
class LoadBatchTest : public CoreTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::writePng(assets.file("pic.png"), 40, 30, [](int x, int y) {
            return Rgba{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 90,
                        static_cast<std::uint8_t>(x < 5 ? 0 : 255 - 3 * y)};
        }));
        SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(photo, nullptr);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                auto* p = static_cast<std::uint8_t*>(photo->pixels) + y * photo->pitch + x * 3;
                p[0] = static_cast<std::uint8_t>(200 - 5 * x);
                p[1] = static_cast<std::uint8_t>(40 + 9 * y);
                p[2] = static_cast<std::uint8_t>((x * y) % 256);
            }
        ASSERT_EQ(IMG_SaveJPG(photo, assets.file("photo.jpg").c_str(), 95), 0);
        SDL_FreeSurface(photo);
        ASSERT_TRUE(test::writePng(assets.file("sheet@2x.png"), 80, 40, [](int x, int y) {
            return x < 40 ? Rgba{static_cast<std::uint8_t>(5 * x), 200, static_cast<std::uint8_t>(5 * y), 255}
                          : Rgba{30, static_cast<std::uint8_t>(3 * x), 220, 255};
        }));
        ASSERT_TRUE(test::writePng(assets.file("disc@2x.png"), 30, 30, [](int x, int y) {
            const int d2 = (x - 15) * (x - 15) + (y - 15) * (y - 15);
            const auto c = static_cast<std::uint8_t>(d2 < 100 ? 255 : d2 < 196 ? 130 : 0);
            return Rgba{c, c, c, c};
        }));
        ASSERT_TRUE(test::writeGreyPng(assets.file("ring.png"), 20, 20, [](int x, int y) -> std::uint8_t {
            const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
            return d2 > 16 && d2 < 81 ? 255 : 0;
        }));
    }

    struct Scene {
        Handle<Image> picture, photo, piece1, piece2, ringed;
    };
    Scene build() {
        Scene s;
        Display& d = display();
        s.picture = d.newImage(nullptr, "pic.png", 40, 30);
        s.picture->setPosition(60, 60);
        s.photo = d.newImage(nullptr, "photo.jpg", 60, 40);
        s.photo->setPosition(160, 60);
        SheetRecord record;
        record.frames = {{0, 0, 40, 40}, {40, 0, 40, 40}};
        SheetPtr sheet = d.newImageSheet("sheet@2x.png", record);
        s.piece1 = d.newImage(nullptr, sheet, 1);
        s.piece1->setPosition(60, 160);
        EXPECT_TRUE(d.setMask(s.piece1, "disc@2x.png", 3, -2));
        s.piece2 = d.newImage(nullptr, sheet, 2);
        s.piece2->setPosition(160, 160);
        s.piece2->setScale(0.7, 0.7);
        s.piece2->setRotation(30);
        EXPECT_TRUE(d.setMask(s.piece2, "disc@2x.png", -4, 5));
        s.ringed = d.newImage(nullptr, "pic.png", 20, 20);
        s.ringed->setPosition(250, 100);
        EXPECT_TRUE(d.setMask(s.ringed, "ring.png", 1, 0));
        return s;
    }

    // Every pixel drawn, and whether a touch at each content point would find a masked image.
    std::vector<Rgba> picture() {
        harness->render();
        std::vector<Rgba> px;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) px.push_back(harness->backend().pixel(x, y));
        return px;
    }
    std::vector<bool> hits(const Scene& s) {
        std::vector<bool> out;
        for (double y = 130; y < 200; y += 0.7)
            for (double x = 30; x < 280; x += 0.7)
                for (const auto& img : {s.piece1, s.piece2, s.ringed})
                    out.push_back(img->hitTestContent(x, y));
        return out;
    }
};

TEST_F(LoadBatchTest, BatchDrawsAndTouchesAsLoadsOneByOne) {
    make(480, 320);
    const Scene one = build();
    const std::vector<Rgba> expected = picture();
    const std::vector<bool> expectedHits = hits(one);

    make(480, 320);
    Scene s;
    {
        LoadBatch batch(display());
        s = build();
        // Within the batch: sizes and frames from the files' headers, no pixels, no mask yet.
        EXPECT_EQ(s.photo->texture()->pixelWidth(), 30);
        EXPECT_EQ(s.photo->texture()->pixelHeight(), 20);
        EXPECT_EQ(s.photo->width(), 60);
        EXPECT_EQ(s.piece2->width(), 40);
        EXPECT_EQ(s.photo->texture()->sdl(), nullptr);
        EXPECT_FALSE(s.piece1->isMasked());
    }
    for (const auto& img : {s.picture, s.photo}) EXPECT_NE(img->texture()->sdl(), nullptr);
    for (const auto& img : {s.piece1, s.piece2, s.ringed}) EXPECT_TRUE(img->isMasked());
    EXPECT_TRUE(s.photo->texture()->opaque());
    EXPECT_FALSE(s.picture->texture()->opaque());
    EXPECT_EQ(display().textures().failedLoads(), 0u);
    EXPECT_TRUE(picture() == expected);
    EXPECT_EQ(hits(s), expectedHits);
    // The batch's pixels serve masks for the rest of the iteration, as a load's do.
    EXPECT_GT(display().textures().heldPixelBytes(), 0u);
    harness->stepFrames(1);
    EXPECT_EQ(display().textures().heldPixelBytes(), 0u);
}

TEST_F(LoadBatchTest, MissingFilesFailAtOnceDamagedOnesWhenTheBatchEnds) {
    // Files whose headers read but whose data is damaged: a picture and a mask.
    std::ifstream in(assets.file("pic.png"), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* name : {"broken.png", "broken-mask.png"}) {
        std::ofstream out(assets.file(name), std::ios::binary);
        out << whole.substr(0, 33) << std::string(200, '\x5a');
    }
    make(480, 320);
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
    const TextureCache& cache = display().textures();
    Handle<Image> broken, masked;
    {
        LoadBatch batch(display());
        EXPECT_FALSE(display().newImage(nullptr, "absent.png", 10, 10).alive());
        EXPECT_EQ(cache.failedLoads(), 1u);
        broken = display().newImage(nullptr, "broken.png", 10, 10);
        ASSERT_TRUE(broken.alive());
        EXPECT_EQ(broken->texture()->pixelWidth(), 40);
        masked = display().newImage(nullptr, "pic.png", 40, 30);
        EXPECT_FALSE(display().setMask(masked, "absent-mask.png", 0, 0));
        EXPECT_EQ(cache.failedLoads(), 2u);
        EXPECT_TRUE(display().setMask(masked, "broken-mask.png", 0, 0));
        EXPECT_EQ(cache.failedLoads(), 2u);
        lines.clear();
    }
    EXPECT_EQ(cache.failedLoads(), 4u);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(broken->texture()->sdl(), nullptr);  // draws nothing
    EXPECT_FALSE(masked->isMasked());
    EXPECT_NE(masked->texture()->sdl(), nullptr);
    // Nothing of the damaged file stays cached: mended, it loads.
    std::filesystem::copy_file(assets.file("pic.png"), assets.file("broken.png"),
                               std::filesystem::copy_options::overwrite_existing);
    auto mended = display().newImage(nullptr, "broken.png", 10, 10);
    ASSERT_TRUE(mended.alive());
    EXPECT_NE(mended->texture()->sdl(), nullptr);
}

TEST_F(LoadBatchTest, InnerBatchesLeaveTheWorkToTheOutermost) {
    make(480, 320);
    Handle<Image> inner, outer;
    {
        LoadBatch outerBatch(display());
        {
            LoadBatch innerBatch(display());
            inner = display().newImage(nullptr, "pic.png", 40, 30);
        }
        EXPECT_EQ(inner->texture()->sdl(), nullptr);
        outer = display().newImage(nullptr, "pic.png", 20, 15);  // the same file: one texture
        EXPECT_EQ(outer->texture(), inner->texture());
    }
    EXPECT_NE(inner->texture()->sdl(), nullptr);
    EXPECT_EQ(display().textures().size(), 1u);
}

}  // namespace
