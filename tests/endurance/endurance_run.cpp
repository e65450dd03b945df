/*
 * Plays the game through one random session per seed, checks it after every step and reports what
 * came of it. Building a Sequence draws the window, language and store flavour, starts the game
 * and attaches the checks; playing it runs the start, a loop of randomly chosen steps and the way
 * back to the title. Each of these stages goes through the same wrapper, which turns a throw or a
 * failed check into the failure that ends the run. The choices come from one generator, so an
 * added, removed or moved draw changes everything that follows it for a given seed. Figures and a
 * digest build up along the way and are copied into the outcome at the end.
 */
#include "tests/endurance/endurance_run.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/util/rng.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "scenes/title_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/endurance/endurance_checks.hpp"
#include "tests/endurance/endurance_support.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/support/game_fixture.hpp"

namespace endurance {

namespace {

namespace settings = shell::settings;
using eng::RawInput;
using shell::test::Point;
using TP = eng::TouchPhase;

// Picked by an index from 0 to 16, both ends included; a change in the number of entries has to be
// carried over to that bound in the constructor.
constexpr std::array<const char*, 17> kLanguages = {"en", "es",      "fr",      "it", "ru", "ja",
                                                    "ko", "zh-Hant", "zh-Hans", "de", "sv", "nb",
                                                    "fi", "da",      "pt",      "ar", "nl"};
// The content area a random touch falls in: the 480 × 320 area and some of the margins around it.
constexpr double kLeft = -60, kRight = 540, kTop = -40, kBottom = 360;

// --- One sequence ---

struct Plan {
    // From 1 to 12, as in the thumbnails' names and in the pair the checks report for a visit.
    int puzzle = 1;
    // One of the counts in kGrids. The settings must hold it before the thumbnail is tapped, so
    // the steps towards the plan compare it with them first.
    int pieces = 9;
    // While this and `reached` are both true, seven in ten of the steps in an unfinished puzzle
    // drop a piece exactly at home.
    bool solve = false;
    // While false, the title's steps are drawn towards the plan; followPlan sets it and
    // newPlanAfterVisit clears it.
    bool reached = false;
};

// Good for one run: the figures and the digest are never reset. It must stay where it was built,
// since the frame hook holds its address and the checks hold a reference to its figures.
class Sequence {
  public:
    Sequence(std::uint32_t seed, std::ostream* trace) : seed_(seed), rng_(seed), trace_(trace) {
        shell::test::GameOptions o;
        o.seed = seed;
        // Mostly the default window; now and then another size, the smallest, or one of the 4x tier.
        const std::array<std::pair<int, int>, 8> sizes = {{{960, 640},
                                                           {480, 320},
                                                           {1280, 720},
                                                           {1024, 768},
                                                           {1366, 768},
                                                           {800, 1000},
                                                           {1440, 900},
                                                           {1920, 1280}}};
        // 4% of the seeds get the large window and 51% the default one. The other 45% choose
        // evenly among the eight sizes, the default being one of them, so it comes up in about
        // 56.6% of runs.
        const double pick = rng_.random();
        if (pick < 0.04) {
            o.width = 2400, o.height = 1600;  // 5 pixels a unit: the 4x tier
        } else if (pick < 0.55) {
            o.width = 960, o.height = 640;
        } else {
            const auto& s = sizes[static_cast<std::size_t>(rng_.random(0, sizes.size() - 1))];
            o.width = s.first, o.height = s.second;
        }
        // Kept equal to the game's window from here on, because finger positions are worked out
        // from them; resize changes both together.
        windowW_ = o.width, windowH_ = o.height;
        // Seven seeds in ten leave the language unset, which the start note shows as "(no
        // locale)".
        if (rng_.random() < 0.3) o.language = kLanguages[static_cast<std::size_t>(rng_.random(0, 16))];
        // The first flavour is taken in 85% of runs and can also come out of the draw over all
        // seven, about 87% in total.
        const auto& flavour =
            shell::kStoreFlavourNames[rng_.random() < 0.15 ? static_cast<std::size_t>(rng_.random(0, 6)) : 0];
        o.flavour = flavour.first;
        o.splash = rng_.random() < 0.1;
        describeStart_ = std::to_string(o.width) + "x" + std::to_string(o.height) + " " +
                         o.language.value_or("(no locale)") + " " + std::string(flavour.second) +
                         (o.splash ? " splash" : "");
        game_ = std::make_unique<shell::test::Game>(o);
        game_->allowLeftovers();  // checked after every step, with the seed
        // The checks need the finished game and the hook below calls the checks, so the order is
        // game, checks, hook.
        checks_.emplace(*game_, figures_);
        game_->rt().addSystemHook([this](const eng::FrameEvent&) { checks_->everyFrame(); });
        // The first plan comes from the seed by arithmetic, not from a draw, so any sixty
        // consecutive seeds within a block from a multiple of 60 meet each puzzle at each grid
        // once. Seed 137 gives puzzle 6 (137 % 12 is 5), the second grid (137 / 12 is 11, 11 % 5
        // is 1) and no solving (137 / 60 is 2).
        plan_.puzzle = 1 + static_cast<int>(seed % 12);
        plan_.pieces = kGrids[(seed / 12) % 5];
        plan_.solve = (seed / 60) % 3 != 2;  // two blocks of sixty seeds in three solve their first plan
        // The translation is reached through a shared instance, so it is cleared here of whatever
        // an earlier sequence in the same process left in it.
        FingerTranslation::get().reset();
    }

