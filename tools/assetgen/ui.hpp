#pragma once
// Buttons, icons, particles, splash overlays, the sea scene's parts and the other small images.
// Each painter draws in content units on a context already scaled to the output resolution.
#include <cairo.h>

namespace assetgen {

// The plain banner's stitching runs this far inside its edges.
inline constexpr double plainBannerStitchInset = 7;

void paintArrowWhite(cairo_t* cr);                           // 63 x 64
void paintRandomize(cairo_t* cr);                            // 36 x 33
void paintStar(cairo_t* cr);                                 // 32 x 32
void paintColoredStars(cairo_t* cr);                         // 128 x 128
void paintFlowerEmitter(cairo_t* cr);                        // 32 x 32
void paintSettingsButton(cairo_t* cr);                       // 57 x 58
void paintCancelButton(cairo_t* cr);                         // 37 x 37
void paintParentsCircle(cairo_t* cr);                        // 155 x 77
void paintPlainBanner(cairo_t* cr);                          // 270 x 75
void paintMoreBanners(cairo_t* cr);                          // 345 x 41
void paintAppArt(cairo_t* cr, double w, double h, int app);  // promo pictures and app icons
void paintBackButton(cairo_t* cr);                           // 63 x 63
void paintFlame(cairo_t* cr);                                // 128 x 128
void paintSmoke(cairo_t* cr);                                // 128 x 128
void paintSnow(cairo_t* cr);                                 // 64 x 64
void paintFlags(cairo_t* cr);                                // the flag sheet, 320 x 120
void paintHeroShip(cairo_t* cr);                             // 385 x 147
void paintHeroSails(cairo_t* cr);                            // 385 x 234
void paintWave(cairo_t* cr, double w, double h, bool front);
void paintSplashEyes(cairo_t* cr, bool closed);  // 41 x 14
void paintSplashMouth(cairo_t* cr);              // 43 x 20

}  // namespace assetgen
