/*
 * Inspects the built program folder on disk, so it can pass only once the build has put nelk
 * there.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The program folder holds the deliverables and exactly one ini file.
TEST(BuiltProgramFolder, HoldsNelkAndOneIniFile)
{
    const fs::path bin = NELK_BIN_DIR;
    EXPECT_TRUE(fs::is_regular_file(bin / "nelk"));
    std::vector<std::string> inis;
    for (const auto& e : fs::directory_iterator(bin)) {
        std::string ext = e.path().extension().string();
        // Folding the case lets X.INI count too; tolower is undefined for negative char values,
        // hence the cast.
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".ini") inis.push_back(e.path().filename().string());
    }
    EXPECT_EQ(inis.size(), 1u) << testing::PrintToString(inis);
}
