#pragma once
// The five painted sceneries (385 x 320 units), their two decorations, and the other painted
// backdrops (board, title pages, splash, sea).
#include <cairo.h>

#include <string_view>

namespace assetgen {

enum class Scenery { castle, stream, forest, castleclose, rainbow };

// Scenery by its picture file ("castle.jpg"); castle for an unknown name.
Scenery sceneryFromFile(std::string_view file);
const char* sceneryBaseName(Scenery s);

class Draws;
struct Rgb;
// A pink castle with three towers, its gate on (cx, baseY), `s` times its 100-unit width.
void castleFar(cairo_t* cr, double cx, double baseY, double s, Draws& d);
// One round tower with a cone roof, a pennant and a window, standing on (x, baseY).
void castleTower(cairo_t* cr, double x, double baseY, double w, double h, Rgb wall, Rgb roof, Draws& d);

void paintScenery(cairo_t* cr, Scenery s);         // 385 x 320 units
void paintFlower(cairo_t* cr);                     // 81 x 83, "flower.png"
void paintForestFront(cairo_t* cr);                // 385 x 320, "forestfront.png"
void paintBoard(cairo_t* cr, double w, double h);  // the calm board, "back.jpg"
void paintTitlePage(cairo_t* cr);                  // 693 x 360, "ponysprites/titlepage.jpg"
void paintSeaTitlePage(cairo_t* cr);               // 600 x 360, "titlepage.jpg"
void paintSplash(cairo_t* cr);                     // 693 x 360, "splashscreen.jpg"
void paintFrame(cairo_t* cr);                      // 693 x 360, "puzzleback2.png"

}  // namespace assetgen
