/*
 * Checks how pairs of label and patterns are turned into the wildcard string of a file dialog.
 */
#include <gtest/gtest.h>

#include "platform/core/file_filter.h"

TEST(FileFilter, ProgramFiltersBecomeWildcardsWithUpperCasePatterns)
{
    EXPECT_EQ(platform::fileDialogWildcard("Dump Files(*.tgz;*.dmp)|*.tgz;*.dmp|Simple Trace Files(*.dat)|*.dat||"),
              "Dump Files(*.tgz;*.dmp)|*.tgz;*.TGZ;*.dmp;*.DMP|Simple Trace Files(*.dat)|*.dat;*.DAT");
    EXPECT_EQ(platform::fileDialogWildcard("Constitution File(*.csv)|*.csv|"), "Constitution File(*.csv)|*.csv;*.CSV");
    // A pattern without letters has no upper-case form to add, and the closing bar goes.
    EXPECT_EQ(platform::fileDialogWildcard("All|*|"), "All|*");
    EXPECT_EQ(platform::fileDialogWildcard(""), "");
}
