/*
 * Sets text with Pango and paints it as Cairo paths: the logos, the button labels and the
 * translated banner slogans. Both ways of fitting build a layout with newLayout, then repeat
 * setFont and extents at falling sizes until the text fits. drawFittedText judges the logical box
 * and may wrap lines, while layOutSlogan judges the ink and keeps the slogan's own line breaks.
 * fitSlogan and paintSlogan both go through layOutSlogan, so the reported fit is the one painted.
 * Whoever receives a layout must release it with g_object_unref.
 */
#include "tools/assetgen/text.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "scenes/title_layout.hpp"
#include "tools/assetgen/paint_util.hpp"
#include "tools/assetgen/ui.hpp"

namespace assetgen {

namespace {

// Both views point at string literals, so a text returned by promoSlogan stays valid for the whole
// run.
struct Slogan {
    std::string_view code;
    std::string_view text;
};

// Creative 1: the colouring book. Each slogan has its own line breaks: two or three short lines fit
// the part of the banner that stays in view at a readable size.
constexpr std::array<Slogan, 17> slogans1 = {{
    {"en", "More pony fun!\nTry our\ncolouring book"},
    {"es", "¡Más diversión!\nPrueba nuestro\nlibro de colorear"},
    {"fr", "Plus de poneys !\nEssaie notre\nlivre de coloriage"},
    {"it", "Ancora più pony!\nProva il nostro\nalbum da colorare"},
    {"ru", "Ещё больше пони!\nПопробуй нашу\nраскраску"},
    {"ja", "ポニーと\nもっとあそぼう！\nぬりえもどうぞ"},
    {"ko", "포니랑 더 놀자!\n색칠 놀이도\n해 보세요"},
    {"zh-Hant", "和小馬一起玩！\n試試我們的\n著色本"},
    {"zh-Hans", "和小马一起玩！\n试试我们的\n涂色本"},
    {"de", "Mehr Ponyspaß!\nProbier unser\nMalbuch aus"},
    {"sv", "Mer ponnykul!\nTesta vår\nmålarbok"},
    {"nb", "Mer ponnimoro!\nPrøv vår\nmalebok"},
    {"fi", "Lisää ponihauskaa!\nKokeile\nvärityskirjaamme"},
    {"da", "Mere ponysjov!\nPrøv vores\nmalebog"},
    {"pt", "Mais pôneis!\nExperimente nosso\nlivro de colorir"},
    {"ar", "مرح أكثر مع المهور!\nجرّب كتاب التلوين"},
    {"nl", "Meer ponyplezier!\nProbeer ons\nkleurboek"},
}};

// Creative 3: the pirate puzzles.
constexpr std::array<Slogan, 17> slogans3 = {{
    {"en", "Ahoy! Pirate\npuzzles for\nlittle sailors"},
    {"es", "¡Al abordaje!\nPuzles piratas\npara grumetes"},
    {"fr", "Ohé ! Puzzles\nde pirates pour\npetits matelots"},
    {"it", "Ohi! Puzzle\ndei pirati per\npiccoli marinai"},
    {"ru", "Йо-хо-хо!\nПиратские пазлы\nдля юных моряков"},
    {"ja", "かいぞくのパズル\nちいさな\nふなのりさんへ"},
    {"ko", "꼬마 선원을 위한\n해적 퍼즐"},
    {"zh-Hant", "嘿喲！海盜拼圖\n送給小水手們"},
    {"zh-Hans", "嘿哟！海盗拼图\n送给小水手们"},
    {"de", "Ahoi! Piraten-\npuzzles für\nkleine Matrosen"},
    {"sv", "Ohoj! Piratpussel\nför små sjöfarare"},
    {"nb", "Ohoi!\nPiratpuslespill\nfor små sjøfolk"},
    {"fi", "Ahoi! Merirosvo-\npalapelit pienille\nmerimiehille"},
    {"da", "Ohoj! Piratpuslespil\ntil små sømænd"},
    {"pt", "Quebra-cabeças\nde piratas para\npequenos marujos"},
    {"ar", "ألغاز القراصنة\nللبحّارة الصغار"},
    {"nl", "Ahoy! Piraten-\npuzzels voor\nkleine matrozen"},
}};

}  // namespace

// Codes are compared whole, so "zh" matches neither Chinese row. A code without a row gets the
// first one, which is why English must stay at the top of both tables. A creative other than 3
// uses the colouring book table.
std::string_view promoSlogan(int creative, std::string_view code) {
    const auto& table = creative == 3 ? slogans3 : slogans1;
    for (const auto& s : table)
        if (s.code == code) return s.text;
    return table[0].text;
}

// Chinese, Japanese and Korean have a face each because they draw some shared characters
// differently. Other codes, unknown ones included, get the last family, and sloganFamilyFor relies
// on "en" being among them.
std::string_view fontFamilyFor(std::string_view code) {
    if (code == "ar") return "Noto Sans Arabic";
    if (code == "ja") return "Noto Sans CJK JP";
    if (code == "ko") return "Noto Sans CJK KR";
    if (code == "zh-Hans") return "Noto Sans CJK SC";
    if (code == "zh-Hant") return "Noto Sans CJK TC";
    return "DejaVu Sans";
}

namespace {

// A pango layout of centred lines on the context, laid out at a fixed device-independent resolution so
// that the result does not depend on the context's scale: its units are the context's units.
PangoLayout* newLayout(cairo_t* cr, std::string_view text, std::string_view language) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // The context belongs to the layout and is not released separately.
    PangoContext* pc = pango_layout_get_context(layout);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Without hinting the glyphs and their advances are not rounded to pixels, so a text measured
    // at one scale keeps its proportions at another.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pc, fo);
    cairo_font_options_destroy(fo);
    pango_cairo_context_set_resolution(pc, 72.0);
    // Pango wants a terminated string, which a string_view does not promise, hence the copy.
    const std::string lang(language);
    pango_context_set_language(pc, pango_language_from_string(lang.c_str()));
    // The layout was created before these settings, so it has to be told to drop what it worked
    // out from the old ones.
    pango_context_changed(pc);
    pango_layout_context_changed(layout);
    pango_layout_set_text(layout, std::string(text).c_str(), -1);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_auto_dir(layout, TRUE);
    return layout;
}

// Replaces the whole font description, so the fitting loops can call it again and again on one
// layout. The layout keeps its own copy.
void setFont(PangoLayout* layout, std::string_view family, bool bold, double size) {
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, std::string(family).c_str());
    pango_font_description_set_weight(fd, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in context units rather than points, so the resolution does not scale
    // it.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
}

// A rectangle in context units, relative to the layout's origin. x and y need not be 0, so whoever
// centres it must subtract them.
struct Extents {
    double x = 0, y = 0, w = 0, h = 0;
};

// Ink is the box around the painted marks; logical also counts line height and advances. Either
// pointer may be null. Pango's integers are divided by PANGO_SCALE, 1024, so 51200 becomes 50.
void extents(PangoLayout* layout, Extents* ink, Extents* logical) {
    PangoRectangle i, l;
    pango_layout_get_extents(layout, &i, &l);
    const auto units = [](const PangoRectangle& r) {
        const double k = PANGO_SCALE;
        return Extents{r.x / k, r.y / k, r.width / k, r.height / k};
    };
    if (ink) *ink = units(i);
    if (logical) *logical = units(l);
}

}  // namespace

