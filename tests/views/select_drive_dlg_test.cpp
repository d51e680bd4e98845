// The drive-kind dialog: rows per kind set, the initial row, box-code checks
// and padding, and the record written on OK.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/const_ctrl_korin.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"
#include "views/select_drive_dlg.h"

namespace {

using views::CSelectDriveDlg;

// Keeps the model and one dialog over it. Replacing either one ends the references that open and
// reopen returned before.
class DriveDialog : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // The dialog for a place of the model's default configuration, or of
    // what Base builds from the counts.
    CSelectDriveDlg& open(int code, std::string_view counts, int x, int h, int physical, const std::string& kind,
                          const std::string& half = "", const std::string& serial = "")
    {
        // The new model is stored before the dialog is created, since the dialog is built from a
        // reference to it.
        model_ = model_testkit::configured(code, counts);
        return reopen(code, x, h, physical, kind, half, serial);
    }
    // Another dialog over the same model.
    CSelectDriveDlg& reopen(int code, int x, int h, int physical, const std::string& kind, const std::string& half = "",
                            const std::string& serial = "")
    {
        // Leaves the model as it is, so a second dialog sees what the first one wrote. The
        // argument 1 selects English messages.
        dlg_ = std::make_unique<CSelectDriveDlg>(*model_, code, 1, host_);
        // The place and the current kind have to be set before OnInitDialog, which builds the rows
        // and picks the initial one from them.
        dlg_->Initalize(x, h, physical, kind, half, serial);
        dlg_->OnInitDialog();
        return *dlg_;
    }

    std::string rowTexts() const
    {
        std::string out;
        for (const auto& r : dlg_->rows()) out += (out.empty() ? "" : ",") + r.text;
        return out;
    }

    // Gives -1 for a text that is not offered. Passed on to OnSelChange, that means no chosen row,
    // and OK then returns false, so a missing row shows up in the test.
    int rowOf(const std::string& text) const
    {
        for (std::size_t i = 0; i < dlg_->rows().size(); ++i)
            if (dlg_->rows()[i].text == text) return static_cast<int>(i);
        return -1;
    }

    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
    std::unique_ptr<model::CConstCtrl_Base> model_;
    // Declared after the model and the message host, so it is destroyed before the objects it was
    // built from.
    std::unique_ptr<CSelectDriveDlg> dlg_;
};

TEST_F(DriveDialog, RowsOfTheKindSetAndTheInitialRow)
{
    // The kind is what the place holds when the dialog opens; the selected row has to match it
    // where the set offers it.
    struct Case {
        int code;
        int physical, x, h;
        const char* kind;
        const char* rows;
        const char* selected;
    };
    // The same place of model 5 is opened twice: kvc is in its set and gets selected, kvg is not,
    // so the choice falls back to Empty. At the controller's place, rack 0 and height 0, the set
    // is the controller alone, without Empty, so it cannot be removed through the dialog.
    const Case cases[] = {
        {0, 0, 0, 3, "", "kvb,kvq,Empty", "Empty"},
        {5, 0, 1, 3, "kvc", "kvb,kvq,kvc,kvd,kve,Empty", "kvc"},
        {5, 0, 1, 3, "kvg", "kvb,kvq,kvc,kvd,kve,Empty", "Empty"},
        {4, 1, 2, 3, "", "kvb,kvq,kvc,kve,Empty", "Empty"},
        {5, 1, 0, 0, "ctl2", "ctl2", "ctl2"},
    };
    for (const Case& c : cases) {
        CSelectDriveDlg& d = open(c.code, "", c.x, c.h, c.physical, c.kind);
        EXPECT_EQ(rowTexts(), c.rows) << c.code << " " << c.kind;
        // Checked before the cast, because -1 turned into size_t would index far past the rows.
        ASSERT_GE(d.selectedRow(), 0);
        EXPECT_EQ(d.rows()[static_cast<std::size_t>(d.selectedRow())].text, c.selected) << c.code << " " << c.kind;
    }
}

// A KORIN model that answers one kind set everywhere.
class FixedKindSet : public model::CConstCtrl_KORIN {
public:
    // Changed between dialogs. As the answer ignores the place, one fixed place is enough to reach
    // every set in the table.
    int set = 0;
    int GetSelectKindSet(int, int, int, std::string) override { return set; }
};

