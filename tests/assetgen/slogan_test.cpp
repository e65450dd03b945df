// The promotion slogans, as the title shows them: the slogan image is drawn at 0.75 over the banner's
// plate and the promotion picture over its right part, the close button over its top-left corner. Every
// slogan of both creatives, in every language, keeps its letters where they stay in view, on two or three
// lines at a readable size.
#include <gtest/gtest.h>

#include <string>

#include "asset_dir.hpp"
#include "scenes/title_layout.hpp"
#include "tools/assetgen/raster.hpp"
#include "tools/assetgen/text.hpp"

namespace {

using namespace scenes::title;

// A rectangle in content units of the screen.
struct Rect {
    double left, top, right, bottom;
    bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

Rect drawn(double x, double y, double w, double h, double xScale, double yScale) {
    return {x - w * xScale / 2, y - h * yScale / 2, x + w * xScale / 2, y + h * yScale / 2};
}

constexpr int kVisibleAlpha = 16;       // a pixel this opaque shows
constexpr double kReadableSize = 13.5;  // content units; the hints are 12

TEST(PromotionSlogans, LieLeftOfThePictureInsideThePlateClearOfTheCloseButton) {
    REQUIRE_ASSETS();
    const Rect image =
        drawn(kPromoTextX, kPromoTextY, kPromoTextW, kPromoTextH, kPromoTextScale, kPromoTextScale);
    const Rect picture = drawn(kPromoPictureX, kPromoPictureY, kPromoPictureW, kPromoPictureH,
                               kPromoPictureScale, kPromoPictureScale);
    const Rect plate = drawn(kBannerPlateX, kBannerPlateY, kBannerPlateW, kBannerPlateH, kBannerPlateXScale,
                             kBannerPlateYScale);
    const Rect close = drawn(kBannerCloseX, kBannerCloseY, kBannerCloseW, kBannerCloseH, kBannerCloseScale,
                             kBannerCloseScale);
    for (int creative : {1, 3}) {
        for (std::string_view code : assetgen::languageCodes) {
            const std::string file = "ad" + std::to_string(creative) + "-" + std::string(code) + "@4x.png";
            SCOPED_TRACE(file);
            const assetgen::SloganFit fit = assetgen::fitSlogan(creative, code);
            EXPECT_GE(fit.lines, 2);
            EXPECT_LE(fit.lines, 3);
            EXPECT_GE(fit.size * kPromoTextScale, kReadableSize);

            const assetgen::Rgba pixels = assetgen::readImage(assettest::assetDir() / file);
            ASSERT_TRUE(pixels.ok());
            const double unitsPerPixel = kPromoTextW * kPromoTextScale / pixels.width;
            int shown = 0, underPicture = 0, offPlate = 0, underClose = 0;
            for (int y = 0; y < pixels.height; ++y) {
                for (int x = 0; x < pixels.width; ++x) {
                    if (pixels.at(x, y)[3] < kVisibleAlpha) continue;
                    // The pixel's centre on screen.
                    const double sx = image.left + (x + 0.5) * unitsPerPixel;
                    const double sy = image.top + (y + 0.5) * unitsPerPixel;
                    ++shown;
                    underPicture += picture.contains(sx, sy);
                    offPlate += !plate.contains(sx, sy);
                    underClose += close.contains(sx, sy);
                }
            }
            EXPECT_GT(shown, 0);
            EXPECT_EQ(underPicture, 0) << "text hidden under the picture";
            EXPECT_EQ(offPlate, 0) << "text off the plate";
            EXPECT_EQ(underClose, 0) << "text under the close button";
        }
    }
}

}  // namespace