    // Stops at the first failure, with the step and action that led to it already in the outcome.
    Outcome play() {
        Outcome out;
        out.seed = seed_;
        const auto t0 = std::chrono::steady_clock::now();
        note("start " + describeStart_ + "; plan puzzle " + std::to_string(plan_.puzzle) + " at " +
             std::to_string(plan_.pieces) + (plan_.solve ? ", solved" : ""));
        // The start goes through attempt like a step, so a throw while entering the title is
        // reported the same way and the checks also see the first state.
        if (!attempt(
                "start", [&] { start(); }, out))
            return finish(out, t0);
        // A plan to be solved adds two steps a piece, as many steps go elsewhere: with 24 pieces
        // the range of 30 to 90 becomes 78 to 138.
        const int steps = static_cast<int>(rng_.random(30, 90)) + (plan_.solve ? plan_.pieces * 2 : 0);
        for (int step = 1; step <= steps && !game_->rt().exitRequested(); ++step) {
            out.step = step;
            const auto [kind, act] = chooseAction();
            // Counted before it runs, so a step that fails is in the figures too.
            ++figures_.actions[kind];
            ++figures_.steps;
            if (!attempt(kind, act, out)) return finish(out, t0);
        }
        // The game asking to exit is a valid end, for example after a back key: it is counted, and
        // nothing is wound down.
        if (game_->rt().exitRequested()) {
            ++figures_.exits;
        } else {
            // Marks the closing stage, which is none of the numbered steps.
            out.step = -1;
            if (!attempt(
                    "back to the title and a quiet second", [&] { windDown(); }, out))
                return finish(out, t0);
        }
        return finish(out, t0);
    }

  private:
    using Action = std::function<void()>;

    // --- Running a step and its checks ---

    bool attempt(const std::string& kind, const Action& act, Outcome& out) {
        // Set before the action runs, so that a throw is already tied to its name.
        out.action = kind;
        try {
            act();
        } catch (const std::exception& e) {
            out.failure = std::string("threw: ") + e.what();
        } catch (...) {
            out.failure = "threw something that is no std::exception";
        }
        // After a throw the checks are skipped, which keeps the throw as the failure reported
        // instead of one of its consequences.
        if (out.failure.empty()) {
            if (auto f = checks_->afterStep()) out.failure = *f;
        }
        // Comes after the checks because it asks them which visit is under way. It may draw a new
        // plan, so it is part of the seed's order of draws.
        followPlan();
        noteStepDone();
        out.ok = out.failure.empty();
        return out.ok;
    }

    // Every way out of play passes here. The count of one lets Figures::add total the runs; the
    // seconds are wall-clock time and differ between runs of the same seed, which is why they stay
    // out of the digest.
    Outcome finish(Outcome& out, std::chrono::steady_clock::time_point t0) {
        figures_.sequences = 1;
        figures_.frames = game_->rt().frame();
        figures_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.figures = figures_;
        out.digest = digest_.h;
        if (!out.ok) note("FAILED: " + out.failure);
        return out;
    }

    // Makes no random draws, so a run with a trace takes the same steps as one without.
    void note(const std::string& what) {
        if (trace_) *trace_ << "  [" << game_->rt().frame() << "] " << what << "\n";
    }

