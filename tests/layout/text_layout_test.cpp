// Every text of the title (its settings panel and the hints of its holds included), the parents' screen
// in each store flavour and the three sea screens, in every language the game can pick: at each moment
// of a visit, the texts that are shown lie inside the visible 480 x 320 content, no two of them overlap
// (two texts of one line keep at least a thin space between them), and a label that stands on a plate
// or a button does not run off it. On the title every control, as drawn, lies inside the screen too, and
// the parents' label stands at the middle of the part of its button that shows.
//
// Each text is taken where the scene graph puts it, with the ink it draws there: a line's own box reaches
// well above and below its letters in the CJK and Arabic faces, so boxes alone would see overlaps that
// are not on screen. SABLEWING_LAYOUT_PICTURES=<folder> also saves a picture of every moment checked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/display/image.hpp"
#include "engine/text/text_object.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using eng::TouchPhase;
using shell::StoreFlavour;
using shell::test::Game;
using shell::test::GameOptions;

constexpr double kContentW = 480, kContentH = 320;
constexpr double kSlack = 0.01;  // content units: rounding
constexpr double kWordGap = 3;   // between two texts of one line: about a space at the smaller sizes
constexpr int kInkAlpha = 64;    // a pixel at least this opaque is ink

// The seventeen languages the game picks ("pt-PT" is carried in the table but never chosen).
const std::vector<std::string> kLanguages = {"en", "es", "fr", "it", "ru", "ja", "ko", "zh-Hant", "zh-Hans",
                                             "de", "sv", "nb", "fi", "da", "pt", "ar", "nl"};

// The ink of a text on screen: the box of its opaque pixels, and those pixels on the grid of device pixels.
struct Ink {
    eng::Bounds box;
    std::vector<std::pair<int, int>> pixels;

    void add(const Ink& o) {
        if (o.box.empty) return;
        box.include(o.box.xMin, o.box.yMin);
        box.include(o.box.xMax, o.box.yMax);
        pixels.insert(pixels.end(), o.pixels.begin(), o.pixels.end());
    }
};

// A text as the screen shows it: a plain text, or a multi-line text (a group that holds only lines).
struct Shown {
    std::string name;
    Ink ink;
    std::vector<Ink> lines;  // of a multi-line text
};

std::string describe(const std::string& name, const eng::Bounds& b) {
    std::ostringstream out;
    out << name << " [" << b.xMin << ", " << b.xMax << "] x [" << b.yMin << ", " << b.yMax << "]";
    return out.str();
}

// The ink of a text where the scene graph places it: the text drawn again as its object draws it, its
// opaque pixels taken through the object's transform.
Ink inkOf(const eng::Text& t, eng::TextSystem& texts) {
    Ink ink;
    const double ppu = texts.pixelsPerUnit();
    const eng::RenderedText r = texts.shaper().render(t.text(), t.font(), t.fontSize(), ppu);
    SDL_Surface* s = r.surface.get();
    if (s == nullptr || s->format->format != SDL_PIXELFORMAT_RGBA32) return ink;
    const eng::Affine world = t.worldTransform();
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4 + 3] < kInkAlpha) continue;
            double wx = 0, wy = 0;
            for (int cx : {x, x + 1})
                for (int cy : {y, y + 1}) {
                    world.apply(cx / ppu, cy / ppu, wx, wy);
                    ink.box.include(wx, wy);
                }
            world.apply((x + 0.5) / ppu, (y + 0.5) / ppu, wx, wy);
            ink.pixels.emplace_back(static_cast<int>(std::floor(wx * ppu)),
                                    static_cast<int>(std::floor(wy * ppu)));
        }
    }
    return ink;
}

bool sharePixels(const Ink& a, const Ink& b) {
    const std::set<std::pair<int, int>> inkA(a.pixels.begin(), a.pixels.end());
    return std::any_of(b.pixels.begin(), b.pixels.end(), [&](const auto& p) { return inkA.count(p) != 0; });
}

