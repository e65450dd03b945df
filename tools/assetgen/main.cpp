// assetgen: draws every picture, mask, outline and sound of the game into one folder.
//   assetgen <folder> [--subset] [--threads N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/generate.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: assetgen <folder> [--subset] [--threads N]\n");
        return 2;
    }
    assetgen::GenerateOptions o;
    o.outDir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--subset")
            o.subset = true;
        else if (a == "--threads" && i + 1 < argc)
            o.threads = static_cast<unsigned>(std::atoi(argv[++i]));
    }
    const auto t0 = std::chrono::steady_clock::now();
    const int failed = assetgen::generateAll(o);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("assetgen: %s in %.1f s%s\n", o.outDir.c_str(), secs, failed ? " (with failures)" : "");
    if (failed) std::fprintf(stderr, "assetgen: %d files could not be written\n", failed);
    return failed ? 1 : 0;
}

// Font lookups keep their configuration cached for the life of the process; that is not ours to
// free, so sanitizer builds are told not to report it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:libglib\n";
}
