// The settings panel: the swap of the strip for the three panels, the piece count's cycle, the two
// switches with their previews, each change stored at once and saved when the panel closes, and the
// puzzle built with what was chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/title_support.hpp"

namespace {

using eng::TouchPhase;
using scenes::test::TitleGame;

void openPanel(TitleGame& t) {
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    t.game.runMs(600);
    ASSERT_TRUE(t.title()->settingsPanelOpen());
}

void closePanel(TitleGame& t) {
    t.game.tap(34, 269);  // the back arrow, where the settings button was
    t.game.runMs(600);
    ASSERT_FALSE(t.title()->settingsPanelOpen());
}

double alphaOf(TitleGame& t, const std::string& name) {
    return t.find(name)->alpha();
}

TEST(SettingsPanel, OpensInPlaceOfTheStripAndCloses) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    t.game.clearRecords();
    openPanel(t);
    EXPECT_EQ(t.game.soundsPlayed(), std::vector<std::string>{"button.wav"});
    struct Seen {
        const char* name;
        double open;
    };
    const Seen seen[] = {
        {"thumbnail1", 0},    {"thumbnail12", 0},   {"settingsButton", 0},    {"settingsLabel", 0},
        {"piecesPanel", 1},   {"backHelpPanel", 1}, {"outlinePanel", 1},      {"labelStrip", 0.9},
        {"gridOverlay9", 1},  {"gridOverlay12", 0}, {"backHelpPreview", 0.3}, {"outlinePreview", 1},
        {"saveLabel", 1},     {"piecesCount", 1},   {"piecesLabel", 1},       {"backHelpLabel", 1},
        {"backHelpState", 1}, {"outlineLabel", 1},  {"outlineState", 1},      {"settingsBackArrow", 1},
        {"parentsButton", 1}, {"promoPicture", 1}};
    for (const Seen& s : seen) EXPECT_DOUBLE_EQ(alphaOf(t, s.name), s.open) << s.name;
    EXPECT_EQ(t.textOf("saveLabel"), "Save");
    EXPECT_EQ(t.textOf("piecesLabel"), "Pieces");
    EXPECT_EQ(t.textOf("backHelpLabel"), "Background:");
    EXPECT_EQ(t.textOf("outlineState"), "On");

    // The strip neither moves nor opens anything while the panel is open.
    const double x = t.stripX();
    t.game.drag(240, 40, 140, 40);
    t.game.tap(300, 300);
    t.game.runMs(500);
    EXPECT_EQ(t.stripX(), x);
    EXPECT_EQ(t.game.currentScene(), "title");
    EXPECT_FALSE(t.game.changing());

    closePanel(t);
    for (const Seen& s : seen) {
        const bool chooser = std::string(s.name).rfind("thumbnail", 0) == 0 ||
                             std::string(s.name) == "settingsButton" ||
                             std::string(s.name) == "settingsLabel" ||
                             std::string(s.name) == "parentsButton" || std::string(s.name) == "promoPicture";
        EXPECT_DOUBLE_EQ(alphaOf(t, s.name), chooser ? 1 : 0) << s.name;
    }
    // Closed and faded out: a tap where the pieces panel lies reaches thumbnail 1.
    ASSERT_TRUE(t.openPuzzleAt(83));
    EXPECT_EQ(t.game.currentScene(), "puzzle1");
}

// Five releases bring the count round; each is stored and none saved, the overlay of the count alone
// shows, and the close saves the box. The next entry shows the last count chosen.
TEST(SettingsPanel, PieceCountCyclesAndIsSavedOnClose) {
    eng::test::TempDir docs;
    shell::test::GameOptions o;
    o.documentsFolder = docs.str();
    TitleGame t(o);
    ASSERT_TRUE(t.enterTitle());
    openPanel(t);
    const int cycle[] = {12, 16, 20, 24, 9, 12, 16};
    for (int count : cycle) {
        ASSERT_TRUE(t.game.tapObject("piecesPanel"));
        EXPECT_EQ(t.textOf("piecesCount"), std::to_string(count));
        EXPECT_EQ(shell::settings::numberOfPieces(t.game.settings()), count);
        EXPECT_EQ(t.savedSettings()["numberofpieces"], 9) << "not saved yet";
        for (int n : {9, 12, 16, 20, 24})
            EXPECT_EQ(alphaOf(t, "gridOverlay" + std::to_string(n)), n == count ? 1 : 0)
                << count << " shows " << n;
        EXPECT_EQ(alphaOf(t, "piecesPanel"), 1) << "the panels do not dim";
    }
    closePanel(t);
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 16);
    EXPECT_EQ(alphaOf(t, "gridOverlay16"), 0);
    ASSERT_TRUE(t.openPuzzleAt(100));
    ASSERT_TRUE(t.enterTitle());
    EXPECT_EQ(t.textOf("piecesCount"), "16");
    openPanel(t);
    EXPECT_EQ(alphaOf(t, "gridOverlay16"), 1);
    EXPECT_EQ(alphaOf(t, "gridOverlay9"), 0);
}

