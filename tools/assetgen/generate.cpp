/*
 * Paints, cuts and synthesises the assets and writes them to a folder, as jobs spread over several
 * threads. generateAll queues and runs two phases. The first writes the independent pictures,
 * masks and sounds, and leaves the 4x sceneries, ponies and decorations in a shared Library. The
 * second composes the puzzle pictures from that Library and derives thumbnails and previews from
 * them. It must not start before the first has been joined, since it reads the Library without
 * taking its lock.
 */
#include "tools/assetgen/generate.hpp"

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "puzzle/catalogue.hpp"
#include "sheets/flag_sheet.hpp"
#include "sheets/piece_tables.hpp"
#include "sheets/pony_sheets.hpp"
#include "tools/assetgen/cut.hpp"
#include "tools/assetgen/paint_util.hpp"
#include "tools/assetgen/pony.hpp"
#include "tools/assetgen/raster.hpp"
#include "tools/assetgen/scenery.hpp"
#include "tools/assetgen/sound.hpp"
#include "tools/assetgen/text.hpp"
#include "tools/assetgen/ui.hpp"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

using Painter = std::function<void(cairo_t*)>;

// Paints w x h content units at 4 pixels a unit.
Surface paint4x(int w, int h, const Painter& p) {
    // The painter draws in content units; the scale set here turns each into 4 x 4 pixels.
    Surface s(w * 4, h * 4);
    Context cr(s);
    cairo_scale(cr, 4, 4);
    p(cr);
    return s;
}

