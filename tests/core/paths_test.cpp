/*
 * Checks how folder and file names are joined. joinPath turns backslashes into slashes, while
 * entryPath leaves them as part of the name; both add a separator only where one is needed.
 */
#include "platform/core/paths.h"

#include <gtest/gtest.h>

TEST(Paths, SeparatorsAndJoining)
{
    EXPECT_EQ(platform::toSlashes("dkc200\\config\\dkcprp.dat"), "dkc200/config/dkcprp.dat");
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/opt/nelk/", "nelk.ini", "/opt/nelk/nelk.ini"},
        {"/opt/nelk", "nelk.ini", "/opt/nelk/nelk.ini"},
        {"/opt/nelk/", "\\nelktemp\\dkc200", "/opt/nelk/nelktemp/dkc200"},
        {"", "a.ini", "a.ini"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::joinPath(c.folder, c.name), c.expected) << c.folder;
}

TEST(Paths, EntryPathKeepsTheSpelling)
{
    EXPECT_EQ(platform::entryPath("/opt/a\\b", "old\\nelk.ini"), "/opt/a\\b/old\\nelk.ini");
    EXPECT_EQ(platform::entryPath("/opt/nelk/", "nelk.ini"), "/opt/nelk/nelk.ini");
    EXPECT_EQ(platform::entryPath("", "nelk.ini"), "nelk.ini");
}
