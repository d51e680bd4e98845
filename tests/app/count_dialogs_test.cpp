// The editor's two count dialogs without windows: the drive-box counts (rows,
// preset, refusal restoring the configuration exactly, OK) and the rack sizes
// (rows, caption, the model's refusals, the cancel question).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/base_drive_dlg.h"
#include "app/max_rack_dlg.h"
#include "model/const_ctrl_factory.h"
#include "model/settings.h"
#include "resources/strings.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"

namespace {

// The records with their places, in a fixed order.
std::vector<std::string> dump(const model::CConstCtrl_Base& m)
{
    std::vector<std::string> out;
    for (const model::ConstData& r : m.records())
        out.push_back(r.Kind + "|" + r.UnitID + "|" + r.SerialNo + "|" + r.KvcHalf + "|" + std::to_string(r.L_PathNo) +
                      "," + std::to_string(r.L_Height) + "|" + std::to_string(r.P_RackNo) + "," +
                      std::to_string(r.P_Height));
    // Sorting makes two dumps equal whenever they hold the same records, even if the model lists
    // them in another order. Fields left out of the string are not compared.
    std::sort(out.begin(), out.end());
    return out;
}

// GoogleTest builds a new fixture for each test, so host_ starts with no messages or answers. The
// members exist before SetUp runs, so the names are loaded with scope_ already in place.
class CountDialogTest : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // Returns a model with its default racks and default records, ready for the drive-box dialog.
    // The rack tests call CreateConstCtrl directly instead, since they need no records.
    std::unique_ptr<model::CConstCtrl_Base> makeModel(int code)
    {
        auto m = CreateConstCtrl(code);
        m->AddRackDefault();
        m->Create_LP_Data_Default("12345678");
        return m;
    }

    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
};

TEST_F(CountDialogTest, DriveBoxRowsAndPreset)
{
    struct Case {
        int code;
        bool hdd360;
        // Boxes whose names are withheld, which removes their rows from the dialog.
        std::vector<int> hidden;
        std::vector<int> rows;
        int preset; // row preset to 1; -1 none
    };
    // The preset follows a preference, not the first visible row. Model 4 takes KVQ, then KVB if
    // KVQ is hidden, then KVE once KVC is hidden too; model 14 takes KVF although KVE is shown
    // above it.
    const Case cases[] = {
        {0, false, {}, {BOX_KVB, BOX_KVQ}, -1},
        {2, false, {}, {BOX_KVB, BOX_KVQ, BOX_KVC}, -1},
        {2, true, {}, {BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVD}, -1},
        {4, false, {}, {BOX_KVB, BOX_KVQ, BOX_KVC, BOX_KVE}, BOX_KVQ},
        {4, false, {BOX_KVQ}, {BOX_KVB, BOX_KVC, BOX_KVE}, BOX_KVB},
        {4, false, {BOX_KVQ, BOX_KVB, BOX_KVC}, {BOX_KVE}, BOX_KVE},
        {5, false, {BOX_KVQ, BOX_KVB}, {BOX_KVC, BOX_KVD, BOX_KVE}, BOX_KVC},
        {14, false, {BOX_KVQ, BOX_KVB}, {BOX_KVE, BOX_KVF, BOX_KVG}, BOX_KVF},
        {15, false, {}, {BOX_KVB, BOX_KVQ, BOX_KVE, BOX_KVF, BOX_KVG}, BOX_KVQ},
        {16, false, {}, {BOX_KVB, BOX_KVQ, BOX_KVE, BOX_KVF, BOX_KVG}, -1},
        {20, false, {}, {BOX_KVB, BOX_KVQ, BOX_KVF, BOX_KVG}, -1},
    };
    for (const Case& c : cases) {
        // Replaces the names loaded by SetUp, and comes before the model and dialog are built so
        // that both see this case's hidden boxes.
        model_testkit::loadNames({c.hidden, 1});
        auto m = makeModel(c.code);
        m->m_TAVELS_360HDD = c.hdd360 ? 1 : 0;
        CBaseDriveDlg d(&host_);
        d.SetModel(c.code);
        d.SetLanguage(1);
        // Model, language and configuration have to be set before OnInitDialog, which works out
        // rows, labels, preset and caption from them.
        d.m_pConstCtrl = m.get();
        d.OnInitDialog();
        std::vector<int> rows;
        // Walks every row, hidden ones included: they still carry their label and a "0". Rows are
        // collected in ascending index order, so the expected lists must be written that way too.
        for (int r = 0; r < CBaseDriveDlg::ROWS; ++r) {
            if (d.m_Shown[r]) rows.push_back(r);
            EXPECT_EQ(d.m_EditText[r], r == c.preset ? "1" : "0") << c.code << " row " << r;
            EXPECT_EQ(d.m_Labels[r], model_testkit::boxName(r));
        }
        EXPECT_EQ(rows, c.rows) << c.code;
        EXPECT_EQ(d.m_Caption, "Number of Drive Box");
    }
    EXPECT_TRUE(host_.shown.empty());
}