// Jobs are queued first and then run together. add takes no lock, so a job must not queue another
// while run is busy.
class JobList {
  public:
    void add(std::function<bool()> job) { jobs_.push_back(std::move(job)); }
    // Runs the jobs on `threads` workers; returns how many failed.
    int run(unsigned threads) {
        // threads must be at least 1: with none, the list would be emptied without running a job
        // and the result would be 0.
        std::atomic<std::size_t> next{0};
        std::atomic<int> failed{0};
        auto worker = [&] {
            for (;;) {
                // The atomic counter hands each index to one worker, so a slow job keeps just its
                // own worker busy while the others go on.
                const std::size_t i = next.fetch_add(1);
                if (i >= jobs_.size()) return;
                if (!jobs_[i]()) failed.fetch_add(1);
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
        // Joining comes before clearing, so no job is destroyed while it runs. The emptied list
        // can then take the next phase.
        for (auto& t : pool) t.join();
        jobs_.clear();
        return failed.load();
    }

  private:
    std::vector<std::function<bool()>> jobs_;
};

// Shared results of the first phase that the puzzle pictures reuse.
struct Library {
    std::map<Scenery, Surface> sceneries;
    std::map<std::string, Surface> ponies;  // 4x sheets by roster name
    Surface flower;
    Surface forestFront;
    // Held while first-phase jobs store their results from several threads.
    std::mutex lock;
};

// The transforms act on the sheet in reverse of the code's order: pixels become units, frame 1
// moves to its place in the untrimmed box, the box is centred on the origin, and the result is
// scaled, mirrored and moved to the pony's position.
void drawPony(cairo_t* cr, const Surface& sheet, const sheets::PonyDescriptor& pony,
              const puzzle::PonyPlacement& p) {
    // frame 1 in its untrimmed box, scaled, mirrored when it faces right, centred at (x - 95, y)
    const sheets::SheetFrame& f = pony.frames[0];
    cairo_save(cr);
    cairo_translate(cr, p.x - 95.0, p.y);
    cairo_scale(cr, p.facing == puzzle::Facing::right ? -p.scale : p.scale, p.scale);
    cairo_translate(cr, -f.sourceWidth / 2.0, -f.sourceHeight / 2.0);
    // This clip keeps the sheet's other frames out of the picture.
    cairo_rectangle(cr, f.sourceX, f.sourceY, f.width, f.height);
    cairo_clip(cr);
    // A frame stored at x = 10 with sourceX = 4 shifts the sheet by -6, which lands the frame at 4
    // in the untrimmed box.
    cairo_translate(cr, f.sourceX - f.x, f.sourceY - f.y);
    cairo_scale(cr, 0.25, 0.25);
    cairo_set_source_surface(cr, sheet.get(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Draws back to front: scenery, ponies, then the decoration over them. at() throws if the first
// phase has not stored a scenery or pony the entry names; a pony without a descriptor is skipped.
Surface puzzlePicture(const puzzle::PuzzleEntry& e, Library& lib) {
    const Scenery sc = sceneryFromFile(e.sceneryPicture);
    return paint4x(385, 320, [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_scale(cr, 0.25, 0.25);
        cairo_set_source_surface(cr, lib.sceneries.at(sc).get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_rectangle(cr, 0, 0, 385, 320);
        cairo_clip(cr);
        for (const auto& p : e.shownPonies()) {
            const sheets::PonyDescriptor* d = sheets::ponyDescriptor(p.pony);
            if (d) drawPony(cr, lib.ponies.at(std::string(p.pony)), *d, p);
        }
        if (const puzzle::Decoration* deco = puzzle::decorationFor(e.sceneryPicture)) {
            const Surface& img = deco->image == "flower.png" ? lib.flower : lib.forestFront;
            cairo_save(cr);
            // deco->x and deco->y give the centre. Width and height serve to place the image and
            // do not scale it.
            cairo_translate(cr, deco->x - 95.0 - deco->width / 2, deco->y - deco->height / 2);
            cairo_scale(cr, 0.25, 0.25);
            cairo_set_source_surface(cr, img.get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    });
}

// Thumbnail i: the picture scaled to 166 x 138, centred, 8-unit margins in the frame colour.
Surface thumbnail(const Surface& picture4x) {
    return paint4x(182, 138, [&](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 182, 138);
        fillVertical(cr, 0, hex(0xc8a0f0), 138, hex(0x8a5ad0));
        cairo_save(cr);
        cairo_translate(cr, 8, 0);
        // The 4x picture is 1540 x 1280 pixels. 166 / 385 and 138 / 320 are both about 0.431, so
        // its proportions are kept almost exactly.
        cairo_scale(cr, 166.0 / 1540.0, 138.0 / 1280.0);
        cairo_set_source_surface(cr, picture4x.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        // Half-unit coordinates make the 1-unit line fill whole units: its left side covers 8 to
        // 9, just inside the picture's edge.
        cairo_rectangle(cr, 8.5, 0.5, 165, 137);
        setRgb(cr, {1, 1, 1}, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

// The settings panel's preview: picture 2 at 0.37 / 0.9 of its size, centred 1 unit left of the
// image's centre, on the board colour; or the empty board in the same place.
Surface panelPreview(const Surface* picture4x) {
    return paint4x(162, 132, [&](cairo_t* cr) {
        paintBoard(cr, 162, 132);
        // k is about 0.411, so the picture takes about 158.3 x 131.6 units and starts near x =
        // 0.86, y = 0.22, which fits the 162 x 132 image.
        const double k = 0.37 / 0.9;
        const double w = 385 * k, h = 320 * k;
        const double x = 81 - 1 - w / 2, y = 66 - h / 2;
        if (picture4x) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, k / 4, k / 4);
            cairo_set_source_surface(cr, picture4x->get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            cairo_rectangle(cr, x, y, w, h);
            setRgb(cr, hex(0xe2c89c), 0.6);
            cairo_fill(cr);
        }
    });
}

bool writeSound(const fs::path& dir, const std::string& name) {
    auto s = synthesize(name);
    // The ocean sound is levelled with its own setting and written as MP3; the other names become
    // WAV files.
    if (name == "ocean") {
        levelSound(s, -20, -3.5);
        return writeMp3(dir / "ocean.mp3", s);
    }
    levelSound(s, -17, -3.5);
    return writeWav(dir / (name + ".wav"), s);
}

}  // namespace

// Returns the number of failed jobs over both phases; a job that writes several files counts once.
// Jobs may refer to locals of this function because run joins its workers before it returns.
int generateAll(const GenerateOptions& o) {
    const fs::path dir = o.outDir;
    std::error_code ec;
    // Missing parents are made too, so this also creates the output folder. ec receives an error
    // in place of an exception.
    fs::create_directories(dir / "ponysprites", ec);
    fs::create_directories(dir / "piratesprites", ec);
    // hardware_concurrency may return 0 when the count is unknown, so max keeps at least one
    // worker.
    const unsigned threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    Library lib;
    JobList jobs;
    int failed = 0;

    auto image = [&](const std::string& name, const std::string& ext, int w, int h, Painter p) {
        // Captures by value because the parameters are gone by the time the job runs.
        jobs.add([=] { return writeTiers(dir, name, ext, paint4x(w, h, p)); });
    };

    // Phase 1: everything that stands alone, and the parts the puzzle pictures are made of.
    const std::vector<Scenery> sceneries =
        o.subset ? std::vector<Scenery>{Scenery::castle}
                 : std::vector<Scenery>{Scenery::castle, Scenery::stream, Scenery::forest,
                                        Scenery::castleclose, Scenery::rainbow};
    for (Scenery sc : sceneries)
        jobs.add([&, sc] {
            Surface s = paint4x(385, 320, [sc](cairo_t* cr) { paintScenery(cr, sc); });
            const bool ok = writeTiers(dir, sceneryBaseName(sc), ".jpg", s);
            // The lock is taken after painting and writing, so threads wait for each other just
            // for the store. The surface is moved last, after its final use here, and is kept even
            // if writing failed, as the puzzle pictures need it.
            std::lock_guard<std::mutex> g(lib.lock);
            lib.sceneries.emplace(sc, std::move(s));
            return ok;
        });
    for (const auto& pony : sheets::ponyDescriptors) {
        if (o.subset && pony.pony != "pinkpony") continue;
        jobs.add([&, pd = &pony] {
            Surface s = ponySheet4x(*pd);
            const std::string base = "ponysprites/" + std::string(pd->pony);
            // No @4x sheet: at 4 pixels a unit one would take 16 MB of texture and a third of a 4x
            // puzzle's loading (five ponies: 80 MB), for ponies mostly drawn at half size or less, where
            // the @2x sheet shows as much. The 4x surface still paints the puzzle pictures.
            const bool ok = writeTiers(dir, base, ".png", s, false);
            std::lock_guard<std::mutex> g(lib.lock);
            lib.ponies.emplace(std::string(pd->pony), std::move(s));
            return ok;
        });
    }
    jobs.add([&] {
        Surface s = paint4x(81, 83, paintFlower);
        const bool ok = writeTiers(dir, "flower", ".png", s);
        std::lock_guard<std::mutex> g(lib.lock);
        lib.flower = std::move(s);
        return ok;
    });
    jobs.add([&] {
        Surface s = paint4x(385, 320, paintForestFront);
        const bool ok = writeTiers(dir, "forestfront", ".png", s);
        std::lock_guard<std::mutex> g(lib.lock);
        lib.forestFront = std::move(s);
        return ok;
    });
    // Cut: masks at both tiers and the outline of each grid.
    for (const auto& grid : sheets::gridTables) {
        if (o.subset && grid.numberOfPieces != 9) continue;
        const int n = grid.numberOfPieces;
        for (int i = 1; i <= n; ++i)
            jobs.add([=] {
                // Each job builds its own cut. The seed depends on n alone, so the cuts agree and
                // the threads share no geometry.
                const CutGeometry cut(n);
                const Surface m4 = cut.mask(i, 4);
                const Surface m2 = boxFilter(m4, 2);
                // The second file is not tried when the first fails, because && stops there.
                return writeGreyAlphaPng(dir / sheets::maskFileName(n, i, "@4x"), m4) &&
                       writeGreyAlphaPng(dir / sheets::maskFileName(n, i, "@2x"), m2);
            });
        jobs.add([=] {
            const CutGeometry cut(n);
            return writeTiers(dir, std::to_string(n) + "outline", ".png", cut.outlineImage());
        });
    }
    for (const char* s :
         {"chime", "applause", "boing2", "return1", "button", "pop", "splashblink", "ocean"}) {
        if (o.subset && std::string(s) == "ocean") continue;
        jobs.add([=] { return writeSound(dir, s); });
    }
    if (!o.subset) {
        image("back", ".jpg", 387, 322, [](cairo_t* cr) { paintBoard(cr, 387, 322); });
        image("puzzleback2", ".png", 693, 360, paintFrame);
        image("splashscreen", ".jpg", 693, 360, paintSplash);
        image("splasheyes", ".png", 41, 14, [](cairo_t* cr) { paintSplashEyes(cr, false); });
        image("splasheyesclosed", ".png", 41, 14, [](cairo_t* cr) { paintSplashEyes(cr, true); });
        image("splashmouth", ".png", 43, 20, paintSplashMouth);
        image("randomize", ".png", 36, 33, paintRandomize);
        image("arrowwhite", ".png", 63, 64, paintArrowWhite);
        image("star", ".png", 32, 32, paintStar);
        image("colored_stars", ".png", 128, 128, paintColoredStars);
        image("multicolor-flower-emitter", ".png", 32, 32, paintFlowerEmitter);
        image("ponysprites/titlepage", ".jpg", 693, 360, paintTitlePage);
        image("ponysprites/titletext", ".png", 494, 92, paintLogo);
        image("parentscircle", ".png", 155, 77, paintParentsCircle);
        image("parents-button-en", ".png", 112, 28, paintParentsWord);
        image("settingsbutton", ".png", 57, 58, paintSettingsButton);
        image("plain-banner", ".png", 270, 75, paintPlainBanner);
        image("ad1pic", ".jpg", 170, 144, [](cairo_t* cr) { paintAppArt(cr, 170, 144, 1); });
        image("ad3pic", ".jpg", 170, 144, [](cairo_t* cr) { paintAppArt(cr, 170, 144, 3); });
        image("cancelbutton", ".png", 37, 37, paintCancelButton);
        image("morebanners", ".png", 345, 41, paintMoreBanners);
        image("ratebutton", ".png", 355, 58, paintRateButton);
        for (int app : {1, 3, 5, 6, 7, 8})
            image("ad" + std::to_string(app) + "pic2", ".png", 105, 88,
                  [app](cairo_t* cr) { paintAppArt(cr, 105, 88, app); });
        image("titlepage", ".jpg", 600, 360, paintSeaTitlePage);
        image("piratesprites/titletext", ".png", 439, 92, paintSeaLogo);
        image("piratesprites/heroship", ".png", 385, 147, paintHeroShip);
        image("piratesprites/herosails", ".png", 385, 234, paintHeroSails);
        image("piratesprites/flags", ".png", sheets::flagSheetWidth, sheets::flagSheetHeight, paintFlags);
        image("piratesprites/wave3", ".png", 600, 140, [](cairo_t* cr) { paintWave(cr, 600, 140, false); });
        image("piratesprites/wave3b", ".png", 600, 90, [](cairo_t* cr) { paintWave(cr, 600, 90, true); });
        image("backbutton", ".png", 63, 63, paintBackButton);
        image("flame2", ".png", 128, 128, paintFlame);
        image("smoke", ".png", 128, 128, paintSmoke);
        image("snow", ".png", 64, 64, paintSnow);
        // Each language code gets two pictures, named ad1- and ad3- followed by the code.
        for (std::string_view code : languageCodes)
            for (int creative : {1, 3})
                image("ad" + std::to_string(creative) + "-" + std::string(code), ".png", 365, 163,
                      [creative, code](cairo_t* cr) { paintSlogan(cr, creative, code); });
    }
    // This run has to finish here: the jobs queued below read lib, which is complete once the
    // first-phase jobs are done.
    failed += jobs.run(threads);

    // Phase 2: the puzzle pictures (scenery + ponies + decoration) and what is made from them.
    for (const auto& e : puzzle::puzzleCatalogue) {
        // In a subset run this entry may need no scenery but the castle and no sheet but
        // pinkpony's, since lib holds no others then.
        if (o.subset && e.puzzleName != "puzzle1") continue;
        jobs.add([&, ep = &e] {
            const Surface pic = puzzlePicture(*ep, lib);
            const std::string name(ep->puzzleName);
            bool ok = writeTiers(dir, name, ".jpg", pic);
            // substr(6) drops the word puzzle, so puzzle12 becomes puz12. The write stands before
            // && ok so that it is tried even after an earlier failure.
            ok = writeTiers(dir, "puz" + name.substr(6), ".jpg", thumbnail(pic)) && ok;
            if (name == "puzzle2") ok = writeTiers(dir, "puz2set", ".jpg", panelPreview(&pic)) && ok;
            return ok;
        });
    }
    if (!o.subset) jobs.add([&] { return writeTiers(dir, "blankpuz", ".jpg", panelPreview(nullptr)); });
    failed += jobs.run(threads);
    return failed;
}

}  // namespace assetgen