    // Adds the scene, the frame, the place of each piece and the settings file's bytes to the
    // digest, so that two runs of one seed can be compared by a single value. Pieces are numbered
    // from 1.
    void noteStepDone() {
        digest_.add(game_->currentScene());
        digest_.add(static_cast<double>(game_->rt().frame()));
        if (auto* p = puzzleScene()) {
            puzzle::test::ScenePeer peer{*p};
            for (int k = 1; k <= peer.pieces(); ++k) {
                digest_.add(peer.image(k).x());
                digest_.add(peer.image(k).y());
            }
        }
        // A settings file that can't be read adds nothing.
        if (auto text = faults::readBytes(settingsFile())) digest_.add(*text);
    }

    // --- What the game shows ---

    shell::test::Game& game() { return *game_; }
    eng::Runtime& rt() { return game_->rt(); }
    std::string scene() const { return game_->currentScene(); }
    bool settled() const { return !game_->changing(); }
    std::filesystem::path settingsFile() {
        return std::filesystem::path(game_->harness().documentsFolder()) / "settings.json";
    }

    // Null unless the current scene's name carries a puzzle number and its instance is a puzzle
    // scene. The piece actions dereference the result untested: they are chosen only when it was
    // not null and run straight after the choice.
    puzzle::PuzzleScene* puzzleScene() {
        if (!shell::puzzleNumber(scene())) return nullptr;
        return dynamic_cast<puzzle::PuzzleScene*>(game_->app().registry().instance(scene()));
    }
    // Looks the title up by name whatever scene is current, unlike puzzleScene; callers test the
    // result for null.
    scenes::TitleScene* titleScene() {
        return dynamic_cast<scenes::TitleScene*>(game_->app().registry().instance(shell::kTitleScene));
    }
    // The centre of a named object that shows, if there is one.
    std::optional<Point> shown(const std::string& name) {
        // A missing object, a hidden one and one faded to nothing all give no point, so callers
        // need one test for the three.
        auto obj = game_->find(name);
        if (!obj || !game_->harness().effectivelyVisible(obj) || game_->harness().effectiveAlpha(obj) <= 0)
            return std::nullopt;
        return shell::test::Game::centreOf(obj);
    }

    double uniform(double a, double b) { return a + (b - a) * rng_.random(); }
    bool chance(double p) { return rng_.random() < p; }
    // Both ends are included: upTo(11) gives 0 to 11, hence 1 + upTo(11) for the twelve
    // thumbnails.
    int upTo(int n) { return static_cast<int>(rng_.random(0, n)); }
    // Braces evaluate from left to right, so x is drawn before y with any compiler; as arguments
    // of a plain function call the two could swap.
    Point anywhere() { return {uniform(kLeft, kRight), uniform(kTop, kBottom)}; }

    // --- Touches ---

    void frames(int n) { game_->runFrames(n); }
    void tapAt(Point p) {
        note("tap " + at(p));
        game_->tap(p.x, p.y);
    }
    // The frame after the release lets the game run on once more before the step's checks look at
    // it.
    void holdAt(Point p, int n) {
        note("hold " + at(p) + " for " + std::to_string(n) + " frames");
        game_->touch(TP::Began, p.x, p.y);
        frames(n);
        game_->touch(TP::Ended, p.x, p.y);
        frames(1);
    }
    void dragFrom(Point a, Point b, int steps) {
        note("drag " + at(a) + " to " + at(b) + " in " + std::to_string(steps));
        game_->drag(a.x, a.y, b.x, b.y, steps);
    }
    static std::string at(Point p) { return pointText(p.x, p.y); }

    // A content point as a fraction of the window, where the window shows it now.
    std::pair<double, double> fraction(Point p) {
        // Content units go to pixels first, then to a share of the window. With a scale of 2 and
        // no offsets at 960 × 640, the point (120, 80) becomes (0.25, 0.25).
        const eng::ScreenMapping& m = rt().display().screenMapping();
        return {(p.x * m.scale + m.offsetX) / windowW_, (p.y * m.scale + m.offsetY) / windowH_};
    }

