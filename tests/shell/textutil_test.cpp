/*
 * Checks where a helper that stacks text lines in a group places each line, and how loopGroup
 * walks such a group. Each test builds its own harness and text system and reads the children back
 * through the group, so child order must match line order.
 */
#include "shell/textutil.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"

namespace {

using shell::textutil::loopGroup;
using shell::textutil::newCenteredMultilineText;

TEST(CenteredMultilineText, LinePositions) {
    eng::test::Harness h({.drawEveryFrame = false});
    eng::TextSystem texts(h.display());
    struct Case {
        int lines;
        double size;
        // nullopt asks for the default spacing, which differs from 0.0: two lines of size 12 start
        // at -12 by default but at -6 with 0.0.
        std::optional<double> spacing;
        std::vector<double> ys;
    };
    // The rows fit a step of half the size plus the spacing, which defaults to half the size. Four
    // lines of size 10 with spacing 2 step by 7 from -2 * 7 = -14; three of size 12 start at -12 -
    // 12 / 4 = -15; a single line stays at 0.
    const std::vector<Case> cases = {
        {1, 12, std::nullopt, {0}},
        {2, 12, std::nullopt, {-12, 0}},
        {3, 12, std::nullopt, {-15, -3, 9}},
        {4, 10, 2.0, {-14, -7, 0, 7}},
        {2, 12, 0.0, {-6, 0}},
        {5, 10, std::nullopt, {-22.5, -12.5, -2.5, 7.5, 17.5}},
    };
    for (const Case& c : cases) {
        for (bool embossed : {false, true}) {
            std::vector<std::string> lines;
            for (int i = 0; i < c.lines; ++i) lines.push_back("Line " + std::to_string(i + 1));
            auto group = newCenteredMultilineText(texts, lines, "PrintBold", c.size, c.spacing, embossed);
            ASSERT_EQ(group->numChildren(), c.ys.size());
            for (std::size_t i = 0; i < c.ys.size(); ++i) {
                auto line = eng::handleCast<eng::Text>(group->child(i));
                ASSERT_TRUE(line);
                EXPECT_DOUBLE_EQ(line->x(), 0.0);
                EXPECT_DOUBLE_EQ(line->y(), c.ys[i]) << c.lines << " lines, line " << i + 1;
                EXPECT_EQ(line->text(), lines[i]);
                EXPECT_EQ(line->embossed(), embossed);
                EXPECT_DOUBLE_EQ(line->fontSize(), c.size);
            }
            group->removeSelf();
        }
    }
}

TEST(CenteredMultilineText, EmptyListAndLoopGroupOrder) {
    eng::test::Harness h({.drawEveryFrame = false});
    eng::TextSystem texts(h.display());
    auto empty = newCenteredMultilineText(texts, {}, "PrintBold", 12);
    EXPECT_EQ(empty->numChildren(), 0u);
    int calls = 0;
    loopGroup(empty, [&](eng::Handle<eng::DisplayObject>) { ++calls; });
    EXPECT_EQ(calls, 0);

    auto group = newCenteredMultilineText(texts, {"Puzzle", "Settings"}, "PrintBold", 12);
    std::vector<std::string> seen;
    loopGroup(group, [&](eng::Handle<eng::DisplayObject> child) {
        auto t = eng::handleCast<eng::Text>(child);
        seen.push_back(t->text());
        // Changed through the callback's handle and read back through the group below, so both
        // must reach the same object.
        t->setFillColor(0, 0, 0);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Puzzle", "Settings"}));
    EXPECT_DOUBLE_EQ(group->child(1)->fillColor().r, 0.0);
}

}  // namespace
