// Text display objects on the headless runtime: measured size, centre anchor, fill colour, the embossed
// look, and safety on dead handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine_text/runtime_fixture.hpp"
#include "tests/engine_text/text_samples.hpp"

namespace {

class TextObjectTest : public HeadlessTextTest {
  protected:
    // Rows and columns (window pixels) where a pixel differs from the background by more than `tolerance`.
    struct Ink {
        int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
        bool any() const { return bottom >= 0; }
    };
    Ink inkAround(eng::Rgba background, int tolerance = 40) const {
        Ink ink;
        SDL_Surface* s = headless->surface();
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const eng::Rgba p = headless->pixel(x, y);
                const int d = std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                              std::abs(p.b - background.b);
                if (d <= tolerance) continue;
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }
};

TEST_F(TextObjectTest, MeasuredSizeAnchoredAtTheCentre) {
    auto t = text->newText(nullptr, "Hold for 3 seconds", eng::systemFont, 12);
    ASSERT_TRUE(t);
    const eng::RenderedText m = text->shaper().measure("Hold for 3 seconds", eng::systemFont, 12, 2);
    EXPECT_DOUBLE_EQ(t->width(), m.width());
    EXPECT_DOUBLE_EQ(t->height(), m.height());
    EXPECT_EQ(t->pixelWidth(), m.widthPx);
    t->setPosition(187, 236);
    const eng::Bounds b = t->contentBounds();
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 187, 1e-9);
    EXPECT_NEAR((b.yMin + b.yMax) / 2, 236, 1e-9);
    // setText measures again, and the same text gives the same size again.
    const double w = t->width();
    t->setText("Hold to remove notices");
    EXPECT_GT(t->width(), w);
    t->setText("Hold for 3 seconds");
    EXPECT_DOUBLE_EQ(t->width(), w);
    // A scale shows larger but keeps the measured size.
    t->setScale(2, 2);
    EXPECT_DOUBLE_EQ(t->width(), w);
    EXPECT_NEAR(t->contentBounds().width(), 2 * w, 1e-9);
    t->setFontSize(24);
    EXPECT_NEAR(t->width(), 2 * w, 2.0);
}

TEST_F(TextObjectTest, DrawnWhereItStandsInItsFillColour) {
    auto t = text->newText(nullptr, "Größe Привет 漢字 مرحبا", eng::fontCoolvetica, 20);
    t->setPosition(240, 160);
    t->setFillColor(0, 1, 0);
    steps(1);
    const Ink ink = inkAround(eng::Rgba{0, 0, 0, 255});
    ASSERT_TRUE(ink.any());
    // Ink lies inside the measured box (2 pixels a unit), and fills most of its width.
    EXPECT_GE(ink.left, (240 - t->width() / 2) * 2 - 1);
    EXPECT_LE(ink.right, (240 + t->width() / 2) * 2 + 1);
    EXPECT_GE(ink.top, (160 - t->height() / 2) * 2 - 1);
    EXPECT_LE(ink.bottom, (160 + t->height() / 2) * 2 + 1);
    EXPECT_GT(ink.right - ink.left, t->width() * 2 * 0.9);
    // The fill colour multiplies the white text: green only.
    bool sawGreen = false;
    for (int x = ink.left; x <= ink.right; ++x) {
        for (int y = ink.top; y <= ink.bottom; ++y) {
            const eng::Rgba p = headless->pixel(x, y);
            EXPECT_EQ(p.r, 0);
            EXPECT_EQ(p.b, 0);
            sawGreen = sawGreen || p.g > 200;
        }
    }
    EXPECT_TRUE(sawGreen);
    // Half alpha and a quarter turn: the ink box turns with it.
    t->setAlpha(0.5);
    t->setRotation(90);
    steps(1);
    const Ink turned = inkAround(eng::Rgba{0, 0, 0, 255}, 20);
    EXPECT_GT(turned.bottom - turned.top, turned.right - turned.left);
    EXPECT_LE(headless->pixel((turned.left + turned.right) / 2, (turned.top + turned.bottom) / 2).g, 140);
}

TEST_F(TextObjectTest, EmbossedTextHasThePlainMetricsAndALightAndDarkCopy) {
    auto grey = runtime->display().newRect(nullptr, 240, 160, 480, 320);
    grey->setFillColor(0.5, 0.5, 0.5);
    auto plain = text->newText(nullptr, "Puzzle", eng::fontPrintBold, 24);
    plain->setPosition(240, 160);
    plain->setFillColor(0.5, 0.5, 0.5);  // invisible on the grey: only the copies show
    steps(1);
    const eng::Rgba bg = headless->pixel(2, 2);
    EXPECT_FALSE(inkAround(bg, 6).any());
    plain->removeSelf();
    auto raised = text->newEmbossedText(nullptr, "Puzzle", eng::fontPrintBold, 24);
    raised->setPosition(240, 160);
    raised->setFillColor(0.5, 0.5, 0.5);
    auto reference = text->newText(nullptr, "Puzzle", eng::fontPrintBold, 24);
    EXPECT_DOUBLE_EQ(raised->width(), reference->width());
    EXPECT_DOUBLE_EQ(raised->height(), reference->height());
    EXPECT_TRUE(raised->embossed());
    reference->removeSelf();
    steps(1);
    // Lighter pixels lie lower than darker ones: the light copy is 1 unit below, the dark 1 unit above.
    double lightRows = 0, lightCount = 0, darkRows = 0, darkCount = 0;
    SDL_Surface* s = headless->surface();
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const eng::Rgba p = headless->pixel(x, y);
            if (p.r > bg.r + 20) {
                lightRows += y;
                ++lightCount;
            } else if (p.r + 20 < bg.r) {
                darkRows += y;
                ++darkCount;
            }
        }
    }
    ASSERT_GT(lightCount, 0);
    ASSERT_GT(darkCount, 0);
    EXPECT_GT(lightRows / lightCount, darkRows / darkCount + 1.0);
}

TEST_F(TextObjectTest, EverySampleInEveryFontAsObjects) {
    for (const auto& sample : textsamples::samples) {
        text->setLanguage(std::string(sample.language));
        for (std::string_view font :
             {eng::fontCoolvetica, eng::fontPrintBold, eng::systemFont, eng::fontHelvetica}) {
            SCOPED_TRACE(std::string(font) + ": " + std::string(sample.text));
            auto t = text->newText(nullptr, sample.text, font, 14);
            EXPECT_EQ(t->missingGlyphs(), 0);
            EXPECT_GT(t->width(), 0);
            EXPECT_NE(t->texture(), nullptr);
            t->removeSelf();
        }
    }
}

TEST_F(TextObjectTest, DeadHandlesAndParentsAreSafe) {
    auto group = runtime->display().newGroup();
    auto t = text->newText(group, "Save", eng::fontPrintBold, 12);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->parent(), group);
    group->removeSelf();
    EXPECT_FALSE(t);
    t->setText("Pieces");  // nothing happens
    t->setFontSize(30);
    EXPECT_EQ(t->width(), 0);
    EXPECT_EQ(t->text(), "");
    auto orphan = text->newText(group, "Save", eng::fontPrintBold, 12);
    EXPECT_FALSE(orphan);
    steps(1);
    // An empty text measures a line's height, draws nothing and can be filled later.
    auto empty = text->newText(nullptr, "", eng::systemFont, 12);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_GT(empty->height(), 0);
    EXPECT_EQ(empty->texture(), nullptr);
    empty->setText("12");
    EXPECT_GT(empty->width(), 0);
    steps(1);
}

}  // namespace
