#pragma once
// Playing a puzzle through the real touch dispatcher: where a piece can be touched, dragging it to a
// point or home, and what the dispatcher would offer a touch at a point.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "tests/puzzle/scene_peer.hpp"
#include "tests/support/game_fixture.hpp"

namespace puzzle::test {

// How often the game played a sound file since the records were last cleared.
inline int timesPlayed(const shell::test::Game& game, const std::string& file) {
    const auto played = game.soundsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), file));
}

// The object a touch at (x, y) reaches first in the scene's group: the topmost shown, not fully
// transparent object with a touch listener whose area holds the point (null when none).
inline const eng::DisplayObject* topTouchable(ScenePeer& peer, double x, double y) {
    const auto& kids = peer.group().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const eng::DisplayObject& o = **it;
        if (o.isVisible() && o.alpha() > 0 && o.hasTouchListeners() && o.hitTestContent(x, y)) return &o;
    }
    return nullptr;
}

// A point where a touch reaches piece k first: its anchor point when that will do, else the nearest
// point of a fine grid over the piece that does.
inline std::optional<shell::test::Point> touchPointOf(ScenePeer& peer, int k) {
    const eng::Image& piece = peer.image(k);
    if (topTouchable(peer, piece.x(), piece.y()) == &piece) return shell::test::Point{piece.x(), piece.y()};
    const eng::Bounds b = piece.contentBounds();
    std::optional<shell::test::Point> best;
    double bestDistance = 1e9;
    for (double x = b.xMin; x <= b.xMax; x += 0.5) {
        for (double y = b.yMin; y <= b.yMax; y += 0.5) {
            if (topTouchable(peer, x, y) != &piece) continue;
            const double d = std::hypot(x - piece.x(), y - piece.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = shell::test::Point{x, y};
            }
        }
    }
    return best;
}

// Drags piece k so that its anchor point ends at (x, y): "began" on the piece, `steps` moves one frame
// apart, "ended" there, then one frame. False when no point of the piece takes the touch.
inline bool dragPieceTo(shell::test::Game& game, ScenePeer& peer, int k, double x, double y, int steps = 6) {
    const std::optional<shell::test::Point> p = touchPointOf(peer, k);
    if (!p) return false;
    const double dx = x - peer.image(k).x(), dy = y - peer.image(k).y();
    game.touch(eng::TouchPhase::Began, p->x, p->y);
    game.runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        game.touch(eng::TouchPhase::Moved, p->x + dx * i / steps, p->y + dy * i / steps);
        game.runFrames(1);
    }
    game.touch(eng::TouchPhase::Ended, p->x + dx, p->y + dy);
    game.runFrames(1);
    return true;
}

inline bool dragPieceHome(shell::test::Game& game, ScenePeer& peer, int k, int steps = 6) {
    const puzzle::SetupState& s = peer.state().setup;
    return dragPieceTo(game, peer, k, s.homeX[k], s.homeY[k], steps);
}

// The lowest-numbered piece lying in the tray, or 0 when none does.
inline int trayPiece(ScenePeer& peer) {
    for (int k = 1; k <= peer.pieces(); ++k)
        if (!peer.state().play.piecePlaced[k] && peer.piece(k).picked && peer.image(k).isVisible()) return k;
    return 0;
}

}  // namespace puzzle::test
