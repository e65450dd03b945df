// The puzzle scene's set-up: what every puzzle at every grid holds once it is entered, the sounds and
// settings it reads, and re-entry building everything afresh.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "puzzle/fairy_dust.hpp"
#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::PuzzleScene;
using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::loadedPuzzle;
using shell::test::Game;

// The grids that the every-puzzle test enters. Each needs its entry in kTrayScale too: the test
// looks the scale up with at(), which throws for a missing key.
constexpr int kGrids[] = {9, 12, 16, 20, 24};
const std::map<int, double> kTrayScale = {{9, 0.2}, {12, 0.25}, {16, 0.25}, {20, 0.25}, {24, 0.3}};

// The roster counts from 1 to kRosterSize, and the descriptor is dereferenced unchecked, so i must
// stay in that range. The name returned is the key for an entry's placements and also the name the
// sprite carries in its group.
std::string roster(int i) {
    return std::string(sheets::ponyDescriptor(i)->pony);
}

// The names of the group's children from the bottom, as far as `count` reaches.
std::vector<std::string> bottomChildren(const eng::Group& g, std::size_t count) {
    std::vector<std::string> names;
    // Children count from 0 here, unlike the roster. Stopping at numChildren() makes a group with
    // too few children give a short list, which fails the caller's comparison instead of reading
    // past the end.
    for (std::size_t i = 0; i < count && i < g.numChildren(); ++i) names.push_back(g.child(i)->name());
    return names;
}

TEST(PuzzleScene, EntersShowingItsBackdropAndFrameAndLeavesForTheTitleByTheBackKey) {
    Game game;
    PuzzleScene* scene = enterPuzzle(game, 3);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->puzzleNumber(), 3);
    const puzzle::SetupState& s = scene->state().setup;
    // Compares addresses: the screen being shown must be the very group the scene's state holds,
    // not one that merely looks like it.
    EXPECT_EQ(game.scenewright().currScreen().get(), s.sceneGroup.get());
    EXPECT_TRUE(s.boardBackdrop->effectivelyVisible());
    EXPECT_TRUE(s.puzzleFrame->effectivelyVisible());
    // The backdrop lies over the board with its top-left corner at (94, 0); the frame is centred on
    // the content area and overhangs it on every side.
    const eng::Bounds backdrop = s.boardBackdrop->contentBounds();
    EXPECT_DOUBLE_EQ(backdrop.xMin, 94);
    EXPECT_DOUBLE_EQ(backdrop.yMin, 0);
    EXPECT_DOUBLE_EQ(backdrop.xMax, 94 + 387);
    EXPECT_DOUBLE_EQ(backdrop.yMax, 322);
    const eng::Bounds frame = s.puzzleFrame->contentBounds();
    // Centred on (240, 160) and 693 by 360 in size, the frame runs from -106.5 to 586.5 across and
    // from -20 to 340 down.
    EXPECT_DOUBLE_EQ((frame.xMin + frame.xMax) / 2, 240);
    EXPECT_DOUBLE_EQ((frame.yMin + frame.yMax) / 2, 160);
    EXPECT_DOUBLE_EQ(frame.xMax - frame.xMin, 693);
    EXPECT_DOUBLE_EQ(frame.yMax - frame.yMin, 360);

    // Everything read through s comes before this leave, because the leave unloads the scene that
    // s refers into. After it only the game is asked.
    ASSERT_TRUE(leaveByBackKey(game));
    EXPECT_FALSE(game.app().registry().isLoaded("puzzle3"));
    EXPECT_EQ(game.app().Particles()->emitterCount(), 0u);
    EXPECT_EQ(game.app().Particles()->particleTypeCount(), 0u);
}