// r, g, b colour the letters unless a fill pattern is given; lr, lg, lb colour both outline and
// shadow. The pattern remains the caller's and is placed in the context's coordinates, not the
// text's. If none of the 60 sizes fits, the text is drawn at the last one, about a twentieth of
// maxSize.
void drawFittedText(cairo_t* cr, std::string_view text, std::string_view family, std::string_view language,
                    bool bold, double x, double y, double w, double h, double maxSize, double r, double g,
                    double b, double outlineWidth, double lr, double lg, double lb, cairo_pattern_t* fill,
                    double shadow) {
    cairo_save(cr);
    PangoLayout* layout = newLayout(cr, text, language);
    // long texts wrap into more lines before they shrink
    pango_layout_set_width(layout, static_cast<int>((w - outlineWidth * 2) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    double size = maxSize;
    const int ownLines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (int attempt = 0; attempt < 60; ++attempt) {
        setFont(layout, family, bold, size);
        Extents logical;
        extents(layout, nullptr, &logical);
        // whole units, as the fit has always been judged
        const int lw = static_cast<int>(logical.w), lh = static_cast<int>(logical.h);
        // at most one wrapped line more than the text's own lines, so no word is split
        const int lines = pango_layout_get_line_count(layout);
        // The extra line is allowed only below 60% of maxSize. From 28, ten cuts of 5% give 16.76,
        // under the limit of 16.8, so the eleventh try is the first that may wrap once more.
        const int extra = size < maxSize * 0.6 ? 1 : 0;
        if (lw + outlineWidth * 2 <= w && lh + outlineWidth * 2 <= h && lines <= ownLines + extra) break;
        size *= 0.95;
    }
    Extents logical;
    extents(layout, nullptr, &logical);
    // With a wrap width set, centred lines start some way into the layout. Subtracting logical.x
    // removes that offset, so the text is not pushed right twice.
    const double tx = x + (w - logical.w) / 2 - logical.x;
    const double ty = y + (h - logical.h) / 2 - logical.y;
    // The shadow goes under the letters and includes the outline's width, so it has the shape of
    // the whole outlined word. Its fill uses up the path, which is why the path is built again
    // below.
    if (shadow > 0) {
        cairo_move_to(cr, tx + shadow * 0.6, ty + shadow);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, lr, lg, lb, 0.35);
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, tx, ty);
    pango_cairo_layout_path(cr, layout);
    if (outlineWidth > 0) {
        cairo_set_source_rgb(cr, lr, lg, lb);
        // A stroke lies half inside the letter's edge, and the fill painted afterwards covers that
        // half. Doubling the width leaves outlineWidth visible outside.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    if (fill)
        cairo_set_source(cr, fill);
    else
        cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
}

void paintLogo(cairo_t* cr) {
    // "Sablewing" in chunky letters filled with a rainbow, outlined in plum, with a soft shadow
    cairo_pattern_t* rainbow = cairo_pattern_create_linear(20, 0, 474, 0);
    static const std::uint32_t colours[] = {0xff5c8a, 0xff9a3d, 0xffd23f, 0x6fd35a,
                                            0x4db8ff, 0x8a7bff, 0xd07bff};
    for (int k = 0; k < 7; ++k) {
        const Rgb c = hex(colours[k]);
        // Seven stops at k / 6 run from 0 to 1, so the first and last colours sit exactly on the
        // gradient's ends.
        cairo_pattern_add_color_stop_rgb(rainbow, k / 6.0, c.r, c.g, c.b);
    }
    drawFittedText(cr, "Sablewing", "DejaVu Sans", "en", true, 4, 0, 486, 88, 84, 1, 1, 1, 5, 0.29, 0.12,
                   0.35, rainbow, 3);
    cairo_pattern_destroy(rainbow);
    // a twinkle over the i
    cairo_new_path(cr);
    // The star's place is fixed and does not follow the fitted letters. Another wording, font or
    // box needs new coordinates here.
    starPath(cr, 372, 12, 10, 3.5, 4, 0);
    setRgb(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0xffb000));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void paintSeaLogo(cairo_t* cr) {
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 10, 0, 80);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1, 0.95, 0.55);
    cairo_pattern_add_color_stop_rgb(gold, 1, 1, 0.65, 0.1);
    // The gold pattern overrides the 1.0, 0.85, 0.25 passed as the letter colour.
    drawFittedText(cr, "Sablewing Seas", "DejaVu Sans", "en", true, 4, 4, 431, 84, 64, 1.0, 0.85, 0.25, 4,
                   0.1, 0.2, 0.45, gold, 3);
    cairo_pattern_destroy(gold);
}

