/*
 * Checks that the program folder ends in a slash and is the one that holds the running test
 * program.
 */
#include "platform/core/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable)
{
    const std::string folder = platform::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(NELK_TEST_BIN_DIR));
    EXPECT_TRUE(std::filesystem::exists(folder + "core_test"));
}