// Every puzzle at every grid: the entry's ponies made hidden in roster order at their places, scales
// and facings, the decoration of its picture, and the grid's lists, counters and tray scale.
TEST(PuzzleScene, EveryPuzzleAtEveryGridStartsFromItsEntryAndTheSettings) {
    // One game serves all 60 entries, 12 puzzles at 5 grids, so anything an earlier entry left
    // behind would show up in a later one.
    Game game;
    for (int k = 1; k <= 12; ++k) {
        for (int n : kGrids) {
            SCOPED_TRACE("puzzle " + std::to_string(k) + ", " + std::to_string(n) + " pieces");
            PuzzleScene* scene = enterPuzzle(game, k, n);
            ASSERT_NE(scene, nullptr);
            const puzzle::PuzzleEntry& entry = *puzzle::puzzleEntry(k);
            const puzzle::PuzzleState& st = scene->state();
            const puzzle::SetupState& s = st.setup;

            EXPECT_EQ(s.numberOfPieces, n);
            EXPECT_EQ(s.puzzleName, "puzzle" + std::to_string(k));
            EXPECT_EQ(s.sceneryPicture, entry.sceneryPicture);
            EXPECT_EQ(s.celebrationKind, 1);
            EXPECT_DOUBLE_EQ(s.trayScale, kTrayScale.at(n));

            // Ponies: exactly the entry's, in roster order at the bottom of the group, hidden.
            std::vector<std::string> expectedOrder;
            // Walking the roster in order makes expectedOrder grow from the bottom of the group
            // upwards. A null place means the entry does not show this pony, and then its flag,
            // descriptor, sheet and sprite must all be absent together.
            for (int i = 1; i <= puzzle::kRosterSize; ++i) {
                const std::string name = roster(i);
                const puzzle::PonyPlacement* place = entry.placement(name);
                SCOPED_TRACE(name);
                EXPECT_EQ(scene->ponyFlags()[i], place != nullptr);
                EXPECT_EQ(st.ponies.ponyDescriptors[i] != nullptr, place != nullptr);
                EXPECT_EQ(st.ponies.ponySheets[i] != nullptr, place != nullptr);
                const eng::Handle<eng::Sprite>& sprite = st.ponies.ponySprites[i];
                // An assertion, not an expectation: the checks below dereference both the sprite
                // and its place, so a mismatch has to end the test here.
                ASSERT_EQ(static_cast<bool>(sprite), place != nullptr);
                if (!place) continue;
                expectedOrder.push_back(name);
                EXPECT_EQ(sprite->parentGroup(), s.sceneGroup.get());
                EXPECT_FALSE(sprite->isVisible());
                EXPECT_DOUBLE_EQ(sprite->x(), place->x);
                EXPECT_DOUBLE_EQ(sprite->y(), place->y);
                // A positive xScale faces left, and facing right mirrors the sprite by negating
                // xScale alone. A pony at scale 0.25 facing right has xScale -0.25 and yScale
                // 0.25.
                EXPECT_DOUBLE_EQ(sprite->xScale(),
                                 place->facing == puzzle::Facing::left ? place->scale : -place->scale);
                EXPECT_DOUBLE_EQ(sprite->yScale(), place->scale);
                EXPECT_DOUBLE_EQ(sprite->rotation(), 0);
                EXPECT_EQ(sprite->sequence(), "walk");
                EXPECT_FALSE(sprite->isPlaying());
                EXPECT_EQ(sprite->frameNumber(), 1);
            }
            // Then the decoration (hidden, when the picture has one), the backdrop and the frame.
            const puzzle::Decoration* deco = puzzle::decorationFor(entry.sceneryPicture);
            ASSERT_EQ(s.decorations.count(), deco ? 1 : 0);
            if (deco) {
                expectedOrder.push_back("decoration");
                // The list counts from 1, so the single decoration is at index 1.
                const eng::Handle<eng::Image>& d = s.decorations[1];
                EXPECT_FALSE(d->isVisible());
                const eng::Bounds b = d->contentBounds();
                // The centre is worked out from the bounds, so the check holds wherever the
                // image's own anchor lies.
                EXPECT_DOUBLE_EQ((b.xMin + b.xMax) / 2, deco->x);
                EXPECT_DOUBLE_EQ((b.yMin + b.yMax) / 2, deco->y);
                EXPECT_DOUBLE_EQ(b.xMax - b.xMin, deco->width);
                EXPECT_DOUBLE_EQ(b.yMax - b.yMin, deco->height);
            }
            expectedOrder.push_back("boardBackdrop");
            expectedOrder.push_back("puzzleFrame");
            // Only as many children as expected are compared. For puzzle 5 that is pinkwings, the
            // decoration if its picture has one, boardBackdrop and puzzleFrame; whatever lies
            // above them is not looked at.
            EXPECT_EQ(bottomChildren(*s.sceneGroup, expectedOrder.size()), expectedOrder);

            // The grid's tables, 1..N, and nothing placed, held or celebrated.
            for (const auto* list :
                 {&s.pieceAnchorX, &s.pieceAnchorY, &s.maskOffsetX, &s.maskOffsetY, &s.homeX, &s.homeY})
                EXPECT_EQ(list->count(), n);
            EXPECT_EQ(s.pieceMasks.count(), n);
            EXPECT_EQ(st.play.piecePlaced.count(), n);
            for (bool placed : st.play.piecePlaced) EXPECT_FALSE(placed);
            // The held flags number 24, as many as the largest grid has pieces, even when the grid
            // has 9. The twelve tray slots below are just as independent of n, while piecePlaced
            // above follows it.
            EXPECT_EQ(st.play.pieceHeld.count(), 24);
            for (bool held : st.play.pieceHeld) EXPECT_FALSE(held);
            EXPECT_EQ(st.tray.traySlotTaken.count(), 12);
            EXPECT_EQ(st.play.placedCount, 0);
            EXPECT_FALSE(st.play.randomizeFaded);
            EXPECT_TRUE(st.play.handFree);
            EXPECT_FALSE(st.celebration.puzzleComplete);
            EXPECT_FALSE(st.celebration.starShower);
            EXPECT_TRUE(st.celebration.fallingStars.empty());
            EXPECT_EQ(st.celebration.nextStar, 1);
            EXPECT_EQ(st.tray.freedSlotX, 0);
            EXPECT_EQ(st.tray.freedSlotY, 0);
            EXPECT_FALSE(st.tray.refillFound);
            // This and the next line check one direction only: an image must not exist while its
            // setting is off. A missing image with the setting on passes.
            EXPECT_FALSE(st.board.outlineImage && !s.showOutline);
            EXPECT_FALSE(st.board.backHelpImage && !s.backHelp);
            EXPECT_DOUBLE_EQ(s.fairyDustEmitter->x(), puzzle::kFairyDustParkX);
            EXPECT_DOUBLE_EQ(s.fairyDustEmitter->y(), puzzle::kFairyDustParkY);

            ASSERT_TRUE(leaveByBackKey(game));
        }
    }
}