TEST_F(DriveDialog, RowsOfEveryKindSet)
{
    // The order of the rows matters, since they are compared as one joined text. Sets 2, 3 and 12
    // have no Empty row.
    const std::pair<int, const char*> cases[] = {
        {0, "kvb,kvq,kvc,Empty"},
        {1, "kvb,kvq,Empty"},
        {2, "ctl3"},
        {3, "kvb,kvq,kvc"},
        {4, "kvb,kvq,kvc,kvd,Empty"},
        {5, "kvd,Empty"},
        {6, "kvb,kvq,kvc,kve,Empty"},
        {7, "kvb,kvq,kvc,kvd,kve,Empty"},
        {8, "kvb,kvq,kve,kvf,Empty"},
        {9, "kvb,kvq,kvf,Empty"},
        {10, "kvb,kvq,kve,kvf,kvg,Empty"},
        {11, "kvb,kvq,kvf,kvg,Empty"},
        {12, "kvb,kvq,kvc"},
    };
    // Not built or filled: the rows are read from a model without any configuration.
    FixedKindSet m;
    for (const auto& [set, rows] : cases) {
        m.set = set;
        // A new dialog per set, as the rows are filled once in OnInitDialog from the set valid at
        // that moment.
        CSelectDriveDlg d(m, 4, 1, host_);
        d.Initalize(1, 3, 1, "", "", "");
        d.OnInitDialog();
        std::string texts;
        for (const auto& r : d.rows()) texts += (texts.empty() ? "" : ",") + r.text;
        EXPECT_EQ(texts, rows) << set;
        // No matching row: Empty, or the last row of a set without one.
        ASSERT_GE(d.selectedRow(), 0) << set;
        // Takes the text after the last comma. For "ctl3" there is none: rfind gives npos, npos +
        // 1 wraps to 0, and the whole text is compared.
        EXPECT_EQ(d.rows()[static_cast<std::size_t>(d.selectedRow())].text,
                  std::string(rows).substr(std::string(rows).rfind(',') + 1))
            << set;
    }
}

TEST_F(DriveDialog, KvcOnThePhysicalSidePlacesBothHalves)
{
    CSelectDriveDlg& d = open(5, "", 1, 2, 3, "");
    // Taken after the dialog is open and before OK, so the difference is just what OK writes.
    const std::size_t before = model_->records().size();
    d.OnSelChange(rowOf("kvc"));
    d.m_AUT_EDTInputUnitNum = "K1";
    EXPECT_TRUE(d.OnBnClickedOk());
    // Two more records, one per half, although one row was chosen. Nothing was replaced, so the
    // place has to be free in the default configuration.
    EXPECT_EQ(model_->records().size(), before + 2) << model_testkit::describe(*model_, 2);
}

TEST_F(DriveDialog, HiddenKindsAreNotOffered)
{
    // Loads the names a second time, over those of SetUp, and has to come before open, where the
    // rows are built.
    model_testkit::loadNames({.hiddenBoxRows = {BOX_KVQ, BOX_KVE}});
    open(5, "", 1, 3, 0, "");
    // The full list for this place is kvb,kvq,kvc,kvd,kve,Empty; the two hidden kinds drop out and
    // the others keep their order.
    EXPECT_EQ(rowTexts(), "kvb,kvc,kvd,Empty");
}

struct OkCase {
    const char* name;
    int code;
    const char* counts; // Base with these; "" the default configuration
    // Needed where the default or counted configuration fills the place, but the case wants it
    // free while its neighbour stays taken.
    bool hole;          // the place emptied through the dialog first
    int physical, x, h;
    const char* row; // row chosen; "" keeps the initial one
    const char* typed;
    bool closes;
    unsigned message;   // English id; 0 none
    // Checked after refusals as well, where "-" shows that nothing was written.
    const char* stored; // kind and serial at the place afterwards, "-" nothing
};

class DriveDialogOk : public DriveDialog, public ::testing::WithParamInterface<OkCase> {};

TEST_P(DriveDialogOk, WritesOrRefuses)
{
    const OkCase& c = GetParam();
    // Opened with no current kind, so the initial row is Empty, or the controller where only that
    // is offered.
    open(c.code, c.counts, c.x, c.h, c.physical, "");
    if (c.hole) {
        dlg_->OnSelChange(rowOf("Empty"));
        // Asserted, because the rest of the case means nothing if the place was not emptied.
        ASSERT_TRUE(dlg_->OnBnClickedOk());
    }
    // The emptied place gets a new dialog, since the first one was filled for the old content and
    // has already been closed by OK.
    CSelectDriveDlg& d = c.hole ? reopen(c.code, c.x, c.h, c.physical, "") : *dlg_;
    if (*c.row) d.OnSelChange(rowOf(c.row));
    // Set after the row, in the order a user would work; OK checks the code against the row chosen
    // by then.
    d.m_AUT_EDTInputUnitNum = c.typed;
    EXPECT_EQ(d.OnBnClickedOk(), c.closes);
    if (c.message) {
        // Both dialogs share the message host, so this also proves that emptying the place showed
        // nothing.
        ASSERT_EQ(host_.shown.size(), 1u);
        EXPECT_EQ(host_.shown[0].helpId, c.message);
    } else {
        EXPECT_TRUE(host_.shown.empty());
    }
    // Only the coordinates of the side under test are set, and the lookup below uses that same
    // side.
    model::ConstData r;
    (c.physical ? r.P_RackNo : r.L_PathNo) = c.x;
    (c.physical ? r.P_Height : r.L_Height) = c.h;
    const bool found = c.physical ? model_->Get_Physical_Data(r) : model_->Get_Logical_Data(r);
    // The closing bar makes trailing blanks visible, so "AB12" and its padded form cannot be
    // confused.
    EXPECT_EQ(found ? r.Kind + "|" + r.SerialNo + "|" : "-", c.stored);
}