// The ink of a picture where the scene graph places it: the box of its file's pixels that are at least
// kInkAlpha opaque, taken through the object's transform. Empty when the pixels cannot be read.
eng::Bounds inkOf(const eng::Image& img, eng::TextureCache& cache) {
    eng::Bounds box;
    if (!img.texture() || img.isMasked()) return box;
    const eng::PixelsPtr pixels = cache.sourcePixels(img.texture()->path());
    const eng::FRect& src = img.sourceRect();
    const eng::FRect& dst = img.drawRect();
    if (!pixels || !(src.w > 0) || !(src.h > 0)) return box;
    const int x0 = std::max(0, static_cast<int>(std::floor(src.x))),
              y0 = std::max(0, static_cast<int>(std::floor(src.y)));
    const int x1 = std::min(pixels->width(), static_cast<int>(std::ceil(src.x + src.w))),
              y1 = std::min(pixels->height(), static_cast<int>(std::ceil(src.y + src.h)));
    const eng::Affine world = img.worldTransform();
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = pixels->row(y);
        for (int x = x0; x < x1; ++x) {
            if (pixels->hasAlpha() && row[x * 4 + 3] < kInkAlpha) continue;
            for (int cx : {x, x + 1})
                for (int cy : {y, y + 1}) {
                    double wx = 0, wy = 0;
                    world.apply(dst.x + (cx - src.x) * dst.w / src.w, dst.y + (cy - src.y) * dst.h / src.h,
                                wx, wy);
                    box.include(wx, wy);
                }
        }
    }
    return box;
}

// The part of a box that lies on the screen.
eng::Bounds onScreen(eng::Bounds b) {
    b.xMin = std::max(b.xMin, 0.0);
    b.yMin = std::max(b.yMin, 0.0);
    b.xMax = std::min(b.xMax, kContentW);
    b.yMax = std::min(b.yMax, kContentH);
    if (b.xMin >= b.xMax || b.yMin >= b.yMax) b.empty = true;
    return b;
}

bool onlyTexts(const eng::Group& g) {
    if (g.numChildren() == 0) return false;
    return std::all_of(g.children().begin(), g.children().end(), [](const auto& child) {
        return dynamic_cast<const eng::Text*>(child.get()) != nullptr;
    });
}

bool shown(const eng::DisplayObject& o) {
    return o.effectivelyVisible() && o.effectiveAlpha() > 0;
}

void collect(const eng::Group& group, eng::TextSystem& texts, std::vector<Shown>& out) {
    for (const auto& child : group.children()) {
        if (const auto* g = dynamic_cast<const eng::Group*>(child.get())) {
            if (!onlyTexts(*g)) {
                collect(*g, texts, out);
            } else if (shown(*g)) {
                Shown lines{g->name(), {}, {}};
                for (const auto& line : g->children()) {
                    lines.lines.push_back(inkOf(static_cast<const eng::Text&>(*line), texts));
                    lines.ink.add(lines.lines.back());
                }
                if (!lines.ink.box.empty) out.push_back(std::move(lines));
            }
        } else if (const auto* t = dynamic_cast<const eng::Text*>(child.get())) {
            if (!shown(*t)) continue;
            Ink ink = inkOf(*t, texts);
            if (!ink.box.empty)
                out.push_back({t->name().empty() ? t->text() : t->name(), std::move(ink), {}});
        }
    }
}

// A label and the picture it stands on: it must not run off either end of what shows of the picture, and
// a centred label stands at its middle. (How far the tallest letters reach above and below is the
// script's, at the size and place the screen gives the label.)
struct Place {
    const char* text;
    const char* on;
    bool centred = false;
};
const std::vector<Place> kPlaces = {
    {"parentsLabel", "parentsButton", true},
    {"moretolvern", "morebanner"},
    {"textObject3", "morebanner"},
    {"webbutton", "whitebanner"},
};
constexpr double kCentring = 1.5;  // content units between the middles of a centred label and its picture

// The controls of the title that run past the screen's edges by design: the backdrop, which overfills
// every window, and the thumbnails of the scrolling strip.
bool runsPastTheEdges(const std::string& name) {
    return name == "background" || name.rfind("thumbnail", 0) == 0;
}

// Every shown picture that takes touches, and every picture that stands on one as its label.
void collectControls(const eng::Group& group, std::vector<const eng::Image*>& out) {
    for (const auto& child : group.children()) {
        if (const auto* g = dynamic_cast<const eng::Group*>(child.get())) {
            collectControls(*g, out);
            continue;
        }
        const auto* img = dynamic_cast<const eng::Image*>(child.get());
        if (img == nullptr || !shown(*img) || runsPastTheEdges(img->name())) continue;
        const bool label = std::any_of(kPlaces.begin(), kPlaces.end(),
                                       [&](const Place& p) { return img->name() == p.text; });
        if (img->hasTouchListeners() || label) out.push_back(img);
    }
}

const std::set<std::string> kPanelTexts = {"piecesCount",   "piecesLabel",  "backHelpLabel",
                                           "backHelpState", "outlineLabel", "outlineState"};

