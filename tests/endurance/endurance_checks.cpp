/*
 * Checks a running game's invariants and reports the first one broken as a sentence, or nullopt
 * when all hold. afterStep judges the scene manager, focus, puzzle board, particles, listeners,
 * sounds and settings file in turn, leaving out some checks while a scene change runs. everyFrame
 * only records: it stamps in since_ the last frame on which each piece was disturbed, and
 * checkPuzzle reads those stamps to decide when a piece must be at rest, so everyFrame has to run
 * on each frame between steps. quietTitle is a separate check that afterStep does not call.
 */
#include "tests/endurance/endurance_checks.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/storage/box_store.hpp"
#include "puzzle/listener_names.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"
#include "tests/endurance/endurance_support.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/puzzle/scene_peer.hpp"

namespace endurance {

namespace {

// A piece left alone rests at its slot after this many frames (a glide across the screen takes some 60).
constexpr int kSettleFrames = 90;

// Joins names for a failure message: "title" and "puzzle1" give "title, puzzle1", and an empty
// list gives "nothing" so that the sentence still reads.
std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s.empty() ? "nothing" : s;
}

}  // namespace

// Key listeners already registered at construction become the baseline that
// checkOnlyTheCurrentScene adds to the scene's own, so build this before any scene-owned key
// listener exists, or that one is counted as permanent.
Checks::Checks(shell::test::Game& game, Figures& figures)
    : game_(&game), figures_(figures), keyBaseline_(static_cast<int>(game.rt().keys().listenerCount())) {}

// Null both when the current scene's name is no puzzle's and when its instance is not a
// PuzzleScene; callers use null to mean there is no board to judge.
puzzle::PuzzleScene* Checks::puzzleScene() {
    if (!shell::puzzleNumber(scene())) return nullptr;
    return dynamic_cast<puzzle::PuzzleScene*>(game_->app().registry().instance(scene()));
}

shell::GameScene* Checks::currentModule() {
    return dynamic_cast<shell::GameScene*>(game_->app().registry().instance(scene()));
}

// The order matters: reported errors and leftovers come first, as they explain later mismatches,
// and only the first failure is returned.
std::optional<std::string> Checks::afterStep() {
    shell::test::Game& g = *game_;
    if (auto a = g.alert(); a && a->title == shell::kErrorTitle)
        return "the scene manager reported: " + a->message;
    if (!g.leftovers().empty()) return shell::describe(g.leftovers().front());

    // One change at a time; between changes only the current scene is loaded.
    std::vector<std::string> loaded;
    for (const std::string& name : shell::allSceneNames())
        if (g.app().registry().isLoaded(name)) loaded.push_back(name);
    // A change may hold the outgoing and the incoming module together, so two are accepted here;
    // the stricter rule below applies once settled.
    if (loaded.size() > 2) return std::to_string(loaded.size()) + " scene modules loaded at once";
    const std::string current = scene();
    if (settled()) {
        // The main scene is expected to have no module loaded at all; any other current scene must
        // be the single one loaded.
        const bool onlyCurrent =
            current == shell::kMainScene ? loaded.empty() : loaded.size() == 1 && loaded.front() == current;
        if (!onlyCurrent)
            return "between changes, loaded: " + join(loaded) + " with '" + current + "' current";
    }
    // Must precede checkPuzzle, which relies on atHome_ being emptied and visit_ being set for the
    // puzzle just entered.
    trackEntries(current);

    // The touch focus.
    eng::Handle<eng::DisplayObject> focus = rt().touch().focus();
    if (!focus.isNull() && !onStage(focus)) return "the touch focus rests on an object that is gone";

    if (auto f = checkPuzzle()) return f;

    // Nothing of a puzzle outside one.
    bool puzzleLoaded = false;
    // Looks at all loaded modules, not just the current one, so a puzzle still loaded during a
    // change may keep its particles.
    for (const std::string& name : loaded)
        puzzleLoaded = puzzleLoaded || shell::puzzleNumber(name).has_value();
    const eng::ParticleLibrary& particles = *g.app().Particles();
    if (!puzzleLoaded &&
        (particles.emitterCount() || particles.particleTypeCount() || particles.liveParticles()))
        return "particles outside a puzzle: " + std::to_string(particles.emitterCount()) + " emitters, " +
               std::to_string(particles.particleTypeCount()) + " types, " +
               std::to_string(particles.liveParticles()) + " particles";

    // The main scene is left out because it has no module, which the check would report as a
    // failure.
    if (settled() && current != shell::kMainScene) {
        if (auto f = checkOnlyTheCurrentScene()) return f;
    }
    return checkSettingsFile();
}