// A typed code is filled with blanks to 8 characters, or 15 for kvd: "aB12" gets four blanks and
// keeps its case. No code at all stays empty and is not padded. The refusal depends on the chosen
// kind: 7132 for kvd, 7670 for the others. With Empty chosen the code is not checked, so "A-B"
// passes. A kvc on the logical side needs the following slot too: after path 1, height 1 that is
// path 2, which is taken, and after path 3, height 20 there is none.
INSTANTIATE_TEST_SUITE_P(
    Codes, DriveDialogOk,
    ::testing::Values(
        OkCase{"PaddedToEight", 5, "", false, 1, 2, 3, "kvb", "aB12", true, 0, "kvb|aB12    |"},
        OkCase{"KvdPaddedToFifteen", 5, "", false, 1, 2, 3, "kvd", "AB12", true, 0, "kvd|AB12           |"},
        OkCase{"NoCodeStaysEmpty", 5, "", false, 1, 2, 3, "kvb", "", true, 0, "kvb||"},
        OkCase{"SixCharsOfTheKorinController", 4, "", false, 1, 0, 0, "", "ABCDEF", true, 0, "ctl3|ABCDEF|"},
        OkCase{"SixCharsOfAnotherKind", 4, "", false, 1, 2, 3, "kvb", "ABCDEF", true, 0, "kvb|ABCDEF  |"},
        // Only the controller of row 3 keeps a 6-character code unpadded.
        OkCase{"SixCharsOfAnotherController", 5, "", false, 1, 0, 0, "", "ABCDEF", true, 0, "ctl2|ABCDEF  |"},
        OkCase{"HyphenRefused", 5, "", false, 1, 2, 3, "kvb", "AB-1", false, 7670, "-"},
        OkCase{"BlankInsideRefused", 5, "", false, 1, 2, 3, "kvd", "AB 1", false, 7132, "-"},
        OkCase{"NonAsciiRefused", 5, "", false, 1, 2, 3, "kvb", "\xE7\xAD\x90", false, 7670, "-"},
        OkCase{"FifteenCharsOnlyForKvd", 5, "", false, 1, 2, 3, "kvb", "ABCDEFGHIJKLMNO", false, 7670, "-"},
        OkCase{"SixteenRefusedForKvd", 5, "", false, 1, 2, 3, "kvd", "ABCDEFGHIJKLMNOP", false, 7132, "-"},
        OkCase{"EmptyRemovesWhateverIsTyped", 5, "KVB 3", false, 1, 0, 3, "Empty", "A-B", true, 0, "-"},
        OkCase{"KvcWithTheNextSlotTaken", 5, "KVB 8", true, 0, 1, 1, "kvc", "", false, 7661, "-"},
        OkCase{"KvcPlacedOnTheLogicalSide", 5, "", false, 0, 1, 3, "kvc", "K1", true, 0, "kvc|K1      |"},
        OkCase{"KvcWithoutANextSlot", 5, "", false, 0, 3, 20, "kvc", "", false, 7657, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveDialog, OkWithoutAChosenRowChangesNothing)
{
    CSelectDriveDlg& d = open(5, "KVB 3", 0, 3, 1, "kvb");
    const std::string before = model_testkit::describe(*model_, 2);
    // The row for kvb was selected on opening; -1 takes that choice away again.
    d.OnSelChange(-1);
    // Refused silently: the dialog stays open, no message appears and the model reads as before.
    EXPECT_FALSE(d.OnBnClickedOk());
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_EQ(model_testkit::describe(*model_, 2), before);
}

TEST_F(DriveDialog, CodeLimitFollowsTheKind)
{
    // The limit already holds for the kind the dialog opens with, before any row is chosen by
    // hand.
    CSelectDriveDlg& d = open(5, "", 1, 3, 0, "kvd");
    EXPECT_EQ(d.codeLimit(), 15);
    d.OnSelChange(rowOf("kvb"));
    // The limit follows the chosen row and not the kind stored at the place, so it has to be read
    // again after each change of row.
    EXPECT_EQ(d.codeLimit(), 8);
    d.OnSelChange(rowOf("kvd"));
    EXPECT_EQ(d.codeLimit(), 15);
}

} // namespace