    // Two or three fingers (and now and then the mouse) down, moving and up in a random interleaving,
    // through the window's translation, which lets the first one through and drops the rest.
    void severalFingers() {
        FingerTranslation& ft = FingerTranslation::get();
        // Without a working translation the step still puts a second touch to the game, straight
        // into the engine.
        if (!ft.ok()) {
            doubleBegan();
            return;
        }
        const int count = 2 + upTo(1);
        note("several fingers: " + std::to_string(count) + (count == 3 ? "" : " and maybe the mouse"));
        // A finger goes from not down to down to done and never back, so each presses and lifts at
        // most once.
        struct Finger {
            SDL_FingerID id;
            Point p;
            bool down = false, done = false;
            bool mouse = false;
        };
        std::vector<Finger> fingers;
        for (int i = 0; i < count; ++i) fingers.push_back({static_cast<SDL_FingerID>(100 + i), anywhere()});
        // The mouse's id of 0 is never sent, as push passes no id for mouse events.
        if (count == 2 && chance(0.5)) fingers.push_back({0, anywhere(), false, false, true});
        for (int round = 0; round < 40; ++round) {
            // Rebuilt each round with pointers into `fingers`, which hold because that vector no
            // longer grows once the rounds begin.
            std::vector<Finger*> open;
            for (Finger& f : fingers)
                if (!f.done) open.push_back(&f);
            if (open.empty()) break;
            // One open finger takes one step per round: it presses if it is not down yet,
            // otherwise moves seven times in ten or lifts. The random pick is what interleaves the
            // fingers.
            Finger& f = *open[static_cast<std::size_t>(upTo(static_cast<int>(open.size()) - 1))];
            if (!f.down) {
                f.down = true;
                push(f, f.mouse ? SDL_MOUSEBUTTONDOWN : SDL_FINGERDOWN);
            } else if (chance(0.7)) {
                f.p = {f.p.x + uniform(-40, 40), f.p.y + uniform(-30, 30)};
                push(f, f.mouse ? SDL_MOUSEMOTION : SDL_FINGERMOTION);
            } else {
                f.done = true;
                push(f, f.mouse ? SDL_MOUSEBUTTONUP : SDL_FINGERUP);
            }
            // Half the rounds deliver nothing, so several events can pile up and reach the game
            // together.
            if (chance(0.5)) deliverFingers(upTo(2));
        }
        // After forty rounds some fingers may still be down; they are lifted here so that none is
        // held into the next step. One that never pressed sends nothing.
        for (Finger& f : fingers)
            if (f.down && !f.done) push(f, f.mouse ? SDL_MOUSEBUTTONUP : SDL_FINGERUP);
        deliverFingers(1);
    }
    template <class F>
    void push(const F& f, Uint32 type) {
        FingerTranslation& ft = FingerTranslation::get();
        const auto [nx, ny] = fraction(f.p);
        if (f.mouse)
            ft.mouse(type, nx, ny);
        else
            ft.finger(type, f.id, nx, ny);
    }
    // What the translation let through goes to the game in its window's pixels; then `n` frames.
    void deliverFingers(int n) {
        FingerTranslation& ft = FingerTranslation::get();
        // The translation gives pixels of its own window, which need not have the size of the
        // game's. If its width were 960 and the game's 480, a px of 600 would become 300.
        for (RawInput r : ft.take(figures_.fingersIgnored)) {
            r.px = r.px * windowW_ / ft.width();
            r.py = r.py * windowH_ / ft.height();
            if (trace_) {
                // Turned back into content units just for the trace, so the line reads like those
                // of the other touches.
                double x = 0, y = 0;
                rt().display().screenMapping().pixelsToContent(r.px, r.py, x, y);
                note(std::string("  finger ") + eng::phaseName(r.phase) + " " + at({x, y}));
            }
            rt().queueRaw(r);
        }
        frames(n);
    }

    // A second "began" straight into the engine in the middle of a touch, as a platform that sent a
    // second finger would.
    void doubleBegan() {
        // The two touches get a single end between them, at the second one's place: the first is
        // never ended on its own.
        const Point a = anywhere(), b = anywhere();
        note("second began " + at(a) + ", " + at(b));
        game_->touch(TP::Began, a.x, a.y);
        frames(1);
        game_->touch(TP::Moved, a.x + uniform(-30, 30), a.y + uniform(-30, 30));
        frames(upTo(2));
        game_->touch(TP::Began, b.x, b.y);
        frames(1);
        game_->touch(TP::Moved, b.x + uniform(-30, 30), b.y + uniform(-30, 30));
        frames(1);
        game_->touch(TP::Ended, b.x, b.y);
        frames(1);
    }

    void resize() {
        // Three in ten go to the smallest window and one in ten to a very wide, low one; the rest
        // take any size from 480 × 320 to 2600 × 1700, whatever its proportions.
        const double pick = rng_.random();
        if (pick < 0.3) {
            windowW_ = 480, windowH_ = 320;
        } else if (pick < 0.4) {
            windowW_ = 4096, windowH_ = 480;
        } else {
            windowW_ = static_cast<int>(rng_.random(480, 2600));
            windowH_ = static_cast<int>(rng_.random(320, 1700));
        }
        note("window " + std::to_string(windowW_) + "x" + std::to_string(windowH_));
        RawInput r;
        r.kind = RawInput::Kind::Resized;
        r.w = windowW_;
        r.h = windowH_;
        rt().queueRaw(r);
        // A frame passes so that the game takes in the new size before the next step works out
        // positions from its mapping.
        frames(1);
    }