void paintParentsWord(cairo_t* cr) {
    drawFittedText(cr, "Parents", "DejaVu Sans", "en", true, 2, 1, 108, 26, 22, 0.45, 0.2, 0.0, 0, 0, 0, 0);
}

void paintRateButton(cairo_t* cr) {
    cairo_new_path(cr);
    // The radius is half the height, so both ends are half circles. The stars sit on their
    // centres, at 2 + 27 = 29 and 353 - 27 = 326.
    roundedRect(cr, 2, 2, 351, 54, 27);
    fillVertical(cr, 2, hex(0x8ae06a), 56, hex(0x3a9a3a));
    cairo_new_path(cr);
    roundedRect(cr, 2, 2, 351, 54, 27);
    setRgb(cr, hex(0x1f5a1f));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int k = 0; k < 2; ++k) {
        cairo_new_path(cr);
        starPath(cr, k ? 326 : 29, 29, 14, 6, 5, 0);
        fillOutlined(cr, hex(0xffd23f), hex(0xa06000), 1.5);
    }
    // The text box runs from 48 to 307, which leaves 5 units to the tips of the stars' 14-unit
    // reach on either side.
    drawFittedText(cr, "Please Rate this App", "DejaVu Sans", "en", true, 48, 6, 259, 46, 28, 1, 1, 1, 2,
                   0.12, 0.35, 0.12);
}

