// One copy of the game on a given documents folder, run step by step, so that a test can run two copies
// side by side on one folder: the game's start-up on the headless runtime (its settings saved as at
// every launch), then one command a line from standard input:
//   set <key> <number | true | false>   a choice made on the settings panel
//   save                                the settings saved, as the panel's back arrow does
//   quit                                the window closed: the game's own quit path saves
// It prints "started" once start-up is over and "done" after each command (or "failed" when a save
// did not go through). With a second argument, its saves wait that many milliseconds for the folder's
// lock before they go on without it (3 s in the game).
//   settings_copy <documents folder> [lock patience in ms]
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/storage/documents_folder.hpp"
#include "tests/faults/started_game.hpp"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: settings_copy <documents folder> [lock patience in ms]\n");
        return 2;
    }
    if (argc == 3) eng::setFolderLockPatience(std::chrono::milliseconds(std::stoi(argv[2])));
    faults::StartedGame game(argv[1]);
    if (!game.ok()) return 3;
    std::printf("started\n");
    std::fflush(stdout);

    eng::Box& box = game.app().settingsBox();
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command, key, value;
        words >> command >> key >> value;
        bool ok = true;
        if (command == "set" && (value == "true" || value == "false")) {
            box.set(key, value == "true");
        } else if (command == "set") {
            box.set(key, std::stod(value));
        } else if (command == "save") {
            ok = box.save();
        } else if (command == "quit") {
            game.harness().lifecycle(eng::RawInput::Kind::QuitRequested);
            game.harness().stepFrames(2);
            std::printf("done\n");
            return 0;
        } else {
            std::fprintf(stderr, "settings_copy: unknown command \"%s\"\n", line.c_str());
            return 2;
        }
        std::printf(ok ? "done\n" : "failed\n");
        std::fflush(stdout);
    }
    return 0;
}