// The two switches: the state text, the preview at once, the box at once; the puzzle opened next is
// built with the chosen count, help and outline. "margin" is never touched.
TEST(SettingsPanel, SwitchesAndThePuzzleBuiltWithTheChoices) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    openPanel(t);
    ASSERT_TRUE(t.game.tapObject("backHelpPanel"));
    EXPECT_EQ(t.textOf("backHelpState"), "Off");
    EXPECT_EQ(alphaOf(t, "backHelpPreview"), 0);
    EXPECT_FALSE(shell::settings::backHelp(t.game.settings()));
    ASSERT_TRUE(t.game.tapObject("backHelpPanel"));
    EXPECT_EQ(t.textOf("backHelpState"), "On");
    EXPECT_DOUBLE_EQ(alphaOf(t, "backHelpPreview"), 0.3);
    EXPECT_TRUE(shell::settings::backHelp(t.game.settings()));
    ASSERT_TRUE(t.game.tapObject("backHelpPanel"));
    ASSERT_TRUE(t.game.tapObject("outlinePanel"));
    EXPECT_EQ(t.textOf("outlineState"), "Off");
    EXPECT_EQ(alphaOf(t, "outlinePreview"), 0);
    EXPECT_FALSE(shell::settings::outline(t.game.settings()));
    ASSERT_TRUE(t.game.tapObject("piecesPanel"));
    ASSERT_TRUE(t.game.tapObject("piecesPanel"));
    EXPECT_EQ(t.savedSettings()["backhelp"], true);
    closePanel(t);
    EXPECT_EQ(t.savedSettings()["backhelp"], false);
    EXPECT_EQ(t.savedSettings()["outline"], false);
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 16);
    EXPECT_EQ(t.savedSettings()["margin"], 40);

    ASSERT_TRUE(t.openPuzzleAt(300));
    ASSERT_NE(t.puzzle(), nullptr);
    const puzzle::PuzzleState& state = t.puzzle()->state();
    EXPECT_EQ(state.setup.numberOfPieces, 16);
    EXPECT_EQ(state.board.pieceImages.count(), 16);
    EXPECT_FALSE(state.board.backHelpImage) << "no help picture behind the board";
    EXPECT_FALSE(state.board.outlineImage) << "no outline over it";

    ASSERT_TRUE(t.enterTitle());
    openPanel(t);
    EXPECT_EQ(t.textOf("backHelpState"), "Off");
    EXPECT_EQ(alphaOf(t, "backHelpPreview"), 0) << "a preview whose setting is off stays hidden";
    EXPECT_EQ(alphaOf(t, "outlinePreview"), 0);
    // Both back on, 9 pieces: the next puzzle shows the help picture and the outline.
    ASSERT_TRUE(t.game.tapObject("backHelpPanel"));
    ASSERT_TRUE(t.game.tapObject("outlinePanel"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.game.tapObject("piecesPanel"));
    closePanel(t);
    ASSERT_TRUE(t.openPuzzleAt(100));
    ASSERT_NE(t.puzzle(), nullptr);
    EXPECT_EQ(t.puzzle()->state().board.pieceImages.count(), 9);
    EXPECT_TRUE(t.puzzle()->state().board.backHelpImage);
    EXPECT_TRUE(t.puzzle()->state().board.outlineImage);
}