namespace {

constexpr double sloganMaxSize = 30;
constexpr double sloganMargin = 3;     // from the picture and the close button, in content units
constexpr double sloganStitchGap = 2;  // inside the stitching, in content units

// The family of a slogan: the condensed face for Latin and Cyrillic, the script's own face otherwise.
std::string_view sloganFamilyFor(std::string_view code) {
    // Families are compared rather than codes, so a language that falls back to the default face
    // gets the condensed one without being listed here.
    const std::string_view family = fontFamilyFor(code);
    return family == fontFamilyFor("en") ? "Liberation Sans Narrow" : family;
}

// The slogan laid out at the largest size whose ink fits the box, and where it is drawn from.
struct SloganLayout {
    PangoLayout* layout = nullptr;
    SloganFit fit;
    double x = 0, y = 0;
};

// No wrap width is set, so the lines are exactly those of the table.
SloganLayout layOutSlogan(cairo_t* cr, int creative, std::string_view code) {
    const std::string_view text = promoSlogan(creative, code);
    const SloganBox box = sloganBox();
    SloganLayout out;
    out.layout = newLayout(cr, text, code);
    out.fit.lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    Extents ink;
    // Sizes go 30, 29.4, 28.8 and so on, so the result is the largest to within 2%. If nothing
    // fits, the last size above 1 stays.
    for (double size = sloganMaxSize; size > 1; size *= 0.98) {
        setFont(out.layout, sloganFamilyFor(code), true, size);
        extents(out.layout, &ink, nullptr);
        out.fit.size = size;
        if (ink.w <= box.w && ink.h <= box.h) break;
    }
    // the ink centred in the box
    out.x = box.x + (box.w - ink.w) / 2 - ink.x;
    // The origin is moved back by the ink's own offset. With box.y 10, box.h 40, ink.h 30 and
    // ink.y 4 it is 11, so the ink runs from 15 to 45, with 5 free above and below.
    out.y = box.y + (box.h - ink.h) / 2 - ink.y;
    return out;
}

}  // namespace

// Finds the free area in screen coordinates, then converts it to the slogan image's own units. The
// layout constants give centres, so half of each scaled size leads to an edge.
SloganBox sloganBox() {
    using namespace scenes::title;
    // The image's top-left corner on screen and its scale.
    const double left = kPromoTextX - kPromoTextW * kPromoTextScale / 2;
    const double top = kPromoTextY - kPromoTextH * kPromoTextScale / 2;
    // On screen: the stitching of the plate, the picture's left edge, the close button's right edge.
    const double plateLeft = kBannerPlateX - kBannerPlateW * kBannerPlateXScale / 2;
    const double plateTop = kBannerPlateY - kBannerPlateH * kBannerPlateYScale / 2;
    const double plateBottom = kBannerPlateY + kBannerPlateH * kBannerPlateYScale / 2;
    // The inset is measured in the plate's image and grows with the plate's scale, which differs
    // between x and y. The gap is already in content units and is added as it is.
    const double stitchLeft = plateLeft + plainBannerStitchInset * kBannerPlateXScale + sloganStitchGap;
    const double stitchTop = plateTop + plainBannerStitchInset * kBannerPlateYScale + sloganStitchGap;
    const double stitchBottom = plateBottom - plainBannerStitchInset * kBannerPlateYScale - sloganStitchGap;
    const double pictureLeft = kPromoPictureX - kPromoPictureW * kPromoPictureScale / 2 - sloganMargin;
    const double closeRight = kBannerCloseX + kBannerCloseW * kBannerCloseScale / 2 + sloganMargin;
    // Whichever reaches further right, the stitching or the close button, bounds the text on the
    // left.
    const double x0 = std::max(stitchLeft, closeRight);
    return {(x0 - left) / kPromoTextScale, (stitchTop - top) / kPromoTextScale,
            (pictureLeft - x0) / kPromoTextScale, (stitchBottom - stitchTop) / kPromoTextScale};
}

SloganFit fitSlogan(int creative, std::string_view code) {
    // Pango needs a Cairo context to measure. Nothing is drawn, so one pixel is enough.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    const SloganLayout l = layOutSlogan(cr, creative, code);
    g_object_unref(l.layout);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return l.fit;
}

// Expects a context whose units and origin are those of the slogan image, since the box from
// sloganBox is in them. The text is filled as a path, so the caller may scale the context freely.
void paintSlogan(cairo_t* cr, int creative, std::string_view code) {
    cairo_save(cr);
    const SloganLayout l = layOutSlogan(cr, creative, code);
    cairo_move_to(cr, l.x, l.y);
    pango_cairo_layout_path(cr, l.layout);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    g_object_unref(l.layout);
    cairo_restore(cr);
}

}  // namespace assetgen