    // In the middle of a touch, the release follows up to four frames after the key, when the game
    // may already be leaving the scene in which the touch began.
    void pressBack(bool midTouch) {
        note(midTouch ? "back key in the middle of a touch" : "back key");
        if (midTouch) {
            const Point p = anywhere();
            game_->touch(TP::Began, p.x, p.y);
            frames(1);
            game_->pressBack();
            frames(upTo(4));
            game_->touch(TP::Ended, p.x, p.y);
            frames(1);
        } else {
            game_->pressBack();
        }
    }

    // No end is sent for the touch here: it is cut off by the loss of focus or the trip to the
    // background, and the checks then see what the game made of it.
    void lifecycle() {
        const Point p = anywhere();
        game_->touch(TP::Began, p.x, p.y);
        frames(1 + upTo(2));
        if (chance(0.5)) {
            note("the window loses the touch");
            game_->harness().lifecycle(RawInput::Kind::FocusLost);
        } else {
            note("to the background and back");
            game_->harness().lifecycle(RawInput::Kind::Background);
            frames(upTo(10));
            game_->harness().lifecycle(RawInput::Kind::Foreground);
        }
        frames(1);
    }

    void wait(int n) {
        note("wait " + std::to_string(n) + " frames");
        frames(n);
    }

    // --- Choosing the step ---

    std::pair<std::string, Action> chooseAction() {
        // An alert comes first whatever scene is behind it, then a change under way, and only then
        // the scene's own steps.
        if (auto a = game_->alert()) return answerAlert(*a);
        if (!settled()) {
            // Most steps wait a change out, but four in ten send random input into it.
            if (chance(0.6)) return {"wait", [this] { wait(1 + upTo(20)); }};
            return anyAction();
        }
        const std::string s = scene();
        if (s == shell::kTitleScene) return titleAction();
        if (s == shell::kCreditsScene) return creditsAction();
        if (puzzleScene()) return puzzleAction();
        return anyAction();
    }

    std::pair<std::string, Action> answerAlert(const eng::AlertInfo& a) {
        const double pick = rng_.random();
        note("alert \"" + a.title + "\"");
        if (pick < 0.6) return {"alert: first button", [this] { game_->answerAlert(1); }};
        if (pick < 0.8) return {"alert: back key", [this] { game_->pressBack(); }};
        if (pick < 0.93) return {"alert: a tap somewhere", [this] { tapAt(anywhere()); }};
        // Buttons count from 1, so the size is the last one's number, and with a single button it
        // is the first again. The number is copied because the alert's data is gone by the time
        // the action runs.
        return {"alert: last button",
                [this, n = static_cast<int>(a.buttons.size())] { game_->answerAlert(n); }};
    }

    // The limits add up, so a step's share is the gap to the limit before it: drags get 0.36 -
    // 0.22, or 14%. An action draws its own places and lengths when it runs, after the choice.
    std::pair<std::string, Action> anyAction() {
        const double pick = rng_.random();
        if (pick < 0.22) return {"tap anywhere", [this] { tapAt(anywhere()); }};
        if (pick < 0.36) return {"drag anywhere", [this] { dragFrom(anywhere(), anywhere(), 1 + upTo(11)); }};
        if (pick < 0.44) return {"hold anywhere", [this] { holdAt(anywhere(), 1 + upTo(130)); }};
        if (pick < 0.58) return {"several fingers", [this] { severalFingers(); }};
        if (pick < 0.63) return {"a second began", [this] { doubleBegan(); }};
        if (pick < 0.70) return {"back key", [this] { pressBack(false); }};
        if (pick < 0.74) return {"back key mid-touch", [this] { pressBack(true); }};
        if (pick < 0.81) return {"resize", [this] { resize(); }};
        if (pick < 0.86) return {"focus or background", [this] { lifecycle(); }};
        // One wait in five may last up to 200 frames, the others up to 30; zero is possible and
        // leaves just the checks.
        return {"wait", [this] { wait(upTo(chance(0.2) ? 200 : 30)); }};
    }

