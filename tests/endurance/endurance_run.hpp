#pragma once
// The endurance run: the whole game on the headless runtime and the virtual clock, played by a seeded
// random player for a sequence of steps, each sequence reproducible from its seed alone.
//
// A sequence makes a fresh game (window size, language, store flavour, sometimes the splash, all drawn
// from the seed) and plays it the way children and parents do and then some: taps, holds and drags
// anywhere and on the controls of the scene shown, several fingers at once (SDL finger and mouse
// events through the real window's translation, which takes one touch at a time), touches that a
// second "began" interrupts, the back key (also in the middle of a touch), window resizes, the window
// losing the touch or going to the background, waits, answers to the exit dialog. It goes where a child
// goes: the title and its strip, the settings panel, the parents' gate and screen, a puzzle of a chosen
// number at a chosen grid (the seed's first plan: every puzzle at every grid over 60 seeds), pieces
// dragged home until the celebration, its stars.
//
// After every step it checks that nothing threw; at most one scene change runs and, between changes,
// only the current scene's module is loaded; every piece is in the tray (or on its way back there),
// held, at its home (where it never moves again) or hidden; no touch focus rests on an object that is
// gone or off the stage; nothing of a scene that was left remains (no leftover of its scope, no frame
// or key listener beyond the current scene's own, no touch listener outside the current scene, no
// particle emitter, type or particle outside a puzzle, no sound playing that the current scene did not
// load); no scene manager error shows; the settings file on disk always parses whole and holds only
// usable values. The first check that fails ends the sequence with its step and action.
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace endurance {

// What the sequences did, summed.
struct Figures {
    int sequences = 0;
    long long steps = 0;
    long long frames = 0;
    double seconds = 0;
    std::map<std::string, int> entries;         // scene entries by scene ("puzzle" for all twelve)
    std::set<std::pair<int, int>> puzzleGrids;  // (puzzle, pieces) entered
    std::set<std::pair<int, int>> solvedGrids;  // (puzzle, pieces) solved to the celebration
    std::map<std::string, long long> actions;   // steps by kind of action
    long long fingersIgnored = 0;               // finger and mouse events the one-touch rule dropped
    int exits = 0;                              // sequences ended by "YES" on the exit dialog

    void add(const Figures& o);
    // One line: sequences, steps, frames, seconds and the coverage.
    std::string summary() const;
};

struct Outcome {
    std::uint32_t seed = 0;
    bool ok = true;
    int step = 0;              // the step whose checks failed (0: the start)
    std::string action;        // what that step did
    std::string failure;       // which check failed, and how
    std::uint64_t digest = 0;  // of the whole sequence's course: the same seed gives the same digest
    Figures figures;
};

// Plays the sequence of `seed`. With `trace`, every step is written there as it is taken.
Outcome runSequence(std::uint32_t seed, std::ostream* trace = nullptr);

// Marks the sequence being played, so that a crash names its seed on standard error (signal handlers,
// and the sanitizers' death callback where they are built in). Installed once.
void noteCurrentSeed(std::uint32_t seed);

}  // namespace endurance
