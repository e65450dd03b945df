// The game's start-up on the headless runtime in a given documents folder (its settings defaults saved
// as at every launch), then the settings saved again and again, each save numbered as
// settings_sequence.hpp says and going on from the number the folder holds. It prints "started <n>"
// once start-up is over and the number of every save that went through; the fault test kills it with
// SIGKILL at random moments.
//   settings_writer <documents folder>
#include <cmath>
#include <cstdio>

#include "shell/settings.hpp"
#include "tests/faults/settings_sequence.hpp"
#include "tests/faults/started_game.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_writer <documents folder>\n");
        return 2;
    }
    faults::StartedGame game(argv[1]);
    if (!game.ok()) return 3;

    eng::Box& box = game.app().settingsBox();
    const double stored = box.getNumber(shell::settings::kStarCount).value_or(0);
    auto n = static_cast<long long>(std::isfinite(stored) && stored >= 0 ? std::floor(stored) : 0);
    std::printf("started %lld\n", n);
    std::fflush(stdout);
    for (;;) {
        ++n;
        faults::storeSave(box, n);
        if (box.save())
            std::printf("%lld\n", n);
        else
            std::printf("failed %lld\n", n);
        std::fflush(stdout);
    }
}