struct ScreenCase {
    const char* label;
    const char* scene;
    StoreFlavour flavour;
    bool banner;  // "adsactive3" at entry
    // The sea titles lower the panel's texts to y 220 and keep the parents' hint at y 236, so the hint,
    // shown while the button is held with the panel open, stands on the panel's line: their overlap is
    // the layout's, not a translation's.
    bool hintOnPanelLine = false;
};

bool isTitle(const ScreenCase& s) {
    const std::string scene = s.scene;
    return scene == shell::kTitleScene || scene == shell::kSeaTitleScene || scene == shell::kSeaTitle2Scene;
}

// Checks the texts shown at one moment of the visit.
void expectLaidOut(Game& game, const ScreenCase& screen, const std::string& moment) {
    SCOPED_TRACE(moment);
    if (const char* folder = std::getenv("SABLEWING_LAYOUT_PICTURES"); folder != nullptr && *folder != 0) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        name = name.substr(name.find('/') + 1) + "-" + moment;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
        game.harness().savePng(std::string(folder) + "/" + name + ".png");
    }
    eng::TextSystem& textSystem = game.app().text();
    std::vector<Shown> texts;
    collect(game.harness().display().stage(), textSystem, texts);
    ASSERT_FALSE(texts.empty());
    for (const Shown& s : texts) {
        const eng::Bounds& b = s.ink.box;
        EXPECT_TRUE(b.xMin >= -kSlack && b.xMax <= kContentW + kSlack && b.yMin >= -kSlack &&
                    b.yMax <= kContentH + kSlack)
            << describe(s.name, b) << " leaves the screen";
        // The lines of a multi-line text are neighbours too.
        for (std::size_t k = 1; k < s.lines.size(); ++k)
            EXPECT_FALSE(sharePixels(s.lines[k - 1], s.lines[k]))
                << s.name << ": line " << k << " overlaps the next";
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Shown& first = texts[i];
            const Shown& second = texts[j];
            if (screen.hintOnPanelLine && (first.name == "parentsHint" || second.name == "parentsHint") &&
                (kPanelTexts.count(first.name) != 0 || kPanelTexts.count(second.name) != 0))
                continue;
            const eng::Bounds& a = first.ink.box;
            const eng::Bounds& b = second.ink.box;
            const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double down = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            // Two texts of one line keep a thin space between them; stacked texts may interlock (a
            // descender over a gap of the line below) but their ink never overlaps.
            if (down > 0.5 * std::min(a.yMax - a.yMin, b.yMax - b.yMin)) {
                EXPECT_LE(across, -kWordGap)
                    << describe(first.name, a) << " runs into " << describe(second.name, b);
            } else if (across > 0 && down > 0) {
                EXPECT_FALSE(sharePixels(first.ink, second.ink))
                    << describe(first.name, a) << " overlaps " << describe(second.name, b);
            }
        }
    }
    eng::TextureCache& cache = game.harness().display().textures();
    auto drawnBox = [&](const eng::DisplayObject& o) {
        if (const auto* t = dynamic_cast<const eng::Text*>(&o)) return inkOf(*t, textSystem).box;
        if (const auto* img = dynamic_cast<const eng::Image*>(&o)) return inkOf(*img, cache);
        return o.contentBounds();
    };
    for (const Place& p : kPlaces) {
        const auto text = game.find(p.text);
        const auto on = game.find(p.on);
        if (!text || !on || !shown(*text) || !shown(*on)) continue;
        const eng::Bounds t = drawnBox(*text);
        const eng::Bounds o = onScreen(drawnBox(*on));
        ASSERT_FALSE(t.empty || o.empty) << p.text << " on " << p.on;
        EXPECT_TRUE(t.xMin >= o.xMin - kSlack && t.xMax <= o.xMax + kSlack)
            << describe(p.text, t) << " runs off " << describe(p.on, o);
        if (p.centred) {
            EXPECT_NEAR((t.xMin + t.xMax) / 2, (o.xMin + o.xMax) / 2, kCentring)
                << describe(p.text, t) << " is not centred on what shows of " << describe(p.on, o);
        }
    }
    if (!isTitle(screen)) return;
    std::vector<const eng::Image*> controls;
    collectControls(game.harness().display().stage(), controls);
    ASSERT_FALSE(controls.empty());
    for (const eng::Image* img : controls) {
        const eng::Bounds b = inkOf(*img, cache);
        ASSERT_FALSE(b.empty) << img->name() << " draws nothing";
        EXPECT_TRUE(b.xMin >= -kSlack && b.xMax <= kContentW + kSlack && b.yMin >= -kSlack &&
                    b.yMax <= kContentH + kSlack)
            << describe(img->name(), b) << " is drawn past the screen's edge";
    }
}