    std::pair<std::string, Action> titleAction() {
        scenes::TitleScene* title = titleScene();
        const bool panel = title && title->settingsPanelOpen();
        // Slightly more than half the steps head for the plan until it is reached, since random
        // taps alone would seldom hit one puzzle at one grid. The chance is drawn only while the
        // plan is open.
        if (!plan_.reached && chance(0.55)) return {"title: towards the plan", [this] { towardsPlan(); }};
        const double pick = rng_.random();
        // With the panel open, 65% of these steps go to its controls and the rest to random input.
        if (panel) {
            if (pick < 0.2) return {"panel: pieces", [this] { tapNamed("piecesPanel"); }};
            if (pick < 0.35) return {"panel: help picture", [this] { tapNamed("backHelpPanel"); }};
            if (pick < 0.5) return {"panel: outline", [this] { tapNamed("outlinePanel"); }};
            if (pick < 0.65) return {"panel: close", [this] { tapNamed("settingsBackArrow"); }};
            return anyAction();
        }
        if (pick < 0.15) return {"title: a thumbnail", [this] { tapThumbnail(1 + upTo(11)); }};
        if (pick < 0.27)
            return {"title: drag the strip", [this] {
                        const Point a{uniform(0, 480), uniform(10, 70)};
                        dragFrom(a, {a.x + uniform(-350, 350), a.y + uniform(-20, 20)}, 1 + upTo(9));
                    }};
        if (pick < 0.35) return {"title: settings", [this] { tapNamed("settingsButton"); }};
        if (pick < 0.43)
            return {"title: parents' hold", [this] {
                        // Held for 101 to 131 frames or for 0 to 99, so both sides of 100 are
                        // tried. If the button doesn't show, the step does nothing.
                        if (auto p = shown("parentsButton"))
                            holdAt(*p, chance(0.6) ? 101 + upTo(30) : upTo(99));
                    }};
        if (pick < 0.48)
            return {"title: banner hold", [this] {
                        // The picture and its close control are tried equally often, again on both
                        // sides of 100 frames.
                        if (auto p = shown(chance(0.5) ? "promoPicture" : "bannerClose"))
                            holdAt(*p, chance(0.5) ? 101 + upTo(20) : upTo(99));
                    }};
        return anyAction();
    }

    // When the object doesn't show, a tap at a random point takes its place, so the step still
    // gives input. The random pause afterwards lets the next step fall at different moments of
    // what the tap set off.
    void tapNamed(const std::string& name) {
        if (auto p = shown(name)) {
            note("tap " + name);
            game_->tap(p->x, p->y);
            frames(upTo(20));
        } else {
            tapAt(anywhere());
        }
    }

    void tapThumbnail(int i) {
        auto t = game_->find("thumbnail" + std::to_string(i));
        if (!t) return;
        const double x = t->x();
        if (x < 10 || x > 470) {
            // Not shown: the strip is dragged towards it (the background drag moves it 1.25 times).
            const double wanted = 240 - x;
            // For a thumbnail at x = 700, `wanted` is -460, limited to -330; divided by 1.25, the
            // finger moves -264 and the strip the full 330. The tap is left to a later step, which
            // looks up the new place.
            const double dx = std::clamp(wanted, -330.0, 330.0) / scenes::title::kBackgroundDragRatio;
            dragFrom({240, 40}, {240 + dx, 40}, 2 + upTo(6));
            return;
        }
        note("tap thumbnail " + std::to_string(i));
        game_->tap(x, scenes::title::kThumbnailY);
        frames(upTo(8));
    }

    // One step of the plan: the count set on the settings panel, then the thumbnail.
    void towardsPlan() {
        // Takes one step per call so that the checks run in between: open the panel, tap the
        // pieces control until the count fits, close the panel, tap the thumbnail. The state is
        // read afresh each time, so random steps in between do no harm to the plan.
        scenes::TitleScene* title = titleScene();
        if (!title) return;
        const int count = settings::numberOfPieces(game_->settings());
        const bool panel = title->settingsPanelOpen();
        if (count != plan_.pieces) {
            tapNamed(panel ? "piecesPanel" : "settingsButton");
            frames(20);
        } else if (panel) {
            tapNamed("settingsBackArrow");
            frames(20);
        } else {
            tapThumbnail(plan_.puzzle);
        }
    }

    std::pair<std::string, Action> creditsAction() {
        const double pick = rng_.random();
        if (pick < 0.12) return {"credits: back", [this] { tapNamed("back"); }};
        if (pick < 0.3)
            return {"credits: a control", [this] {
                        // The index runs from 0 to 6 and must follow the list's length. A control
                        // that doesn't show becomes a tap at a random point.
                        const char* names[] = {"ratebutton", "webbutton", "moretolvern", "tolvern1",
                                               "tolvern4",   "tolvern6",  "textObject3"};
                        tapNamed(names[upTo(6)]);
                    }};
        return anyAction();
    }

