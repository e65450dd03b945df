/*
 * Compares the harness's drawn picture with a stored PNG, or replaces the stored one when
 * updating() says so. The drawn picture is first saved to the output folder and then loaded back,
 * so both sides pass through loadRgba() and share one pixel layout. One pass over the pixels
 * counts mismatches and fills the diff image together. Only a failure leaves files behind for
 * inspection.
 */
#include "tests/support/golden.hpp"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace eng::test {

namespace {

namespace fs = std::filesystem;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface loadRgba(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return nullptr;
    // Gives every picture four bytes per pixel in R, G, B, A order, whatever the PNG held; at()
    // and the channel loop rely on this.
    Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
    return s;
}

const std::uint8_t* at(const SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which may be more than 4 * width.
    return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

bool updating() {
    const char* v = std::getenv("SABLEWING_UPDATE_GOLDENS");
    // Unset, empty and "0" mean no; any other value, even "no", turns updating on.
    return v && *v && std::string(v) != "0";
}

}  // namespace

std::string goldenDir() {
    return std::string(SABLEWING_SUPPORT_SOURCE_DIR) + "/tests/golden";
}

::testing::AssertionResult matchesGolden(Harness& harness, const std::string& name, GoldenTolerance tol) {
    const fs::path golden = fs::path(goldenDir()) / (name + ".png");
    const fs::path outDir = fs::path(SABLEWING_SUPPORT_BINARY_DIR) / "golden-out";
    std::error_code ec;
    if (updating()) {
        // The error code keeps a failure here from throwing; the save that follows reports the
        // problem instead.
        fs::create_directories(golden.parent_path(), ec);
        if (!harness.savePng(golden.string()))
            return ::testing::AssertionFailure() << "could not write " << golden;
        return ::testing::AssertionSuccess() << "renewed " << golden;
    }
    fs::create_directories(outDir, ec);
    const fs::path actualPath = outDir / (name + ".actual.png");
    if (!harness.savePng(actualPath.string()))
        return ::testing::AssertionFailure() << "could not save the drawn picture to " << actualPath;
    // Loaded only after the drawn picture is saved, so a missing golden still leaves a picture to
    // look at.
    Surface want = loadRgba(golden.string());
    if (!want)
        return ::testing::AssertionFailure() << "no golden picture " << golden << "; the drawn one is "
                                             << actualPath << " (make goldens renews them)";
    Surface got = loadRgba(actualPath.string());
    if (!got) return ::testing::AssertionFailure() << "could not read back " << actualPath;
    // Must come before the loop, which uses the drawn size to index both surfaces.
    if (got->w != want->w || got->h != want->h)
        return ::testing::AssertionFailure()
               << name << ": drawn " << got->w << "x" << got->h << ", golden " << want->w << "x" << want->h;
    Surface diff(SDL_CreateRGBSurfaceWithFormat(0, got->w, got->h, 32, SDL_PIXELFORMAT_RGBA32));
    long long mismatched = 0;
    int worst = 0;
    for (int y = 0; y < got->h; ++y) {
        for (int x = 0; x < got->w; ++x) {
            const std::uint8_t* a = at(got.get(), x, y);
            const std::uint8_t* b = at(want.get(), x, y);
            int d = 0;
            // The pixel's difference is its worst channel, alpha included. With tolerance 8, a
            // difference of 8 matches and 9 does not.
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
            worst = std::max(worst, d);
            const bool bad = d > tol.tolerance;
            if (bad) ++mismatched;
            auto* o = static_cast<std::uint8_t*>(diff->pixels) + y * diff->pitch + x * 4;
            // Mismatches in red over a faint copy of the golden picture.
            o[0] = bad ? 255 : b[0] / 4;
            o[1] = bad ? 0 : b[1] / 4;
            o[2] = bad ? 0 : b[2] / 4;
            // Opaque whatever the golden's alpha, so mismatches stay visible.
            o[3] = 255;
        }
    }
    const double fraction = double(mismatched) / (double(got->w) * got->h);
    // At 960x640 there are 614400 pixels, so the default 0.002 lets 1228 mismatches pass and 1229
    // fail.
    if (fraction <= tol.maxMismatchFraction) {
        fs::remove(actualPath, ec);
        return ::testing::AssertionSuccess();
    }
    const fs::path diffPath = outDir / (name + ".diff.png");
    IMG_SavePNG(diff.get(), diffPath.string().c_str());
    std::ostringstream msg;
    msg << name << ": " << mismatched << " pixels (" << fraction * 100 << "%) differ by more than "
        << tol.tolerance << " (worst " << worst << "); drawn " << actualPath << ", diff " << diffPath;
    return ::testing::AssertionFailure() << msg.str();
}

}  // namespace eng::test