// Walks up the parent chain to the stage, so an object that is alive but detached, or inside a
// detached group, counts as gone.
bool Checks::onStage(const eng::Handle<eng::DisplayObject>& obj) {
    if (!obj.alive()) return false;
    const eng::DisplayObject* stage = &rt().stage();
    for (const eng::DisplayObject* o = obj.get(); o; o = o->parentGroup())
        if (o == stage) return true;
    return false;
}

// Counts a visit only when the current scene's name changes, so repeated steps within one scene
// add nothing. Puzzles share the single key "puzzle"; other scenes are counted by name.
void Checks::trackEntries(const std::string& current) {
    if (current == lastScene_) return;
    lastScene_ = current;
    if (current == shell::kMainScene) return;
    const auto k = shell::puzzleNumber(current);
    ++figures_.entries[k ? "puzzle" : current];
    if (!k) return;
    // Homes belong to one visit: kept over, piece 3 of the last puzzle would be compared with
    // piece 3 of this one.
    atHome_.clear();
    const int n = puzzleScene() ? puzzleScene()->state().setup.numberOfPieces : 0;
    figures_.puzzleGrids.insert({*k, n});
    visit_ = {*k, n};
}

// Every piece in the tray (or gliding back there), held, at its home or hidden.
std::optional<std::string> Checks::checkPuzzle() {
    puzzle::PuzzleScene* scene = puzzleScene();
    // The board is judged only while the scene has this frame listener and no change is running;
    // at other times its state is not held to these rules.
    if (!scene || !settled() || !scene->scope().hasFrameListener(puzzle::kListenforback)) return std::nullopt;
    puzzle::test::ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();
    const long long frame = rt().frame();
    int placed = 0, inHand = 0;
    for (int k = 1; k <= peer.pieces(); ++k) {
        const eng::Image& img = peer.image(k);
        const std::string piece = "piece " + std::to_string(k) + " ";
        if (s.play.piecePlaced[k]) {
            ++placed;
            const std::pair<double, double> here{img.x(), img.y()};
            // Compared exactly, with no tolerance: a placed piece must sit on its home coordinates
            // to the last bit.
            if (here != std::pair(s.setup.homeX[k], s.setup.homeY[k]))
                return piece + "is placed away from its home";
            // emplace keeps the position first seen in this visit, so the next test also catches a
            // home that shifts together with its piece, which the comparison above would pass.
            auto [it, fresh] = atHome_.emplace(k, here);
            if (it->second != here) return piece + "moved after it was placed";
            // Equality is the failure: a placed piece must show while the puzzle is unfinished and
            // be hidden once it is complete.
            if (img.isVisible() == s.celebration.puzzleComplete)
                return piece + "shows wrongly for the celebration";
            continue;
        }
        inHand += peer.piece(k).isFocus ? 1 : 0;
        if (!peer.piece(k).picked) {
            if (img.isVisible()) return piece + "is neither dealt nor placed but shows";
            continue;
        }
        if (!img.isVisible()) return piece + "is dealt but hidden";
        // In the tray, or on its way back there: at rest once it is left alone long enough.
        const auto it = since_.find(k);
        // A piece last disturbed on frame 200 may still be gliding through frame 290 and is judged
        // from 291 on. Without a stamp in since_ it is not judged.
        if (it != since_.end() && frame - it->second > kSettleFrames) {
            const double traySize = s.setup.trayScale * s.setup.resolutionScale;
            if (std::abs(img.x() - s.tray.trayX[k]) > 1 || std::abs(img.y() - s.tray.trayY[k]) > 1)
                return piece + "does not come to rest at its tray slot: " + pointText(img.x(), img.y()) +
                       " for " + pointText(s.tray.trayX[k], s.tray.trayY[k]);
            if (std::abs(img.xScale() - traySize) > 1e-9)
                return piece + "rests in the tray at the wrong size";
        }
    }
    // From here the scene's own counters are compared with what the loop counted piece by piece.
    if (s.play.placedCount != placed) return "the placed count is off";
    if (inHand > 1) return std::to_string(inHand) + " pieces held at once";
    if (s.play.handFree != (inHand == 0)) return "the free hand does not match the pieces held";
    if (s.celebration.puzzleComplete != (placed == peer.pieces()))
        return "the celebration does not match the board";
    // Recorded only after the completion flag has been matched with the board, so a wrong flag
    // cannot count a grid as solved.
    if (s.celebration.puzzleComplete) figures_.solvedGrids.insert(visit_);
    return std::nullopt;
}

