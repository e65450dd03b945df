// assetgen_compose: pictures made from the generated assets.
//   assetgen_compose contact <assets> <out.png>       every image at a glance
//   assetgen_compose sea <assets> <out.png>           the dormant sea title laid out
//   assetgen_compose board <assets> <puzzle> <grid> <tier> <out.png>   all pieces at home
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/compose.hpp"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    bool ok = false;
    if (mode == "contact" && argc == 4)
        ok = assetgen::writeContactSheet(argv[2], argv[3]);
    else if (mode == "sea" && argc == 4)
        ok = assetgen::writeSeaPreview(argv[2], argv[3]);
    else if (mode == "ondark" && argc == 4) {
        // a light-on-transparent image over the game's dark green tint, for looking at it
        const auto img = assetgen::toSurface(assetgen::readImage(argv[2]));
        assetgen::Surface out(img.width(), img.height());
        assetgen::Context cr(out);
        cairo_set_source_rgb(cr, 0.95, 0.97, 0.9);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0.25, 0);
        cairo_mask_surface(cr, img.get(), 0, 0);
        ok = assetgen::writePng(argv[3], out);
    } else if (mode == "board" && argc == 7) {
        const auto s =
            assetgen::assembleBoard(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        ok = s.valid() && assetgen::writePng(argv[6], s);
    } else {
        std::fprintf(stderr,
                     "usage: assetgen_compose contact|sea <assets> <out.png>\n"
                     "       assetgen_compose board <assets> <puzzle> <grid> <tier> <out.png>\n");
        return 2;
    }
    if (!ok) std::fprintf(stderr, "assetgen_compose: %s failed\n", mode.c_str());
    return ok ? 0 : 1;
}
