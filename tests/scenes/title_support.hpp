#pragma once
// The game on the headless runtime for the title's tests, with the scenes the title leads to.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/text/text_object.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "scenes/title_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/support/game_fixture.hpp"

namespace scenes::test {

struct TitleGame {
    explicit TitleGame(shell::test::GameOptions options = {}) : game(std::move(options)) {}

    // Enters the title: at the start through the scene manager, from a puzzle or the parents' screen
    // by the back key, as they leave for the title themselves.
    bool enterTitle() {
        if (!game.settle()) return false;
        const std::string current = game.currentScene();
        if (current != shell::kCreditsScene && !shell::puzzleNumber(current))
            return game.enter(shell::kTitleScene);
        game.pressBack();
        return game.runUntil([this] { return game.currentScene() == shell::kTitleScene && !game.changing(); },
                             200);
    }
    puzzle::PuzzleScene* puzzle() {
        return dynamic_cast<puzzle::PuzzleScene*>(game.app().registry().instance(game.currentScene()));
    }
    TitleScene* title() {
        return dynamic_cast<TitleScene*>(game.app().registry().instance(shell::kTitleScene));
    }
    eng::Handle<eng::DisplayObject> find(const std::string& name) { return game.find(name); }
    eng::Handle<eng::Image> thumbnail(int i) {
        return eng::handleCast<eng::Image>(game.find("thumbnail" + std::to_string(i)));
    }
    double stripX() { return thumbnail(1)->x(); }
    // A tap on the strip at x, the 100 ms wait and the crossfade; true when a puzzle is then current.
    bool openPuzzleAt(double x) {
        game.tap(x, title::kThumbnailY);
        game.runMs(title::kPuzzleChangeDelayMs);
        return game.settle() && shell::puzzleNumber(game.currentScene()).has_value();
    }
    std::string textOf(const std::string& name) {
        auto t = eng::handleCast<eng::Text>(game.find(name));
        return t ? t->text() : std::string("<none>");
    }
    // A touch event in the next input phase, then `frames` frames.
    void touch(eng::TouchPhase phase, double x, double y, int frames = 1) {
        game.touch(phase, x, y);
        game.runFrames(frames);
    }
    // The settings file as it stands on disk.
    nlohmann::json savedSettings() {
        std::ifstream in(game.harness().documentsFolder() + "/settings.json");
        if (!in) return nlohmann::json::object();
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::size_t linksOpened() { return game.links().size(); }

    shell::test::Game game;
};

// The centre of a title object as drawn, in content units.
inline shell::test::Point centre(TitleGame& t, const std::string& name) {
    return shell::test::Game::centreOf(t.find(name));
}

}  // namespace scenes::test