// The panel's controls act wherever the finger is lifted: slid far away, cancelled, or a touch that
// began beside the panels and ends on one.
TEST(SettingsPanel, ReleasesCountWhereverTheFingerIsLifted) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    openPanel(t);
    t.touch(TouchPhase::Began, 83, 141);
    t.touch(TouchPhase::Moved, 400, 300);
    t.touch(TouchPhase::Ended, 400, 300);
    EXPECT_EQ(t.textOf("piecesCount"), "12");
    t.touch(TouchPhase::Began, 83, 141);
    t.touch(TouchPhase::Cancelled, 83, 141);
    EXPECT_EQ(t.textOf("piecesCount"), "16");
    t.touch(TouchPhase::Began, 240, 40);  // the logo, where nothing answers
    t.touch(TouchPhase::Moved, 397, 141);
    t.touch(TouchPhase::Ended, 397, 141);
    EXPECT_EQ(t.textOf("outlineState"), "Off");
    // The back arrow: pressed, taken far off, lifted.
    t.touch(TouchPhase::Began, 34, 269);
    EXPECT_EQ(alphaOf(t, "settingsBackArrow"), 0.5);
    t.touch(TouchPhase::Moved, 450, 40);
    EXPECT_EQ(alphaOf(t, "settingsBackArrow"), 0.5);
    t.touch(TouchPhase::Ended, 450, 40);
    EXPECT_FALSE(t.title()->settingsPanelOpen());
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 16);
}

// A touch the window loses ends a press on the settings button or on the back arrow as a lift there
// would: the first opens the panel, the second saves the box and closes it.
TEST(SettingsPanel, ALostTouchOnTheSettingsButtonOpensThePanelAndOnTheArrowSavesAndClosesIt) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    t.touch(TouchPhase::Began, 34, 269);
    t.game.harness().lifecycle(eng::RawInput::Kind::FocusLost);
    t.game.runMs(700);
    EXPECT_TRUE(t.title()->settingsPanelOpen());
    EXPECT_EQ(alphaOf(t, "settingsButton"), 0);
    ASSERT_TRUE(t.game.tapObject("piecesPanel"));
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 9);

    t.touch(TouchPhase::Began, 34, 269);
    EXPECT_EQ(alphaOf(t, "settingsBackArrow"), 0.5);
    t.game.harness().lifecycle(eng::RawInput::Kind::FocusLost);
    t.game.runMs(700);
    EXPECT_FALSE(t.title()->settingsPanelOpen());
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 12);
    EXPECT_EQ(alphaOf(t, "settingsBackArrow"), 0);
    EXPECT_EQ(alphaOf(t, "settingsButton"), 1);
}

// During the 600 ms of a swap only what comes in answers: a second tap on the fading arrow after a close
// reaches the settings button beneath (opening the panel once), and no chooser handler is ever doubled.
TEST(SettingsPanel, QuickSwapsNeverDoubleAHandler) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(t.game.tapObject("settingsButton"));
        t.game.runFrames(2);
        t.game.tap(34, 269);
        t.game.runFrames(2);
    }
    EXPECT_FALSE(t.title()->settingsPanelOpen());
    t.game.tap(34, 269);
    EXPECT_TRUE(t.title()->settingsPanelOpen()) << "the settings button beneath the fading arrow took it";
    t.game.tap(34, 269);
    EXPECT_FALSE(t.title()->settingsPanelOpen());
    t.game.runMs(600);
    for (const char* name : {"background", "thumbnail1", "thumbnail7", "settingsButton"})
        EXPECT_EQ(t.find(name)->touchSlots().size(), 1u) << name;
    // A fast change of the count during the opening fade leaves only the new count's overlay.
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    t.game.runFrames(3);
    t.game.tap(83, 141);
    t.game.runMs(600);
    EXPECT_EQ(alphaOf(t, "gridOverlay9"), 0);
    EXPECT_EQ(alphaOf(t, "gridOverlay12"), 1);
}

// A choice made on the open panel reaches the disk when the game goes to the background.
TEST(SettingsPanel, GoingToTheBackgroundSavesTheOpenPanelsChoices) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    openPanel(t);
    ASSERT_TRUE(t.game.tapObject("piecesPanel"));
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 9);
    t.game.harness().lifecycle(eng::RawInput::Kind::Background);
    t.game.runFrames(1);
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 12);
}

}  // namespace