TEST(PuzzleScene, LoadsItsFiveSoundsInOrderAndReadsTheSettingsWithoutWritingThem) {
    Game game;
    // All four values differ from the defaults 9, 40, true and true, so a scene that ignored the
    // settings would fail the checks below.
    game.settings().set(shell::settings::kBackHelp, false);
    game.settings().set(shell::settings::kOutline, false);
    game.settings().set(shell::settings::kMargin, 25);
    game.settings().set(shell::settings::kNumberOfPieces, 16);
    // Taken after the test's own writes, so that any difference later comes from the scene's entry
    // or its leave.
    const auto before = game.settings().entries();
    game.clearRecords();
    // Entered directly, because enterPuzzle would write the number of pieces itself, replacing 16
    // with 9 and spoiling the comparison with before.
    ASSERT_TRUE(game.enter("puzzle6"));
    PuzzleScene* scene = loadedPuzzle(game, "puzzle6");
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> loads;
    for (const eng::SoundRecord& r : game.sounds())
        if (r.op == eng::SoundOp::Load) loads.push_back(r.file);
    // Only the first five loads are compared. The min keeps a shorter list short, where a plain
    // resize to 5 would pad it with empty names.
    loads.resize(std::min<std::size_t>(loads.size(), 5));
    EXPECT_EQ(loads, (std::vector<std::string>{"chime.wav", "applause.wav", "boing2.wav", "return1.wav",
                                               "button.wav"}));
    const puzzle::SetupState& s = scene->state().setup;
    for (const auto* sound :
         {&s.chimeSound, &s.applauseSound, &s.pickUpSound, &s.returnSound, &s.buttonSound})
        EXPECT_TRUE(sound->alive());
    EXPECT_EQ(s.numberOfPieces, 16);
    EXPECT_FALSE(s.backHelp);
    EXPECT_FALSE(s.showOutline);
    EXPECT_DOUBLE_EQ(s.snapMargin, 25);
    EXPECT_EQ(game.settings().entries(), before);
    ASSERT_TRUE(leaveByBackKey(game));
    // Compared a second time because the leave could write settings as well.
    EXPECT_EQ(game.settings().entries(), before);
}