// Once a frame: the last frame on which each piece of the puzzle shown was held, dealt, given
// another slot or moved by a finger (a move that is no step of the glide back: 0, 1, 15 or 16 units
// an axis); from then on it must come to rest at its slot. A touch that picks a piece up and lets it
// go within one frame shows only so.
void Checks::everyFrame() {
    puzzle::PuzzleScene* scene = puzzleScene();
    // Outside a puzzle both maps are dropped, so the next puzzle's pieces start as fresh and get a
    // full settling time.
    if (!scene) {
        pieces_.clear();
        since_.clear();
        return;
    }
    const puzzle::PuzzleState& s = scene->state();
    const long long frame = rt().frame();
    // A step from 100 to 116 on an axis is 16 and leaves the clock running; a step from 100 to 107
    // is 7 and restarts it.
    const auto glideStep = [](double d) {
        d = std::abs(d);
        return d == 0 || d == 1 || d == 15 || d == 16;
    };
    for (int k = 1; k <= s.setup.numberOfPieces; ++k) {
        const eng::Image& img = *s.board.pieceImages[k].image;
        const std::array<double, 5> now{s.tray.trayX[k], s.tray.trayY[k],
                                        s.board.pieceImages[k].picked ? 1.0 : 0.0, img.x(), img.y()};
        // On first sight the entry equals now, so only the fresh flag makes the piece count as
        // disturbed.
        auto [it, fresh] = pieces_.emplace(k, now);
        const std::array<double, 5>& was = it->second;
        const bool sameSlot = was[0] == now[0] && was[1] == now[1] && was[2] == now[2];
        if (fresh || !sameSlot || s.play.pieceHeld[k] || !glideStep(now[3] - was[3]) ||
            !glideStep(now[4] - was[4]))
            since_[k] = frame;
        // Must come last: was refers to this same entry, and writing earlier would make each
        // comparison see no change.
        it->second = now;
    }
}

