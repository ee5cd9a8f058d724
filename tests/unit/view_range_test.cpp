// The view's range and cursor under the mouse's and the keys' moves: always within the log, never narrower
// than a few lines, and the view following a cursor that leaves it.
#include "viewer/view_range.h"

#include <gtest/gtest.h>

namespace {

ViewRange rangeOf(std::size_t lines) {
    ViewRange range;
    range.reset(lines);
    return range;
}

TEST(ViewRange, StartsWholeWithTheCursorOnTheFirstLine) {
    const ViewRange range = rangeOf(100);
    EXPECT_EQ(range.firstLine(), 0.0);
    EXPECT_EQ(range.lastLine(), 99.0);
    EXPECT_EQ(range.cursorLine(), 0u);
}

TEST(ViewRange, StaysWithinTheLogAndAtLeastEightLinesWide) {
    ViewRange range = rangeOf(100);
    range.show(-50.0, 10.0);
    EXPECT_EQ(range.firstLine(), 0.0);
    EXPECT_EQ(range.lastLine(), 60.0);
    range.show(95.0, 96.0);
    EXPECT_EQ(range.firstLine(), 91.0);
    EXPECT_EQ(range.lastLine(), 99.0);
    range.panBy(1000.0);
    EXPECT_EQ(range.lastLine(), 99.0);
    range.zoomAbout(50.0, 100.0);
    EXPECT_EQ(range.firstLine(), 0.0);
    EXPECT_EQ(range.lastLine(), 99.0);
}

TEST(ViewRange, TheWheelZoomsAboutThePointerWhichStaysPut) {
    ViewRange range = rangeOf(1001);
    // A step in takes a fifth off each side of the pointer's line.
    range.zoomByWheel(250.0, 1);
    EXPECT_DOUBLE_EQ(range.firstLine(), 50.0);
    EXPECT_DOUBLE_EQ(range.lastLine(), 850.0);
    range.zoomByWheel(250.0, -1);
    EXPECT_DOUBLE_EQ(range.firstLine(), 0.0);
    EXPECT_DOUBLE_EQ(range.lastLine(), 1000.0);
}

TEST(ViewRange, TheCursorTakesTheNearestLineOfTheLog) {
    ViewRange range = rangeOf(10);
    range.setCursor(3.6);
    EXPECT_EQ(range.cursorLine(), 4u);
    range.setCursor(-7.0);
    EXPECT_EQ(range.cursorLine(), 0u);
    range.setCursor(1e300);
    EXPECT_EQ(range.cursorLine(), 9u);
}

TEST(ViewRange, AnEmptyLogHasItsCursorAtTheStart) {
    ViewRange range = rangeOf(0);
    range.press(ViewKey::Right, true);
    range.press(ViewKey::ZoomIn, false);
    EXPECT_EQ(range.cursorLine(), 0u);
}

struct KeyCase {
    const char* name;
    ViewKey key;
    bool shift;
    double firstLine, lastLine;  // the view after the key, from 100 to 199 of 1000 lines
    std::size_t cursor;          // from line 150
};

class ViewKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ViewKeys, MoveTheViewAndTheCursorAsTheHelpSays) {
    ViewRange range = rangeOf(1000);
    range.show(100.0, 200.0);
    range.setCursor(150.0);
    range.press(GetParam().key, GetParam().shift);
    EXPECT_DOUBLE_EQ(range.firstLine(), GetParam().firstLine);
    EXPECT_DOUBLE_EQ(range.lastLine(), GetParam().lastLine);
    EXPECT_EQ(range.cursorLine(), GetParam().cursor);
}

INSTANTIATE_TEST_SUITE_P(
    ViewRange, ViewKeys,
    testing::Values(KeyCase{"Left", ViewKey::Left, false, 100, 200, 149},
                    KeyCase{"ShiftRight", ViewKey::Right, true, 100, 200, 160},
                    KeyCase{"ZoomIn", ViewKey::ZoomIn, false, 150 - 50 / 1.25, 150 + 50 / 1.25, 150},
                    KeyCase{"ZoomOut", ViewKey::ZoomOut, false, 150 - 50 * 1.25, 150 + 50 * 1.25, 150},
                    KeyCase{"PageUp", ViewKey::PageUp, false, 50, 150, 150},
                    KeyCase{"PageDown", ViewKey::PageDown, false, 150, 250, 150},
                    KeyCase{"Home", ViewKey::Home, false, 0, 999, 150}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(ViewRange, TheViewFollowsACursorThatLeavesIt) {
    ViewRange range = rangeOf(1000);
    range.show(100.0, 200.0);
    range.setCursor(195.0);
    range.press(ViewKey::Right, true);
    EXPECT_EQ(range.cursorLine(), 205u);
    EXPECT_DOUBLE_EQ(range.lastLine(), 205.0);
    EXPECT_DOUBLE_EQ(range.firstLine(), 105.0);
    range.setCursor(105.0);
    range.press(ViewKey::Left, false);
    EXPECT_DOUBLE_EQ(range.firstLine(), 104.0);
}

}  // namespace
