#pragma once
// The resolution tier of the piece sheet, chosen by the puzzle scene from the display's content scale
// (content units per device pixel) with thresholds of its own, not the image suffixes of the display:
// at most 0.35 takes the 4x sheet, anything coarser the 2x sheet. A content scale above 2 (a window
// of fewer device pixels than content units) has no tier of its own and takes the 2x tier too. Both
// bounds are inclusive; a tolerance keeps a bound from being lost to rounding.
#include <string_view>

#include "engine/core/display/metrics.hpp"

namespace puzzle {

struct ResolutionTier {
    int resolutionFactor = 1;           // sheet units per board unit (mask offsets are multiplied by it)
    double resolutionScale = 1.0;       // board units per sheet unit (every piece scale is multiplied by it)
    std::string_view resolutionSuffix;  // of the piece sheet's file and of every mask file
};

inline constexpr ResolutionTier kTier4x{4, 0.25, eng::kSuffix4x};
inline constexpr ResolutionTier kTier2x{2, 0.5, eng::kSuffix2x};
inline constexpr double kTier4xUpTo = 0.35;  // content scales up to this take the 4x tier

constexpr ResolutionTier chooseResolutionTier(double contentScale) {
    return contentScale <= kTier4xUpTo + eng::kScaleTolerance ? kTier4x : kTier2x;
}

}  // namespace puzzle
