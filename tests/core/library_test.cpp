/*
 * Checks loading of shared libraries by plain file name from one absolute folder. load takes the
 * program folder and loadFrom the folder it is given; both return an object with a status and an
 * error text. The system search path plays no part.
 */
#include "platform/core/library.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::Library;

TEST(Library, LoadsFromTheProgramFolderByFileName)
{
    Library lib = Library::load("NELK_TEST.so");
    ASSERT_EQ(lib.status(), Library::Status::Loaded) << lib.error();
    EXPECT_EQ(lib.path(), std::string(NELK_TEST_BIN_DIR) + "NELK_TEST.so");
    EXPECT_NE(lib.symbol("DoConstDlg"), nullptr);
    EXPECT_EQ(lib.symbol("NoSuchFunction"), nullptr);
    EXPECT_EQ(lib.symbol("_ZN11CAppSettingsC1Ev"), nullptr) << "only the C entry points are exported";

    Library moved = std::move(lib);
    // A move hands over the loaded library, leaving the source unloaded and the symbols reachable
    // through the target only.
    EXPECT_FALSE(lib.loaded());
    EXPECT_TRUE(moved.loaded());
    moved.unload();
    EXPECT_FALSE(moved.loaded());
    // Asking an unloaded object for a symbol is allowed and gives null.
    EXPECT_EQ(moved.symbol("DoConstDlg"), nullptr);
}

TEST(Library, TellsNotFoundFromOtherFailures)
{
    testing_support::TempFolder dir;
    dir.write("broken.so", "not a shared library");
    // NotFound is kept for a file that is not there. A file that exists but is no library, a name
    // that is empty or holds a path, and a folder that is not absolute all give Failed.
    struct Case {
        std::string folder;
        const char* name;
        Library::Status status;
        const char* errorPart;
    } cases[] = {
        {dir.path(), "NELK_VOKS.so", Library::Status::NotFound, "No such file"},
        {dir.path(), "broken.so", Library::Status::Failed, "broken.so"},
        {dir.path(), "../tmp/NELK_TEST.so", Library::Status::Failed, "not a plain library file name"},
        {dir.path(), "", Library::Status::Failed, "not a plain library file name"},
        // The working folder (build/tests) holds NELK_TEST.so, but only an absolute folder counts.
        {"./", "NELK_TEST.so", Library::Status::Failed, "not an absolute folder"},
        {"", "NELK_TEST.so", Library::Status::Failed, "not an absolute folder"},
    };
    for (const Case& c : cases) {
        const Library lib = Library::loadFrom(c.folder, c.name);
        EXPECT_EQ(lib.status(), c.status) << c.name;
        EXPECT_FALSE(lib.loaded()) << c.name;
        EXPECT_NE(lib.error().find(c.errorPart), std::string::npos) << c.name << ": " << lib.error();
    }
    // The folder is taken as it is spelled: a backslash is part of a name here.
    std::filesystem::create_directory(dir.file("odd\\name"));
    std::filesystem::copy_file(std::string(NELK_TEST_BIN_DIR) + "NELK_TEST.so", dir.file("odd\\name/NELK_TEST.so"));
    // The folder is passed without a trailing slash here, so loadFrom has to put the separator in
    // itself.
    EXPECT_TRUE(Library::loadFrom(dir.file("odd\\name"), "NELK_TEST.so").loaded());

    // Never through the system search path: a system library is not found in the program folder.
    EXPECT_EQ(Library::load("libz.so.1").status(), Library::Status::NotFound);
}
