// Starts the game binary in a real window under a virtual X server, lets it run a few frames, and
// checks that the screenshot it saved shows a picture (more than one colour). A third argument is
// preloaded into the game (LD_PRELOAD) and nothing else.
//   window_smoke <sablewing binary> <screenshot path> [preload]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_smoke <binary> <png>\n");
        return 2;
    }
    const std::string binary = argv[1], png = argv[2];
    std::error_code ec;
    std::filesystem::remove(png, ec);
    const std::string preload = argc > 3 ? std::string(" LD_PRELOAD='") + argv[3] + "'" : std::string();
    const std::string command =
        "xvfb-run -a -s '-screen 0 1280x800x24' env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
        "SABLEWING_FRAMES=15 SABLEWING_SCREENSHOT='" +
        png + "'" + preload + " '" + binary + "'";
    const int rc = std::system(command.c_str());
    if (rc != 0) {
        std::fprintf(stderr, "the game exited with %d\n", rc);
        return 1;
    }
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) {
        std::fprintf(stderr, "no screenshot at %s\n", png.c_str());
        return 1;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::set<Uint32> colours;
    for (int y = 0; y < s->h; y += 4) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x += 4) {
            Uint32 v;
            std::memcpy(&v, row + x * 4, 4);
            colours.insert(v);
        }
    }
    std::printf("screenshot %dx%d with %zu colours\n", s->w, s->h, colours.size());
    const bool ok = s->w >= 480 && s->h >= 320 && colours.size() > 1;
    SDL_FreeSurface(s);
    return ok ? 0 : 1;
}
