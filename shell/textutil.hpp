#pragma once
// Centred multi-line text: a group of text lines stacked one under the other and centred on x = 0, and
// a helper that applies a function to every child of a group.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/text_object.hpp"

namespace shell::textutil {

// One text object per line, in order from the top. spacing absent: size / 2 (a given 0 stays 0).
// The line step is spacing + size / 2. One line sits at y = 0; an even count at (i − 1 − n/2)·step; an
// odd count of three or more at (i − (n + 1)/2)·step − size/4. The new group lies on top of the stage;
// the caller positions it as a whole.
eng::Handle<eng::Group> newCenteredMultilineText(eng::TextSystem& texts,
                                                 const std::vector<std::string>& lines,
                                                 const std::string& font, double size,
                                                 std::optional<double> spacing = std::nullopt,
                                                 std::optional<bool> embossed = std::nullopt);

// The y of line i (1-based) of n.
double lineY(int i, int n, double size, double spacing);

// Calls fn once for every child, from the lowest to the topmost.
void loopGroup(const eng::Handle<eng::Group>& group,
               const std::function<void(eng::Handle<eng::DisplayObject>)>& fn);

}  // namespace shell::textutil
