#pragma once
// An older key handler for the back key and the two volume keys. Making a `Keypress` is loading the
// module: it adds its `onKeyEvent` to the app's key listeners, beside start-up's listener, which stays
// in force. Nothing of the game makes one.
//
// Every key event, in both phases, shows an alert titled with the value stored under "lastscene" in
// the settings box, with the message "this is where I am". The back key's release leaves the screen
// that value names for the title: the handler cleans the screen up itself, through the scene's own
// operations and objects, stores and saves "menu", and asks for "title" at once. The volume keys'
// presses step the master volume by 0.1 within 0..1. Every key event counts as handled.
//
// The handler acts only on a screen that is really shown: the value must name the scene that the
// scene manager shows ("puzzle" a puzzle scene, "credits" the parents' screen), and no scene change may
// be running. Otherwise a release shows only its alert: a screen is never left half cleaned up behind
// a change that the scene manager would ignore, and nothing is asked of a scene that is not loaded.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/input/keys.hpp"
#include "shell/app.hpp"

namespace puzzle {
class PuzzleScene;
}
namespace scenes {
class CreditsScene;
}

namespace dormant {

inline constexpr const char* kLastSceneKey = "lastscene";
inline constexpr const char* kLastSceneMenu = "menu";
inline constexpr const char* kLastScenePuzzle = "puzzle";
inline constexpr const char* kLastSceneCredits = "credits";
inline constexpr const char* kWhereIAm = "this is where I am";
inline constexpr const char* kWhereIAmButton = "OK";
inline constexpr double kVolumeStep = 0.1;

class Keypress {
  public:
    explicit Keypress(shell::App& app);
    // The module goes with its listener.
    ~Keypress();
    Keypress(const Keypress&) = delete;
    Keypress& operator=(const Keypress&) = delete;

    // The key listener. Always true.
    bool onKeyEvent(const eng::KeyEvent& event);

    // Told the name of every step of leaving a screen, as it is taken (for tests).
    using StepObserver = std::function<void(std::string_view step)>;
    void setStepObserver(StepObserver observer) { observer_ = std::move(observer); }

  private:
    void leavePuzzle(puzzle::PuzzleScene& scene);
    void leaveCredits(scenes::CreditsScene& scene);
    void removeTouch(const eng::Handle<eng::DisplayObject>& object, const std::string& listener);
    void backToMenu();
    void step(std::string_view name);

    shell::App& app_;
    eng::KeyListenerHandle listener_;
    StepObserver observer_;
};

}  // namespace dormant
