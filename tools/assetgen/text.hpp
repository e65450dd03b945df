#pragma once
// Text images drawn with pango-cairo (shaping, right to left, CJK): the logos, the English button
// words and the promotion slogans in every language.
#include <cairo.h>

#include <array>
#include <string_view>

namespace assetgen {

// The seventeen language codes with a per-language file (no "pt-PT": it is never selected).
inline constexpr std::array<std::string_view, 17> languageCodes = {
    "en", "es", "fr", "it", "ru", "ja", "ko", "zh-Hant", "zh-Hans",
    "de", "sv", "nb", "fi", "da", "pt", "ar", "nl"};

// Slogan of promotion creative 1 or 3 in a language; English for an unknown code.
std::string_view promoSlogan(int creative, std::string_view code);

// Font family that covers a language's script.
std::string_view fontFamilyFor(std::string_view code);

// Draws `text` centred in the box (x, y, w, h), as large as fits up to `maxSize` units, in the
// family, bold when asked; fill colour, then an outline of `outlineWidth` when it is above 0.
void drawFittedText(cairo_t* cr, std::string_view text, std::string_view family, std::string_view language,
                    bool bold, double x, double y, double w, double h, double maxSize, double r, double g,
                    double b, double outlineWidth, double lr, double lg, double lb,
                    cairo_pattern_t* fill = nullptr, double shadow = 0);

void paintLogo(cairo_t* cr);         // 494 x 92, "ponysprites/titletext.png"
void paintSeaLogo(cairo_t* cr);      // 439 x 92, "piratesprites/titletext.png"
void paintParentsWord(cairo_t* cr);  // 112 x 28, "parents-button-en.png"
void paintRateButton(cairo_t* cr);   // 355 x 58, "ratebutton.png"

// Where a promotion slogan stands in its 365 x 163 image, in the image's units. The title draws the
// image at 0.75 over the banner's plate, and the promotion picture over its right part; the slogan keeps
// to what stays in view: inside the plate's stitching, left of the picture and clear of the close button.
struct SloganBox {
    double x = 0, y = 0, w = 0, h = 0;
};
SloganBox sloganBox();

// How a slogan is drawn: its font size in the image's units and its number of lines.
struct SloganFit {
    double size = 0;
    int lines = 0;
};
SloganFit fitSlogan(int creative, std::string_view code);

// White on transparent (the game tints it), as large as fits in the slogan box.
void paintSlogan(cairo_t* cr, int creative, std::string_view code);  // 365 x 163

}  // namespace assetgen