    std::pair<std::string, Action> puzzleAction() {
        puzzle::PuzzleScene* p = puzzleScene();
        const bool complete = p->state().celebration.puzzleComplete;
        const double pick = rng_.random();
        // Once the puzzle is complete, the steps turn to the stars, waiting and leaving, and no
        // more pieces are picked by number.
        if (complete) {
            if (pick < 0.3) return {"celebration: wait", [this] { wait(30 + upTo(150)); }};
            if (pick < 0.55) return {"celebration: a star", [this] { tapStar(); }};
            if (pick < 0.65) return {"puzzle: back arrow", [this] { tapNamed("backButton"); }};
            return anyAction();
        }
        if (plan_.solve && plan_.reached && chance(0.7))
            return {"puzzle: a piece home", [this] { pieceHome(0); }};
        if (pick < 0.2) return {"puzzle: a piece near home", [this] { pieceHome(uniform(5, 60)); }};
        if (pick < 0.32) return {"puzzle: a piece anywhere", [this] { pieceTo(anywhere()); }};
        if (pick < 0.38) return {"puzzle: randomize", [this] { tapNamed("randomizeButton"); }};
        if (pick < 0.42) return {"puzzle: back arrow", [this] { tapNamed("backButton"); }};
        if (pick < 0.46) return {"puzzle: hold a piece", [this] { holdPiece(); }};
        return anyAction();
    }

    // Drops a tray piece on a circle of radius `spread` around its home; with 0 it lands exactly
    // there, and the angle, though still drawn, has no effect.
    void pieceHome(double spread) {
        puzzle::test::ScenePeer peer{*puzzleScene()};
        const int k = puzzle::test::trayPiece(peer);
        // Piece numbers start at 1, so 0 means there is no piece to take; the step then just lets
        // five frames pass.
        if (!k) return wait(5);
        const auto& s = peer.state().setup;
        const double angle = uniform(0, 2 * std::numbers::pi);
        const Point to{s.homeX[k] + spread * std::cos(angle), s.homeY[k] + spread * std::sin(angle)};
        note("piece " + std::to_string(k) + " to " + at(to) + (spread == 0 ? " (home)" : ""));
        puzzle::test::dragPieceTo(*game_, peer, k, to.x, to.y, 1 + upTo(7));
    }
    void pieceTo(Point to) {
        puzzle::test::ScenePeer peer{*puzzleScene()};
        const int k = puzzle::test::trayPiece(peer);
        if (!k) return wait(5);
        note("piece " + std::to_string(k) + " to " + at(to));
        puzzle::test::dragPieceTo(*game_, peer, k, to.x, to.y, 1 + upTo(9));
    }
    void holdPiece() {
        puzzle::test::ScenePeer peer{*puzzleScene()};
        const int k = puzzle::test::trayPiece(peer);
        // Even with a piece there may be no point to touch it at; both cases end in the short
        // wait.
        const auto p = k ? puzzle::test::touchPointOf(peer, k) : std::nullopt;
        if (!p) return wait(5);
        holdAt(*p, 1 + upTo(40));
    }
    void tapStar() {
        // Four random picks among twenty stars, each spent if that star doesn't show; the first
        // that shows is tapped.
        for (int tries = 0; tries < 4; ++tries)
            if (auto p = shown("star" + std::to_string(1 + upTo(19)))) return tapAt(*p);
        wait(10);
    }

    // --- Start and end ---

    void start() {
        if (game_->startup().splashGroup) {
            // Input during the splash, then the hand-over.
            for (int i = upTo(3); i > 0; --i) {
                // Run directly rather than through attempt, so these inputs are in none of the
                // step figures and are checked once, together with the whole start.
                auto [kind, act] = anyAction();
                act();
            }
            game_->runUntil([this] { return scene() == shell::kTitleScene && settled(); }, 600);
        } else {
            if (!game_->enter(shell::kTitleScene)) throw std::runtime_error("the title could not be entered");
        }
    }