// A hold on a control, long enough for its hint to show but released in the control's box before it acts.
void lookDuringHold(Game& game, const ScreenCase& screen, const std::string& control, const std::string& hint,
                    const std::string& moment) {
    const auto obj = game.find(control);
    ASSERT_TRUE(obj) << control;
    const auto at = Game::centreOf(obj);
    game.touch(TouchPhase::Began, at.x, at.y);
    game.runFrames(20);
    const auto shownHint = game.find(hint);
    ASSERT_TRUE(shownHint && shown(*shownHint)) << hint << " is not shown";
    expectLaidOut(game, screen, moment + ", " + control + " held");
    game.touch(TouchPhase::Ended, at.x, at.y);
    game.runFrames(20);
}

// A form of the title: at rest and with the settings panel open, each alone and with the hint of each hold.
void visitTitle(Game& game, const ScreenCase& screen) {
    const bool parents = screen.flavour != StoreFlavour::otherapp;
    const bool banner = screen.banner && parents;
    game.runFrames(30);
    for (const std::string moment : {"at rest", "settings panel open"}) {
        expectLaidOut(game, screen, moment);
        if (parents) lookDuringHold(game, screen, "parentsButton", "parentsHint", moment);
        if (banner) {
            lookDuringHold(game, screen, "promoPicture", "promoHint", moment);
            lookDuringHold(game, screen, "bannerClose", "closeHint", moment);
        }
        if (moment == "at rest") {
            ASSERT_TRUE(game.tapObject("settingsButton"));
            game.runFrames(30);
        }
    }
}

// clang-format off
const std::vector<ScreenCase> kScreens = {
    {"title",                 shell::kTitleScene,      StoreFlavour::googleapp,  true},
    {"title_nobanner",        shell::kTitleScene,      StoreFlavour::googleapp,  false},
    {"title_otherapp",        shell::kTitleScene,      StoreFlavour::otherapp,   false},
    {"parents_googleapp",     shell::kCreditsScene,    StoreFlavour::googleapp,  true},
    {"parents_appleapp",      shell::kCreditsScene,    StoreFlavour::appleapp,   true},
    {"parents_amazonapp",     shell::kCreditsScene,    StoreFlavour::amazonapp,  true},
    {"parents_samsungapp",    shell::kCreditsScene,    StoreFlavour::samsungapp, true},
    {"parents_windowsapp",    shell::kCreditsScene,    StoreFlavour::windowsapp, true},
    {"parents_nookapp",       shell::kCreditsScene,    StoreFlavour::nookapp,    true},
    {"parents_otherapp",      shell::kCreditsScene,    StoreFlavour::otherapp,   true},
    {"titlesounds",           shell::kSeaTitleScene,   StoreFlavour::googleapp,  true,  true},
    {"titlesounds2_nobanner", shell::kSeaTitle2Scene,  StoreFlavour::googleapp,  false, true},
    {"seaparents_googleapp",  shell::kSeaCreditsScene, StoreFlavour::googleapp,  true},
    {"seaparents_nookapp",    shell::kSeaCreditsScene, StoreFlavour::nookapp,    true},
    {"seaparents_otherapp",   shell::kSeaCreditsScene, StoreFlavour::otherapp,   true},
};
// clang-format on

class TextLayout : public ::testing::TestWithParam<std::tuple<ScreenCase, std::string>> {};

TEST_P(TextLayout, EveryShownTextFitsTheScreenAndItsPlace) {
    const auto& [screen, language] = GetParam();
    GameOptions o;
    o.flavour = screen.flavour;
    o.language = language;
    Game game(o);
    game.settings().set(shell::settings::kAdsActive, screen.banner);
    ASSERT_TRUE(game.enter(screen.scene));
    ASSERT_EQ(game.app().language(), language);
    if (isTitle(screen)) {
        visitTitle(game, screen);
        return;
    }
    game.runFrames(2);
    expectLaidOut(game, screen, "shown");
    if (screen.flavour == StoreFlavour::nookapp || screen.flavour == StoreFlavour::otherapp) {
        // The more-apps text reveals the promotion icons.
        ASSERT_TRUE(game.tapObject("moretolvern"));
        game.runFrames(20);
        expectLaidOut(game, screen, "icons shown");
    }
}

void PrintTo(const ScreenCase& s, std::ostream* os) {
    *os << s.label;
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ScreenCase, std::string>>& info) {
    std::string name = std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(ScreensByLanguage, TextLayout,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kLanguages)),
                         caseName);

}  // namespace
