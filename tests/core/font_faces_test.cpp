/*
 * Checks that font names are mapped to the faces used in their place, whatever their case, and
 * that DejaVu Sans comes back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/core/font_faces.h"

TEST(FontFaces, MapToDebianFaces)
{
    EXPECT_EQ(platform::fontFaceFor("MS Gothic"), "IPAGothic");
    EXPECT_EQ(platform::fontFaceFor("ms gothic"), "IPAGothic");
    EXPECT_EQ(platform::fontFaceFor("Courier New"), "Liberation Mono");
    EXPECT_EQ(platform::fontFaceFor("Segoe UI"), "Liberation Sans");
    EXPECT_EQ(platform::fontFaceFor("\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA"), "IPAPGothic");
    EXPECT_EQ(platform::fontFaceFor("DejaVu Sans"), "DejaVu Sans");
}