    // Back to the title (the back key leaves a puzzle or the parents' screen), a quiet second, and the
    // checks that need one: no timer or tween left but the title's own.
    void windDown() {
        // Six rounds at most, so a game that never gets back to the title ends in a failure
        // instead of a hang. Answering an alert uses up a round, because the back key would go to
        // the alert.
        for (int i = 0; i < 6 && !rt().exitRequested(); ++i) {
            if (game_->alert()) {
                game_->answerAlert(1);
                continue;
            }
            frames(10);  // a change already asked for (100 or 200 ms after a tap) gets under way
            game_->settle(400);
            if (scene() == shell::kTitleScene) break;
            note("back key to leave " + scene());
            game_->pressBack();
            frames(12);
        }
        game_->settle(400);
        frames(40);
        // An exit during the way back is accepted, and the title's checks are then left out.
        if (rt().exitRequested()) return;
        if (scene() != shell::kTitleScene)
            throw std::runtime_error("the back key did not lead from " + scene() + " to the title");
        // Thrown rather than returned, so that attempt records it like any other failure of the
        // step.
        if (auto f = checks_->quietTitle()) throw std::runtime_error(*f);
    }

    // --- The plan ---

    // A plan is reached once its puzzle shows at its grid; once that visit is over, another is drawn.
    void followPlan() {
        const bool inPuzzle = puzzleScene() != nullptr;
        // Both numbers must match: the planned puzzle opened by a stray tap at another grid
        // doesn't reach the plan.
        if (inPuzzle && checks_->visit() == std::pair(plan_.puzzle, plan_.pieces)) plan_.reached = true;
        // Leaving ends the plan even if the puzzle was not solved.
        if (plan_.reached && !inPuzzle) newPlanAfterVisit();
    }

    // Later plans come from the generator, so only the first follows the seed's arithmetic; the
    // same puzzle and grid may be drawn again.
    void newPlanAfterVisit() {
        plan_.puzzle = 1 + upTo(11);
        plan_.pieces = kGrids[static_cast<std::size_t>(upTo(4))];
        plan_.solve = chance(0.5);
        plan_.reached = false;
        note("next plan: puzzle " + std::to_string(plan_.puzzle) + " at " + std::to_string(plan_.pieces));
    }

    std::uint32_t seed_;
    eng::Random rng_;
    std::ostream* trace_;
    Plan plan_;
    // Declared before the checks, which keep a reference to it, so it outlives them.
    Figures figures_;
    std::optional<Checks> checks_;  // goes after the game, whose runtime calls it every frame
    std::unique_ptr<shell::test::Game> game_;
    std::string describeStart_;
    int windowW_ = 960, windowH_ = 640;
    Digest digest_;
};

}  // namespace

// Counts are summed and the grids are merged as sets: one solved in ten runs still counts once.
// The seconds are the sum over the sequences, which is more than the time elapsed if they ran side
// by side.
void Figures::add(const Figures& o) {
    sequences += o.sequences;
    steps += o.steps;
    frames += o.frames;
    seconds += o.seconds;
    for (const auto& [k, v] : o.entries) entries[k] += v;
    puzzleGrids.insert(o.puzzleGrids.begin(), o.puzzleGrids.end());
    solvedGrids.insert(o.solvedGrids.begin(), o.solvedGrids.end());
    for (const auto& [k, v] : o.actions) actions[k] += v;
    fingersIgnored += o.fingersIgnored;
    exits += o.exits;
}

// Gives one line of name=value pairs; the counts per action are kept in the figures but not
// printed here.
std::string Figures::summary() const {
    std::ostringstream s;
    // Which of the 60 puzzles and grids were entered and solved, one character each (puzzle 1 at 9,
    // 12, 16, 20, 24 pieces, then puzzle 2…), so that the figures of several runs can be merged.
    const auto map = [](const std::set<std::pair<int, int>>& grids) {
        // Always 60 characters, in a fixed order. Puzzle 3 at 16 pieces is at index 2 * 5 + 2 =
        // 12, counted from 0.
        std::string m;
        for (int k = 1; k <= 12; ++k)
            for (int n : kGrids) m += grids.count({k, n}) ? '1' : '0';
        return m;
    };
    s << "sequences=" << sequences << " steps=" << steps << " frames=" << frames << " seconds=" << seconds
      << " puzzle_grids=" << puzzleGrids.size() << "/60 solved_grids=" << solvedGrids.size() << "/60"
      << " entered_map=" << map(puzzleGrids) << " solved_map=" << map(solvedGrids);
    for (const auto& [k, v] : entries) s << " entries_" << k << "=" << v;
    s << " fingers_ignored=" << fingersIgnored << " exits=" << exits;
    return s.str();
}

// The seed is noted before the game is built, so it is on record even if construction fails. That
// part lies outside attempt, and a throw from it goes to the caller instead of into an outcome.
Outcome runSequence(std::uint32_t seed, std::ostream* trace) {
    noteCurrentSeed(seed);
    Sequence sequence(seed, trace);
    return sequence.play();
}

}  // namespace endurance