TEST_F(CountDialogTest, RefusedCountsLeaveTheConfigurationExactly)
{
    for (int editMode : {0, 1, 2}) {
        auto m = makeModel(2);
        // A first dialog run gives the configuration something to lose; a refusal tested on an
        // untouched model would not show that existing boxes survive.
        CBaseDriveDlg first(&host_);
        first.m_pConstCtrl = m.get();
        first.OnInitDialog();
        first.m_EditText[BOX_KVQ] = "2";
        first.m_EditText[BOX_KVC] = "2";
        ASSERT_TRUE(first.OnBnClickedOk());
        const std::vector<std::string> before = dump(*m);
        // One controller, two KVQ and two KVC at two records each make 1 + 2 + 4 = 7.
        ASSERT_EQ(before.size(), 7u); // controller, two KVQ, two KVC pairs

        // Drops anything recorded so far, so the single message expected below belongs to the
        // refused run.
        host_.shown.clear();
        CBaseDriveDlg d(&host_);
        d.SetLanguage(1);
        d.m_pConstCtrl = m.get();
        d.m_EditMode = editMode;
        d.OnInitDialog();
        d.m_EditText[BOX_KVQ] = "10";
        EXPECT_FALSE(d.OnBnClickedOk()) << editMode;
        ASSERT_EQ(host_.shown.size(), 1u);
        // With language 1 the help id is raised by 1024, here from 6602 to 7626. The cancel test,
        // which sets no language, sees the plain id.
        EXPECT_EQ(host_.shown[0].helpId, 6602u + 1024);
        EXPECT_EQ(host_.shown[0].text,
                  model_testkit::boxName(BOX_KVQ) + " has more rack-mountable numbers than allowed.");
        EXPECT_EQ(dump(*m), before) << editMode;
        // The refused 10 must not linger in the dialog's own counts either.
        EXPECT_EQ(d.counts().KVQ, 0);
    }
}