// A damaged settings file never reaches the scene: each value the scene cannot use reads as its
// default.
TEST(PuzzleScene, SettingsItCannotUseReadAsTheirDefaults) {
    struct Case {
        const char* key;
        eng::BoxValue stored;
    };
    // Each case spoils one key: a number that is no grid, text in place of a number or boolean, a
    // fraction (16.5 must not become 16), a margin of zero or below, a number in place of a
    // boolean.
    const Case cases[] = {
        {shell::settings::kNumberOfPieces, 13},
        {shell::settings::kNumberOfPieces, "24"},
        {shell::settings::kNumberOfPieces, 16.5},
        {shell::settings::kMargin, -5},
        {shell::settings::kMargin, 0},
        {shell::settings::kMargin, "40"},
        {shell::settings::kBackHelp, 0},
        {shell::settings::kOutline, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new game for each case keeps one spoiled value from reaching the next, so all four
        // settings can be expected at their defaults every time.
        Game game;
        game.settings().set(c.key, c.stored);
        ASSERT_TRUE(game.enter("puzzle1"));
        const puzzle::SetupState& s = loadedPuzzle(game, "puzzle1")->state().setup;
        EXPECT_EQ(s.numberOfPieces, 9);
        EXPECT_DOUBLE_EQ(s.snapMargin, 40);
        EXPECT_TRUE(s.backHelp);
        EXPECT_TRUE(s.showOutline);
        // The grid's lists must be built from the default too, not from the stored value.
        EXPECT_EQ(s.pieceMasks.count(), 9);
        ASSERT_TRUE(leaveByBackKey(game));
    }
}

// Every entry, into the same puzzle or another, builds the scene anew: new sprites, the flags of that
// entry alone, the grid set now, and the particle names free again after each leave.
TEST(PuzzleScene, EachEntryBuildsEverythingAfresh) {
    Game game;
    PuzzleScene* first = enterPuzzle(game, 8, 12);
    ASSERT_NE(first, nullptr);
    // Handles are kept rather than read through first, since they can still be tested after the
    // leave: each turns false once its object is gone.
    const eng::Handle<eng::Sprite> yellowuni = first->state().ponies.ponySprites[1];
    const eng::Handle<eng::Group> group = first->state().setup.sceneGroup;
    ASSERT_TRUE(yellowuni);
    ASSERT_TRUE(leaveByBackKey(game));
    EXPECT_FALSE(yellowuni);
    EXPECT_FALSE(group);
    EXPECT_EQ(game.app().Particles()->emitterCount(), 0u);
    EXPECT_EQ(game.app().Particles()->particleTypeCount(), 0u);

    PuzzleScene* again = enterPuzzle(game, 8, 12);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ponyFlags().yellowuni);
    EXPECT_TRUE(again->ponyFlags().bluebow);
    ASSERT_TRUE(again->state().ponies.ponySprites[1]);
    // The same names must register again on re-entry, which relies on the leave above having freed
    // them.
    EXPECT_TRUE(game.app().Particles()->getEmitter(puzzle::kFairyDustEmitter));
    EXPECT_TRUE(game.app().Particles()->world().hasParticleType(puzzle::kFairyDustType));
    ASSERT_TRUE(leaveByBackKey(game));

    // Puzzle 5 shows pinkwings alone, so the yellowuni and bluebow flags set by puzzle 8 must be
    // cleared, and the grid must go from 12 to 20.
    PuzzleScene* other = enterPuzzle(game, 5, 20);
    ASSERT_NE(other, nullptr);
    for (int i = 1; i <= puzzle::kRosterSize; ++i) {
        SCOPED_TRACE(roster(i));
        EXPECT_EQ(other->ponyFlags()[i], roster(i) == "pinkwings");
        EXPECT_EQ(static_cast<bool>(other->state().ponies.ponySprites[i]), roster(i) == "pinkwings");
    }
    EXPECT_EQ(other->state().setup.numberOfPieces, 20);
    EXPECT_EQ(other->state().setup.pieceMasks.count(), 20);
    ASSERT_TRUE(leaveByBackKey(game));
    EXPECT_EQ(game.app().Particles()->emitterCount(), 0u);
    EXPECT_EQ(game.app().Particles()->particleTypeCount(), 0u);
}

// Leaving releases what the set-up loaded: the five sounds and the sheets of the shown ponies.
TEST(PuzzleScene, LeavingReleasesTheSoundsAndThePonySheets) {
    Game game;
    PuzzleScene* scene = enterPuzzle(game, 11, 9);
    ASSERT_NE(scene, nullptr);
    const puzzle::PuzzleState& st = scene->state();
    // Weak pointers watch the sheets without owning them. Shared ones would keep the sheets alive
    // and expired() could not turn true.
    std::vector<std::weak_ptr<eng::ImageSheet>> sheets;
    for (const eng::SheetPtr& sheet : st.ponies.ponySheets)
        if (sheet) sheets.push_back(sheet);
    EXPECT_EQ(sheets.size(), 5u);
    // Clears the record so that the count below takes in only releases made during the leave.
    game.clearRecords();
    ASSERT_TRUE(leaveByBackKey(game));
    int released = 0;
    // Each comparison adds 1 for a release and 0 for anything else. The check asks for at least
    // five, so further releases during the leave do no harm.
    for (const eng::SoundRecord& r : game.sounds()) released += r.op == eng::SoundOp::Release;
    EXPECT_GE(released, 5);
    for (const auto& sheet : sheets) EXPECT_TRUE(sheet.expired());
}

}  // namespace
