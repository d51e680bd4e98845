/*
 * Drives CFileOperation's TraceFile_Load on traces written by the fixture and checks its return
 * code, the values its getters then give, the records and the captured trace lines. The display
 * names are loaded once for the suite, while each test writes into a folder of its own. The folder
 * passed to CFileOperation's constructor decides whether the LHA library is found, so an empty
 * folder gives an object that can load plain traces but no archives.
 */
#include <gtest/gtest.h>

#include "files/file_operation.h"
#include "model/settings.h"
#include "platform/core/trace.h"
#include "tests/fixtures/trace/trace.h"
#include "tests/model/toolkit/model_testkit.h"

namespace {

using namespace fixtures::trace;

class TraceFileLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }
    std::string write(Trace t, bool lha)
    {
        // The trace is taken by value, so the caller's layout stays as it was. The path returned
        // is that of the first piece.
        t.layout.lha = lha;
        return writeTrace(folder.path(), t).front();
    }
    TempFolder folder;
};

TEST_F(TraceFileLoadTest, RecordsCarryTheCurrentDisplayNames)
{
    CFileOperation op(NELK_BIN_DIR);
    ASSERT_TRUE(op.m_hUnlha.loaded());
    ASSERT_EQ(op.TraceFile_Load(write(xsNewerTrace(), true)), 0);
    EXPECT_EQ(op.Get_Model(), 0);
    EXPECT_EQ(op.Get_Edit_Mode(), 0);
    EXPECT_EQ(op.Get_SD_Control(), 1); // the single-controller flag
    EXPECT_EQ(op.Get_ONOFF_HDD(), 0);
    std::vector<const model::ConstData*> recs;
    op.Get_Const_Data_Array(recs);
    // Five records come from one controller and three boxes, because the KVC box gives one record
    // for each half: controller, KVB, KVC half A, KVC half B, KVQ. That is why the KVQ at index 4
    // has height 4.
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0]->Kind, CtlDispName[0]);
    EXPECT_EQ(recs[0]->SerialNo, "SN123456");
    EXPECT_EQ(recs[2]->Kind, BoxDispName[BOX_KVC]);
    EXPECT_EQ(recs[2]->KvcHalf, "A");
    EXPECT_EQ(recs[4]->Kind, BoxDispName[BOX_KVQ]);
    EXPECT_EQ(recs[4]->L_Height, 4);
}

TEST_F(TraceFileLoadTest, WithoutTheLhaLibraryArchivesCannotBeUnpacked)
{
    TempFolder noLibrary;
    CFileOperation op(noLibrary.path());
    EXPECT_FALSE(op.m_hUnlha.loaded());
    EXPECT_EQ(op.TraceFile_Load(write(mhNewerTrace(), true)), 8);
    EXPECT_EQ(op.Get_Model(), -1);
    // The same object loads again after the refusal, so a failed load must leave it usable. Model
    // goes from -1 to 5 here.
    EXPECT_EQ(op.TraceFile_Load(write(mhNewerTrace(), false)), 0);
    EXPECT_EQ(op.Get_Model(), 5);
    EXPECT_EQ(op.Get_ONOFF_HDD(), 1);
}

TEST_F(TraceFileLoadTest, EachTypeCodeGivesItsKindsDisplayName)
{
    CFileOperation op(NELK_BIN_DIR);
    ASSERT_EQ(op.TraceFile_Load(write(mhNewerTrace(), false)), 0);
    std::vector<const model::ConstData*> recs;
    op.Get_Const_Data_Array(recs);
    std::vector<std::string> kinds;
    for (const model::ConstData* r : recs) kinds.push_back(r->Kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{CtlDispName[2], BoxDispName[BOX_KVB], BoxDispName[BOX_KVQ],
                                               BoxDispName[BOX_KVD], BoxDispName[BOX_KVE], BoxDispName[BOX_KVB]}));
}

// The reader names the step; the trace lines carry the class in front of it.
TEST_F(TraceFileLoadTest, TraceLinesNameTheClassAndTheStep)
{
    TempFolder noLibrary;
    struct Case {
        std::string piece;
        std::string library;
        const char* line;
    } cases[] = {
        {folder.file("absent.dat"), NELK_BIN_DIR,
         "CFileOperation::TraceFile_Load, exception. : No such file or directory"},
        {write(mhNewerTrace(), true), noLibrary.path(),
         "CFileOperation::iterate_mmblocks, exception. : no LHA library"},
    };
    for (const Case& c : cases) {
        // The capture starts before the object is made and belongs to one case, so lines of the
        // previous case cannot satisfy the check.
        platform::trace::Capture capture;
        CFileOperation op(c.library);
        EXPECT_NE(op.TraceFile_Load(c.piece), 0) << c.line;
        ASSERT_FALSE(capture.lines().empty()) << c.line;
        EXPECT_EQ(capture.lines().back(), c.line);
    }
}

TEST_F(TraceFileLoadTest, AFamilySwitchedOffIsRefused)
{
    const std::string saved = CtlDispName[2];
    CtlDispName[2] = "off";
    CFileOperation op(NELK_BIN_DIR);
    // EXPECT rather than ASSERT: an ASSERT would return on failure and leave the shared name "off"
    // for the tests that follow.
    EXPECT_EQ(op.TraceFile_Load(write(mhOlderTrace(), false)), 6);
    CtlDispName[2] = saved;
}

} // namespace
