// A run that ends before its managers are set up leaves the caller's descriptors alone.
#include "tekvorn/qmr_comm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

TEST(TekvornRun, EarlyEndClosesNoDescriptorOfTheCaller)
{
    struct Case {
        const char* what;
        std::string installDir;
    };
    // One path is too long at 302 characters; the other has a parent folder that does not exist.
    const Case cases[] = {
        {"installation folder too long", "/" + std::string(300, 'x') + "/"},
        {"log folder cannot be made", "/nonexistent-tekvorn-parent/install/"},
    };
    // Descriptor 0 is the one a zeroed handle would name.
    if (fcntl(0, F_GETFD) == -1) {
        // open returns the lowest free number, which is 0 here because 0 was just found closed.
        ASSERT_EQ(open("/dev/null", O_RDONLY), 0);
    }
    struct stat before {};
    ASSERT_EQ(fstat(0, &before), 0);
    for (const Case& c : cases) {
        QmrRunContext ctx;
        ctx.installDir = c.installDir;
        ctx.getenv = [](const char*) -> const char* { return nullptr; };
        ctx.out = std::fopen("/dev/null", "w");
        ctx.err = std::fopen("/dev/null", "w");
        // argv takes pointers to writable characters, so the words are kept in strings rather than
        // literals.
        std::string word0 = "tekvorn";
        std::string word1 = "-h";
        char* argv[] = {word0.data(), word1.data(), nullptr};
        EXPECT_EQ(qmr_qmrtmain(2, argv, ctx), 131) << c.what;
        std::fclose(ctx.out);
        std::fclose(ctx.err);
        struct stat after {};
        ASSERT_EQ(fstat(0, &after), 0) << c.what;
        // If 0 had been closed and then reused by another open, fstat would still succeed, but the
        // inode would normally differ.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    }
}

} // namespace