// Between changes: the frame and key listeners, touch listeners and playing sounds are the current
// scene's own, and every touch listener on its objects is registered through its scope.
std::optional<std::string> Checks::checkOnlyTheCurrentScene() {
    shell::GameScene* module = currentModule();
    if (!module) return "the current scene '" + scene() + "' has no module";
    int frameListeners = 0, keyListeners = 0, touchListeners = 0;
    std::vector<std::string> sounds;
    // Adds up what the scene's scope holds by kind; the totals are then matched with the
    // runtime's, so a listener that bypassed the scope shows as a difference.
    for (const shell::Leftover& l : module->scope().pending()) {
        frameListeners += l.kind == "frame listener";
        keyListeners += l.kind == "key listener";
        touchListeners += l.kind == "touch listener";
        if (l.kind == "sound") sounds.push_back(l.name);
    }
    if (static_cast<int>(rt().frameListeners().size()) != frameListeners)
        return std::to_string(rt().frameListeners().size()) + " frame listeners registered, " +
               std::to_string(frameListeners) + " of them the current scene's";
    if (static_cast<int>(rt().keys().listenerCount()) != keyListeners + keyBaseline_)
        return std::to_string(rt().keys().listenerCount()) + " key listeners registered, " +
               std::to_string(keyListeners + keyBaseline_) + " expected";
    eng::AudioService& audio = game_->app().audio();
    // Channels are numbered from 1. A playing channel is matched by its file name with the sounds
    // pending in the scope.
    for (int ch = 1; ch <= eng::AudioService::kChannelCount; ++ch) {
        if (!audio.isPlaying(ch)) continue;
        const std::string file = audio.channelFile(ch);
        if (std::find(sounds.begin(), sounds.end(), file) == sounds.end())
            return "'" + file + "' plays on channel " + std::to_string(ch) + ", not loaded by '" + scene() +
                   "'";
    }
    // Touch listeners: only on the current scene's objects and the scene manager's blocker.
    const eng::DisplayObject* screen = game_->scenewright().currScreen().get();
    const eng::DisplayObject* blocker = game_->scenewright().touchBlocker().get();
    std::string stray;
    std::size_t inScene = 0;
    // The inside flag is passed by value, so it holds for the screen's subtree and does not spread
    // to siblings visited later.
    std::function<void(eng::DisplayObject&, bool)> walk = [&](eng::DisplayObject& o, bool inside) {
        inside = inside || &o == screen;
        if (o.hasTouchListeners() && !inside && &o != blocker && stray.empty())
            stray = o.name().empty() ? std::string("an object without a name") : "'" + o.name() + "'";
        // Counts slots, not objects: one object with two touch listeners adds two, as the scope's
        // list is counted by listener.
        if (inside) inScene += o.touchSlots().size();
        if (o.isDisplayGroup())
            for (const auto& c : static_cast<const eng::Group&>(o).children()) walk(*c, inside);
    };
    walk(rt().stage(), false);
    if (!stray.empty()) return stray + " listens to touches outside the current scene";
    if (inScene != static_cast<std::size_t>(touchListeners))
        return std::to_string(inScene) + " touch listeners on '" + scene() + "''s objects, " +
               std::to_string(touchListeners) + " of them registered through its scope";
    return std::nullopt;
}

// rating.data may be absent, settings.json may not; any other name in the folder fails, including
// a temporary file left by a save.
std::optional<std::string> Checks::checkSettingsFile() {
    const std::filesystem::path docs = game_->harness().documentsFolder();
    for (const std::string& name : faults::namesIn(docs))
        if (name != "settings.json" && name != "rating.data") return "the documents folder holds " + name;
    const std::optional<std::string> text = faults::readBytes(docs / "settings.json");
    if (!text) return "there is no settings file";
    int dropped = 0;
    const auto entries = eng::decodeBoxText(*text, dropped);
    // A partly readable file fails too: one dropped entry is enough. The message quotes at most
    // 200 bytes of the text.
    if (!entries || dropped) return "the settings file does not parse whole: " + text->substr(0, 200);
    if (auto f = unusableSetting(*entries)) return "the settings file: " + *f;
    return std::nullopt;
}

// Call only while the current scene has a module, since the pointer is used directly. Timers and
// tweens need not be zero, but the runtime's totals must equal those in the scene's scope: 2
// running with 1 in the scope fails.
std::optional<std::string> Checks::quietTitle() {
    shell::GameScene* m = currentModule();
    int timers = 0, tweens = 0;
    for (const shell::Leftover& l : m->scope().pending()) {
        timers += l.kind == "timer";
        tweens += l.kind == "tween";
    }
    if (static_cast<int>(rt().timers().size()) != timers)
        return std::to_string(rt().timers().size()) + " timers pending on a quiet title, " +
               std::to_string(timers) + " of them the title's";
    if (static_cast<int>(rt().tweens().size()) != tweens)
        return std::to_string(rt().tweens().size()) + " tweens running on a quiet title, " +
               std::to_string(tweens) + " of them the title's";
    return std::nullopt;
}

}  // namespace endurance
