/*
 * Checks CheckTraceFile, which decides from the headers of the .dat files in a folder whether they
 * form one complete trace. Each test writes header-only pieces, points the check at one of them
 * and compares the result: 0 with the path of piece 0, 11 for an unfit set, 5 for a folder that
 * does not exist.
 */
#include "files/trace_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/fixtures/trace/trace.h"

namespace {

using namespace fixtures::trace;

// One header to write. The defaults put pieces in the same trace, so a case names the last two
// fields just to break that: {"T1.dat", 1, 0, 2} is piece 1, last, of dump number 2.
struct Piece {
    std::string name;
    int number;
    int continuation; // 0: the last piece
    int dumpNumber = 1;
    std::string shared = "TR000001";
};

TEST(CheckTraceFile, PieceSets)
{
    // A set passes when its numbers run from 0 to count - 1, one piece is last, and the dump
    // number and shared values agree. Numbers 5 and 1 show that the range itself counts: there are
    // two pieces, none twice, and the last is number 1 as it should be, yet 5 is outside 0 to 1.
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        int expected;
        const char* tracePath; // name of the piece the check points at
    } cases[] = {
        {"0, 1, 2 with 2 last", {{"T0.dat", 0, 1}, {"T1.dat", 1, 1}, {"T2.dat", 2, 0}}, 0, "T0.dat"},
        {"a single last piece", {{"only.dat", 0, 0}}, 0, "only.dat"},
        {"upper-case extension", {{"T0.DAT", 0, 1}, {"T1.Dat", 1, 0}}, 0, "T0.DAT"},
        {"any non-zero flag means more follow", {{"T0.dat", 0, 2}, {"T1.dat", 1, 0}}, 0, "T0.dat"},
        {"no last piece", {{"T0.dat", 0, 1}, {"T1.dat", 1, 1}}, 11, ""},
        {"two last pieces", {{"T0.dat", 0, 0}, {"T1.dat", 1, 0}}, 11, ""},
        {"a number twice", {{"T0.dat", 0, 1}, {"T1.dat", 0, 1}, {"T2.dat", 1, 0}}, 11, ""},
        {"a piece missing", {{"T0.dat", 0, 1}, {"T2.dat", 2, 0}}, 11, ""},
        {"5 and 1 last: numbers not 0 to 1", {{"T5.dat", 5, 1}, {"T1.dat", 1, 0}}, 11, ""},
        {"another dump number", {{"T0.dat", 0, 1}, {"T1.dat", 1, 0, 2}}, 11, ""},
        {"other trace values", {{"T0.dat", 0, 1}, {"T1.dat", 1, 0, 1, "TR000002"}}, 11, ""},
    };
    for (const auto& c : cases) {
        // A new folder for each case, because pieces left from the case before would be counted
        // too.
        TempFolder folder;
        for (const Piece& p : c.pieces) {
            PieceHeader h;
            h.number = static_cast<uint8_t>(p.number);
            h.continuation = static_cast<uint8_t>(p.continuation);
            h.dumpNumber = static_cast<uint8_t>(p.dumpNumber);
            h.shared = p.shared;
            writeFile(folder.file(p.name), pieceHeader(h));
        }
        std::string tracePath;
        // The check is pointed at the piece listed last, while the path expected back is that of
        // piece 0. For pieces 0, 1, 2 it is given T2.dat and must answer T0.dat.
        EXPECT_EQ(CheckTraceFile(folder.file(c.pieces.back().name), tracePath), c.expected) << c.what;
        if (c.expected == 0) {
            EXPECT_EQ(tracePath, folder.file(c.tracePath)) << c.what;
        }
    }
}

TEST(CheckTraceFile, StrayAndBrokenFiles)
{
    TempFolder folder;
    for (int i = 0; i < 3; ++i) {
        PieceHeader h;
        h.number = static_cast<uint8_t>(i);
        // Gives the flags 1, 1, 0, so T2.dat is the last piece.
        h.continuation = i < 2;
        writeFile(folder.file("T" + std::to_string(i) + ".dat"), pieceHeader(h));
    }
    std::string tracePath;
    ASSERT_EQ(CheckTraceFile(folder.file("T1.dat"), tracePath), 0);
    writeFile(folder.file("notes.txt"), "not a piece"); // other extensions do not count
    EXPECT_EQ(CheckTraceFile(folder.file("T1.dat"), tracePath), 0);
    writeFile(folder.file("notes.dat"), std::string(59, 'x')); // too short to be a piece
    EXPECT_EQ(CheckTraceFile(folder.file("T1.dat"), tracePath), 11);
    // Replaces the short file of the same name, so the folder now holds four readable headers for
    // a trace of three pieces.
    writeFile(folder.file("notes.dat"), pieceHeader({})); // a fourth piece of the trace: the count is off
    EXPECT_EQ(CheckTraceFile(folder.file("T1.dat"), tracePath), 11);
}

TEST(CheckTraceFile, FolderAndPieceFailures)
{
    TempFolder folder;
    std::string tracePath;
    // A missing folder gives 5, while an existing folder without a piece gives 11.
    EXPECT_EQ(CheckTraceFile(folder.file("missing/T0.dat"), tracePath), 5);
    EXPECT_EQ(CheckTraceFile(folder.file("T0.dat"), tracePath), 11); // nothing there
    ASSERT_EQ(mkfifo(folder.file("pipe.dat").c_str(), 0600), 0);     // a pipe cannot be positioned in
    // A default header is number 0 with no continuation, so it is a complete trace on its own and
    // the pipe beside it is the one thing that could spoil the result.
    writeFile(folder.file("T0.dat"), pieceHeader({}));
    EXPECT_EQ(CheckTraceFile(folder.file("T0.dat"), tracePath), 0) << "the listing takes regular files only";
}

} // namespace
