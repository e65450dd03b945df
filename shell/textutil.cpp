/*
 * Lays out lines of text as a group, with lineY giving the height of each line, and walks the
 * children of a group.
 */
#include "shell/textutil.hpp"

namespace shell::textutil {

// With size 20 and spacing 10 the step is 20. Two lines sit at -20 and 0; three sit at -25, -5 and
// 15, the odd case being raised by a quarter of the size. The divisions of n are integer
// divisions.
double lineY(int i, int n, double size, double spacing) {
    const double step = spacing + size / 2.0;
    if (n == 1) return 0.0;
    if (n % 2 == 0) return (i - 1 - n / 2) * step;
    return (i - (n + 1) / 2) * step - size / 4.0;
}

eng::Handle<eng::Group> newCenteredMultilineText(eng::TextSystem& texts,
                                                 const std::vector<std::string>& lines,
                                                 const std::string& font, double size,
                                                 std::optional<double> spacing,
                                                 std::optional<bool> embossed) {
    // The default gap makes the line step equal to the font size.
    const double gap = spacing.value_or(size / 2.0);
    const bool raised = embossed.value_or(false);
    auto group = texts.display().newGroup();
    const int n = static_cast<int>(lines.size());
    for (int i = 1; i <= n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i - 1)];
        auto text =
            raised ? texts.newEmbossedText(group, line, font, size) : texts.newText(group, line, font, size);
        text->setPosition(0.0, lineY(i, n, size, gap));
    }
    return group;
}

void loopGroup(const eng::Handle<eng::Group>& group,
               const std::function<void(eng::Handle<eng::DisplayObject>)>& fn) {
    // An empty handle is accepted and fn is not called.
    if (!group) return;
    // A copy of the children, so the function may restack or remove them.
    std::vector<eng::Handle<eng::DisplayObject>> children;
    for (std::size_t i = 0; i < group->numChildren(); ++i) children.push_back(group->child(i));
    for (auto& c : children) fn(c);
}

}  // namespace shell::textutil