TEST_F(CountDialogTest, AcceptedCountsAreStoredAndEmptyReadsAsZero)
{
    auto m = makeModel(0);
    CBaseDriveDlg d(&host_);
    d.m_pConstCtrl = m.get();
    d.OnInitDialog();
    d.m_EditText[BOX_KVQ] = "3";
    d.m_EditText[BOX_KVB] = "";
    ASSERT_TRUE(d.OnBnClickedOk());
    // Starting from -1 exposes any output the call fails to write. The parameters run KVQ, KVB,
    // KVC and so on, which is not the row order, where KVB comes first.
    int kvq = -1, kvb = -1, kvc = -1, kvd = -1, kve = -1, kvf = -1, kvg = -1;
    d.GetDriveBoxCounts(kvq, kvb, kvc, kvd, kve, kvf, kvg);
    EXPECT_EQ((std::vector<int>{kvq, kvb, kvc, kvd, kve, kvf, kvg}), (std::vector<int>{3, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(host_.shown.empty());
}

TEST_F(CountDialogTest, RackDialogRowsAndCaption)
{
    struct Case {
        int code;
        int racks;
        int ctlRow; // -1: the suffix alone
    };
    const Case cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 3, 1}, {3, 3, 1}, {5, 10, 2}, {4, 10, 3}, {6, 10, 3}};
    for (const Case& c : cases) {
        auto m = CreateConstCtrl(c.code);
        CMaxRackDlg d(&host_);
        d.SetLanguage(1);
        d.SetModel(c.code);
        d.m_pConstCtrl = m.get();
        // Initialize comes before OnInitDialog, which then fills the rows from the sizes it finds:
        // 42 for each rack the model has and 0 for the rest.
        d.Initialize();
        d.OnInitDialog();
        EXPECT_EQ(d.GetRackCount(), c.racks) << c.code;
        int shown = 0;
        for (int i = 0; i < CMaxRackDlg::MAX_RACKS; ++i) {
            shown += d.m_RowShown[i] ? 1 : 0;
            EXPECT_EQ(d.m_SizeText[i], i < c.racks ? "42" : "0") << c.code << " rack " << i;
        }
        EXPECT_EQ(shown, c.racks) << c.code;
        EXPECT_EQ(d.m_Caption, (c.ctlRow < 0 ? std::string() : model_testkit::ctlName(c.ctlRow)) + " Rack size");
        // Labels are set for all ten rows, even those the model does not show.
        EXPECT_EQ(d.m_Labels[0], "Rack1");
        EXPECT_EQ(d.m_Labels[9], "Rack10");
    }
}

TEST_F(CountDialogTest, RackSizesTheModelRefuses)
{
    struct Case {
        int code;
        std::vector<std::string> sizes;
        int message; // 0: accepted
    };
    // The first rack has a lower limit that depends on the model: 2 passes and 1 fails for model
    // 2, 5 passes and 4 fails for model 4. Above 42 any rack is refused, while later racks may be
    // 0 or empty, which reads as 0.
    const Case cases[] = {
        {2, {"1", "42", "42"}, 6627},
        {2, {"2", "43", "42"}, 6626},
        {2, {"2", "", "0"}, 0},
        {5, {"42", "42", "43"}, 6626},
        {4, {"4"}, 6627},
        {4, {"5", "0"}, 0},
        {0, {"43", "1"}, 6626},
    };
    for (const Case& c : cases) {
        auto m = CreateConstCtrl(c.code);
        CMaxRackDlg d(&host_);
        d.SetLanguage(1);
        d.m_pConstCtrl = m.get();
        d.Initialize();
        d.OnInitDialog();
        // Rows beyond the listed sizes keep the 42 that OnInitDialog put there, so a short list
        // varies just the racks it names.
        for (std::size_t i = 0; i < c.sizes.size(); ++i) d.m_SizeText[i] = c.sizes[i];
        host_.shown.clear();
        EXPECT_EQ(d.OnBnClickedOk(), c.message == 0) << c.code << " " << c.sizes[0];
        if (c.message != 0) {
            ASSERT_EQ(host_.shown.size(), 1u);
            EXPECT_EQ(host_.shown[0].helpId, static_cast<unsigned>(c.message + 1024));
        } else {
            EXPECT_TRUE(host_.shown.empty());
        }
        // The next run shows what this OK read.
        d.OnInitDialog();
        // This holds for refused sizes as well: after "43" is turned down, the dialog still
        // reports 43. The first size in a case must be a number, since std::stoi throws on an
        // empty string.
        EXPECT_EQ(d.GetRackUnitSize(0), std::stoi(c.sizes[0]));
        EXPECT_EQ(d.m_SizeText[0], c.sizes[0]);
    }
}

TEST_F(CountDialogTest, RackDialogCancelAsksFirst)
{
    auto m = CreateConstCtrl(5);
    CMaxRackDlg d(&host_);
    d.m_pConstCtrl = m.get();
    d.Initialize();
    // The answers are used in order. Cancel at the question keeps the dialog open, so the first
    // call returns false; OK confirms leaving, and the second returns true.
    host_.answers = {platform::button::CANCEL, platform::button::OK};
    EXPECT_FALSE(d.OnBnClickedCancel());
    EXPECT_TRUE(d.OnBnClickedCancel());
    ASSERT_EQ(host_.shown.size(), 2u);
    EXPECT_EQ(host_.shown[0].helpId, 6631u);
    EXPECT_EQ(host_.shown[0].type, platform::box::OK_CANCEL | platform::box::ICON_QUESTION);
}

} // namespace
