#pragma once
// The invariants of the endurance run, checked on the game after every step of a sequence; the rest of
// the puzzle's pieces is followed every frame.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "shell/game_scene.hpp"
#include "tests/endurance/endurance_run.hpp"
#include "tests/support/game_fixture.hpp"

namespace puzzle {
class PuzzleScene;
}

namespace endurance {

class Checks {
  public:
    // Takes the game as it stands after start-up (its key listeners then are start-up's own).
    Checks(shell::test::Game& game, Figures& figures);

    // Once a frame (a system hook of the game's runtime): when each piece of the puzzle shown was last
    // held, dealt, given another slot or moved by a finger.
    void everyFrame();
    // After every step: what the first check that fails found, if one does.
    std::optional<std::string> afterStep();
    // On the title after a quiet second: no timer pending and no tween running but the title's own.
    std::optional<std::string> quietTitle();

    // The puzzle visit under way or last made: its puzzle and pieces ({0, 0} before any).
    std::pair<int, int> visit() const { return visit_; }

  private:
    eng::Runtime& rt() { return game_->rt(); }
    std::string scene() const { return game_->currentScene(); }
    bool settled() const { return !game_->changing(); }
    puzzle::PuzzleScene* puzzleScene();
    shell::GameScene* currentModule();

    bool onStage(const eng::Handle<eng::DisplayObject>& obj);
    void trackEntries(const std::string& current);
    std::optional<std::string> checkPuzzle();
    std::optional<std::string> checkOnlyTheCurrentScene();
    std::optional<std::string> checkSettingsFile();

    shell::test::Game* game_;
    Figures& figures_;
    int keyBaseline_ = 0;
    std::string lastScene_ = shell::kMainScene;
    std::pair<int, int> visit_{0, 0};
    std::map<int, std::pair<double, double>> atHome_;  // placed pieces where they were placed
    std::map<int, std::array<double, 5>> pieces_;      // each piece's slot, dealt mark and place last frame
    std::map<int, long long> since_;                   // the last frame each piece was not left alone
};

}  // namespace endurance
