/*
 * Checks the folder listing on real temporary folders with files, a subfolder and symbolic links
 * in them. The first test settles which names come back and in what order; the second tells apart
 * the status of a folder that cannot be opened, a listing that breaks off and an empty folder.
 */
#include "platform/core/folders.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::FolderListing;
using platform::listFiles;

TEST(ListFiles, RegularFilesWithTheExtensionSortedByName)
{
    testing_support::TempFolder dir;
    dir.write("b.ini", "");
    dir.write("A.INI", "");
    dir.write("c.Ini", "");
    dir.write("d.ini.bak", "");
    dir.write("ini", "");
    std::filesystem::create_directory(dir.file("folder.ini"));
    std::filesystem::create_symlink(dir.file("b.ini"), dir.file("link.ini"));
    // The link to b.ini is listed since it leads to a regular file; this one leads nowhere and is
    // dropped without failing the listing.
    std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling.ini"));

    const FolderListing got = listFiles(dir.path(), ".ini");
    EXPECT_EQ(got.status, FolderListing::Status::Listed);
    EXPECT_EQ(got.names, (std::vector<std::string>{"A.INI", "b.ini", "c.Ini", "link.ini"}));

    // The folder may be named without its trailing separator.
    std::string bare = dir.path();
    bare.pop_back();
    EXPECT_EQ(listFiles(bare, ".ini").names.size(), 4u);
}

TEST(ListFiles, TellsAFolderThatCannotBeOpenedFromABrokenListing)
{
    testing_support::TempFolder dir;
    EXPECT_EQ(listFiles(dir.file("absent/"), ".ini").status, FolderListing::Status::CannotOpen);
    EXPECT_EQ(listFiles(dir.write("plain", "") + "/", ".ini").status, FolderListing::Status::CannotOpen);

    // An entry whose attributes cannot be read breaks the listing.
    std::filesystem::create_symlink(dir.file("loop.ini"), dir.file("loop.ini"));
    // A link to itself cannot be resolved at all, which counts as an error, unlike the missing
    // target of dangling.ini above.
    const FolderListing got = listFiles(dir.path(), ".ini");
    EXPECT_EQ(got.status, FolderListing::Status::Failed);
    EXPECT_NE(got.error, 0);

    testing_support::TempFolder empty;
    const FolderListing none = listFiles(empty.path(), ".ini");
    EXPECT_EQ(none.status, FolderListing::Status::Listed);
    EXPECT_TRUE(none.names.empty());
}
