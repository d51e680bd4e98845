/*
 * Checks that dialog units scale by a quarter of the base width and an eighth of the base height.
 */
#include <gtest/gtest.h>

#include "platform/core/dialog_template.h"

TEST(DialogUnits, ConvertWithBaseUnitsRounded)
{
    // 37 * 6 / 4 = 55.5 becomes 56.
    EXPECT_EQ(platform::dluToPixels(platform::Rect{37, 17, 214, 20}, {6, 13}), (platform::Rect{56, 28, 321, 33}));
    EXPECT_EQ(platform::dluToPixels(platform::Size{187, 175}, {7, 16}), (platform::Size{327, 350}));
    // 52 letters 364 pixels wide: 7 on average.
    EXPECT_EQ(platform::baseUnitsFor(364, 16).x, 7);
    EXPECT_EQ(platform::baseUnitsFor(338, 16).x, 7); // 6.5 rounds up
}
