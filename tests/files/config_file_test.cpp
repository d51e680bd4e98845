/*
 * Checks that CFileOperation saves a model's units as lines of comma-separated text and loads them
 * back, down to the exact bytes. The round trips fill a model from a short description, save it,
 * compare the text, then load that text and compare basic values, rack sizes and records.
 * Hand-written texts try the limits of the first line, the rack line and the unit lines. A
 * CFileOperation needs its model pointer set before a save or load. It keeps the result of the
 * last good load, which a refused one must leave as it was.
 */
#include "files/file_operation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/const_ctrl_factory.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/settings.h"
#include "platform/core/trace.h"
#include "tests/fixtures/trace/trace.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/fifo.h"

namespace {

using fixtures::trace::readFile;
using fixtures::trace::TempFolder;
using fixtures::trace::writeFile;
// The files are read and written over the TAVEL MH model.
using Model = model::CConstCtrl_TAVELMH;
// The test kit has to be told which row is the controller, since it differs by model; the other
// families below use 0, 1, 8 and 14.
constexpr int kCtlRow = model::CConstCtrl_TAVELMH::CONTROLLER_ROW;

// The last line gets its end too, so crlf({"5,0,1", ""}) is a file of two lines whose rack line is
// empty.
std::string crlf(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The records a load gave, in the test kit's description format.
std::string loaded(CFileOperation& op)
{
    std::vector<const model::ConstData*> recs;
    op.Get_Const_Data_Array(recs);
    Model copy;
    // The kit describes a model and not a list, so the records go into an empty one in the order
    // they were loaded. That order is part of what the tests compare.
    for (const model::ConstData* r : recs) copy.Set_P_Data_KVC_Array(*r);
    return model_testkit::describe(copy, kCtlRow, true);
}

// Joined in the order of the file's first line, so a full line of five values can serve as the
// expected text.
std::string basic(CFileOperation& op)
{
    return std::to_string(op.Get_Model()) + "," + std::to_string(op.Get_Edit_Mode()) + "," +
           std::to_string(op.Get_SD_Control()) + "," + std::to_string(op.Get_ONOFF_HDD()) + "," +
           std::to_string(op.Get_ONOFF_DKB());
}

// An empty result means no rack at all; a rack of size 0 shows as "0".
std::string racks(CFileOperation& op)
{
    std::string out;
    for (int i = 0; i < op.Get_Rack_Num(); ++i) out += (i ? "," : "") + std::to_string(op.Get_Rack_Unitsize(i));
    return out;
}

// Sets a program-wide option or display name for one test.
class ScopedName {
public:
    // Holds a reference, so the target must outlive this object. The old value is saved before the
    // new one is set, and two of these on one target undo each other properly because the later
    // one is destroyed first.
    ScopedName(std::string& target, std::string value) : target_(target), saved_(target) { target_ = std::move(value); }
    ~ScopedName() { target_ = saved_; }

private:
    std::string& target_;
    std::string saved_;
};

class ConfigFileTest : public ::testing::Test {
protected:
    // The display names are shared by the whole program, so loading them once for the suite is
    // enough; tests that change one put it back through ScopedName.
    static void SetUpTestSuite() { model_testkit::loadNames(); }
    void SetUp() override { op.m_cls_ConstCtrl = &m; }

    int load(const std::string& text) { return loadInto(op, text); }
    // Goes through a real file, in.csv, which each call replaces. The model pointer is set here
    // because the tests also pass in a new CFileOperation, which has none yet.
    int loadInto(CFileOperation& target, const std::string& text)
    {
        target.m_cls_ConstCtrl = &m;
        writeFile(folder.file("in.csv"), text);
        return target.ConstFile_Load(folder.file("in.csv"));
    }
    // Uses a CFileOperation of its own, so nothing from a save can reach op and help a later load.
    // Basic values come from the arguments, units and racks from m.
    std::string save(int model, int editMode, int sd = 1, int hdd = 0, int dkb = 0)
    {
        CFileOperation out;
        out.m_cls_ConstCtrl = &m;
        out.Set_Model(model);
        out.Set_Edit_Mode(editMode);
        out.Set_SD_Control(sd);
        out.Set_ONOFF_HDD(hdd);
        out.Set_ONOFF_DKB(dkb);
        // EXPECT and not ASSERT, since an ASSERT returns without a value and does not compile in a
        // function that gives back a string.
        EXPECT_EQ(out.ConstFile_Save(folder.file("out.csv")), 0);
        return readFile(folder.file("out.csv"));
    }

    TempFolder folder;
    Model m;
    CFileOperation op;
};

TEST_F(ConfigFileTest, LogicalOrderRoundTrip)
{
    // A description reads kind, logical place, physical place, number, serial: "KVB 0,0 0,1 #01
    // sn=ABCDEF" becomes "0,0,0,1,E00,#01,ABCDEF,". A "c" for the logical place is written as
    // -2,-2 and a "-" as -1,-1. The halves A and B fill the last column.
    model_testkit::build(m,
                         "KVQ 0,1 1,0 #03; CTL c 0,0 sn=12345678; KVC.B 2,0 0,2 #02; KVB 0,0 0,1 #01 sn=ABCDEF;"
                         "KVC.A 1,0 0,2 #02; KVE - 1,1 #04",
                         kCtlRow);
    model_testkit::setRacks(m, {42, 40, 38});
    const std::string text = save(5, 1, 1, 1, 0);
    // The controller first, then path by path; the unit column as codes, since
    // the display names are not the internal ones; a unit without a logical place is left out.
    EXPECT_EQ(text, crlf({"5,1,1,1,0", "42,40,38,,,,,,,", "-2,-2,0,0,CTLA3,,12345678,", "0,0,0,1,E00,#01,ABCDEF,",
                          "0,1,1,0,E01,#03,,", "1,0,0,2,E02,#02,,A", "2,0,0,2,E02,#02,,B"}));
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(basic(op), "5,1,1,1,0");
    EXPECT_EQ(racks(op), "42,40,38");
    EXPECT_EQ(
        loaded(op),
        "CTL c 0,0 sn=12345678; KVB 0,0 0,1 #01 sn=ABCDEF; KVQ 0,1 1,0 #03; KVC.A 1,0 0,2 #02; KVC.B 2,0 0,2 #02");
}

TEST_F(ConfigFileTest, PhysicalOrderWritesBothKvcHalvesTogether)
{
    // The KVC display name here is "kvc": the halves are paired by their kind's row, not by the text "KVC".
    model_testkit::build(
        m, "KVQ - 1,0 #03; KVC.B - 0,2 #02; CTL - 0,0; KVB 3,3 0,1 #01; KVC.A - 0,2 #02; KVE 0,0 - #09", kCtlRow);
    model_testkit::setRacks(m, {42, 42});
    // Edit mode 2 sorts by the physical pair, with the controller ahead. The KVE has a logical
    // place but no physical one, so it is left out here, the reverse of the logical order, where
    // KVQ, KVC and CTL would have been the ones without a place.
    const std::string text = save(5, 2);
    EXPECT_EQ(text, crlf({"5,2,1,0,0", "42,42,,,,,,,,", "-1,-1,0,0,CTLA3,,,", "3,3,0,1,E00,#01,,",
                          "-1,-1,0,2,E02,#02,,B", "-1,-1,0,2,E02,#02,,A", "-1,-1,1,0,E01,#03,,"}));
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(loaded(op), "CTL - 0,0; KVB 3,3 0,1 #01; KVC.B - 0,2 #02; KVC.A - 0,2 #02; KVQ - 1,0 #03");
}

TEST_F(ConfigFileTest, OnPathModelsWriteNoOffPathRecord)
{
    model_testkit::build(m, "CTL c 0,0; KVB 0,0 0,1", kCtlRow);
    model_testkit::setRacks(m, {});
    // Model code 2 has no line for a controller that is off the paths, so just the KVB remains.
    // With no racks the second line still has its ten columns, which makes nine commas.
    EXPECT_EQ(save(2, 0, 0), crlf({"2,0,0,0,0", ",,,,,,,,,", "0,0,0,1,E00,,,"}));
}

// Over each family's own model: where the controller's line goes depends on the
// model code (first for the off-path controllers, in path order otherwise).
TEST_F(ConfigFileTest, RoundTripsOverTheModelsOfOtherFamilies)
{
    // Edit modes 0 and 1 both give the logical order and 2 the physical one. The reloaded text
    // follows the order of the lines in the file and not the order in records, so it also shows
    // what the save sorted.
    const struct {
        const char* what;
        int code, ctlRow, editMode;
        const char* records;
        std::vector<int> rackSizes;
        std::vector<std::string> lines; // after the basic line
        const char* reloaded;
    } cases[] = {
        {"TAVEL XS, logical",
         1,
         0,
         0,
         "KVQ 0,2 1,0 #02; CTL 0,0 0,0 sn=XS000001; KVB 0,1 0,1 #01",
         {42, 42},
         {"42,42,,,,,,,,", "0,0,0,0,CTLA1,,XS000001,", "0,1,0,1,E00,#01,,", "0,2,1,0,E01,#02,,"},
         "CTL 0,0 0,0 sn=XS000001; KVB 0,1 0,1 #01; KVQ 0,2 1,0 #02"},
        {"TAVEL XS, physical",
         0,
         0,
         2,
         "KVB - 1,0 #02; KVC.B 0,2 0,1 #01; CTL 0,0 0,0; KVC.A 0,1 0,1 #01",
         {42, 30},
         {"42,30,,,,,,,,", "0,0,0,0,CTLA1,,,", "0,2,0,1,E02,#01,,B", "0,1,0,1,E02,#01,,A", "-1,-1,1,0,E00,#02,,"},
         "CTL 0,0 0,0; KVC.B 0,2 0,1 #01; KVC.A 0,1 0,1 #01; KVB - 1,0 #02"},
        {"TAVEL S, logical: the controller on path 1; nothing off the paths",
         3,
         1,
         1,
         "KVB 1,1 0,2 #02; CTL 1,0 0,0; KVB 0,1 0,1 #01; KVQ c -",
         {42, 42, 42},
         {"42,42,42,,,,,,,", "0,1,0,1,E00,#01,,", "1,0,0,0,CTLA2,,,", "1,1,0,2,E00,#02,,"},
         "KVB 0,1 0,1 #01; CTL 1,0 0,0; KVB 1,1 0,2 #02"},
        {"PARVO H, logical: the controller first, then paths 0 to 7",
         13,
         8,
         1,
         "KVB 7,0 0,2 #02; KVB 0,0 0,1 #01; CTL c 0,0",
         {42},
         {"42,,,,,,,,,", "-2,-2,0,0,CTLB5,,,", "0,0,0,1,E00,#01,,", "7,0,0,2,E00,#02,,"},
         "CTL c 0,0; KVB 0,0 0,1 #01; KVB 7,0 0,2 #02"},
        {"SORNA S, logical: the controller at path 0, height 0",
         22,
         14,
         0,
         "KVB 0,1 0,1 #01; CTL 0,0 0,0",
         {42, 42},
         {"42,42,,,,,,,,", "0,0,0,0,CTLC1,,,", "0,1,0,1,E00,#01,,"},
         "CTL 0,0 0,0; KVB 0,1 0,1 #01"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<model::CConstCtrl_Base> model = CreateConstCtrl(c.code);
        model_testkit::build(*model, c.records, c.ctlRow);
        model_testkit::setRacks(*model, c.rackSizes);
        CFileOperation out;
        out.m_cls_ConstCtrl = model.get();
        out.Set_Model(c.code);
        out.Set_Edit_Mode(c.editMode);
        out.Set_SD_Control(1);
        ASSERT_EQ(out.ConstFile_Save(folder.file("out.csv")), 0) << c.what;
        std::vector<std::string> lines = c.lines;
        // The first line is put together from the case's code and edit mode, with 1,0,0 for the
        // values that are the same in all cases.
        lines.insert(lines.begin(), std::to_string(c.code) + "," + std::to_string(c.editMode) + ",1,0,0");
        std::string expected;
        for (const std::string& l : lines) expected += l + "\r\n";
        EXPECT_EQ(readFile(folder.file("out.csv")), expected) << c.what;

        // Loading over a new model keeps units of the saved one from hiding a record that got
        // lost. It is declared before in, which holds a bare pointer to it, and so outlives it.
        std::unique_ptr<model::CConstCtrl_Base> fresh = CreateConstCtrl(c.code);
        CFileOperation in;
        in.m_cls_ConstCtrl = fresh.get();
        ASSERT_EQ(in.ConstFile_Load(folder.file("out.csv")), 0) << c.what;
        EXPECT_EQ(basic(in), lines.front()) << c.what;
        std::vector<const model::ConstData*> recs;
        in.Get_Const_Data_Array(recs);
        for (const model::ConstData* r : recs) fresh->Set_P_Data_KVC_Array(*r);
        EXPECT_EQ(model_testkit::describe(*fresh, c.ctlRow, true), c.reloaded) << c.what;
        EXPECT_EQ(in.Get_Rack_Num(), static_cast<int>(c.rackSizes.size())) << c.what;
    }
}

TEST_F(ConfigFileTest, SaveRefusesWhatItCouldNotReadBackAndKeepsThePreviousFile)
{
    // "AB,DEF" has 6 characters and "ABC\nDEFG" has 8, both lengths that a load accepts, so the
    // single bad character must be what the save refuses. The last case leaves the model empty, so
    // the edit mode is the one thing wrong.
    const struct {
        const char* what;
        std::function<void(Model&)> change;
        int editMode;
    } cases[] = {
        {"comma in a serial", [](Model& mm) { model_testkit::build(mm, "KVB 0,0 0,1 sn=AB,DEF", kCtlRow); }, 0},
        {"line feed in a serial",
         [](Model& mm) {
             // Set as a plain record: kind, number, serial and half, then the logical and the
             // physical pair.
             mm.Set_P_Data_KVC_Array(model::ConstData{"kvb", "", "ABC\nDEFG", "", 0, 0, 0, 1});
         },
         0},
        {"CR in a kind",
         [](Model& mm) {
             mm.Set_P_Data_KVC_Array(model::ConstData{"k\rv", "", "", "", 0, 0, 0, 1});
         },
         2},
        {"NUL in a half",
         [](Model& mm) {
             // Built with a count because a plain "\0" literal would turn into an empty string,
             // which is a legal half.
             mm.Set_P_Data_KVC_Array(model::ConstData{"kvb", "", "", std::string(1, '\0'), 0, 0, 0, 1});
         },
         0},
        {"edit mode 3", [](Model&) {}, 3},
    };
    for (const auto& c : cases) {
        Model mm;
        c.change(mm);
        writeFile(folder.file("keep.csv"), "previous");
        CFileOperation out;
        out.m_cls_ConstCtrl = &mm;
        out.Set_Model(5);
        out.Set_Edit_Mode(c.editMode);
        EXPECT_EQ(out.ConstFile_Save(folder.file("keep.csv")), 1) << c.what;
        EXPECT_EQ(readFile(folder.file("keep.csv")), "previous") << c.what;
        // A save that failed after starting its temporary file would leave a second entry here.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"keep.csv"}) << c.what;
    }
}

// The temporary file beside it has a short name of its own, so a file of the
// longest name but one the system takes saves and loads as any other.
TEST_F(ConfigFileTest, SavesUnderALongLegalName)
{
    model_testkit::build(m, "KVQ 0,1 1,0 #03; CTL c 0,0 sn=12345678; KVB 0,0 0,1 #01 sn=ABCDEF", kCtlRow);
    model_testkit::setRacks(m, {42, 40});
    const std::string expected = save(5, 1);
    // 250 + 4 = 254 bytes, one below the usual limit of 255 for a file name. A temporary name made
    // by adding even two characters to it would be too long.
    const std::string name = std::string(250, 'c') + ".csv";
    CFileOperation out;
    out.m_cls_ConstCtrl = &m;
    out.Set_Model(5);
    out.Set_Edit_Mode(1);
    out.Set_SD_Control(1);
    EXPECT_EQ(out.ConstFile_Save(folder.file(name)), 0);
    EXPECT_EQ(readFile(folder.file(name)), expected) << "the same bytes as under a short name";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{name, "out.csv"})) << "no temporary file left";
    CFileOperation back;
    back.m_cls_ConstCtrl = &m;
    ASSERT_EQ(back.ConstFile_Load(folder.file(name)), 0);
    ASSERT_EQ(load(expected), 0);
    // back read the file with the long name and op the same text from in.csv, so the loads must
    // agree as well as the bytes.
    EXPECT_EQ(basic(back) + "|" + racks(back) + "|" + loaded(back), basic(op) + "|" + racks(op) + "|" + loaded(op));
    EXPECT_EQ(racks(back), "42,40");
}

TEST_F(ConfigFileTest, FailedSaves)
{
    CFileOperation noModel;
    EXPECT_EQ(noModel.ConstFile_Save(folder.file("x.csv")), 1);
    // A folder stands where the file should go. The file inside it shows that the save neither
    // emptied nor replaced it, and the entry list at the end also proves that the missing folder
    // was not made.
    std::filesystem::create_directory(folder.file("dir.csv"));
    writeFile(folder.file("dir.csv/inside"), "kept");
    EXPECT_EQ(op.ConstFile_Save(folder.file("dir.csv")), 1);
    EXPECT_EQ(op.ConstFile_Save(folder.file("missing/x.csv")), 1);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"dir.csv", "dir.csv/inside"}));
}

// The expected text is looked at just for a result of 0, so refused cases leave it empty.
struct LoadCase {
    std::string text;
    int result;
    std::string expected; // basic values, or racks, or records
};

TEST_F(ConfigFileTest, BasicLine)
{
    // Three values are required; the fourth and fifth count as 0 when absent, and a sixth is
    // ignored. A present but empty value is refused, as in "5,0,1,". The number
    // 18446744073709551621 is 2^64 + 5 and would pass as 5 if it were allowed to wrap. Leading
    // zeros are fine up to a length: 258 of them and the 5 make 259 characters and load, one more
    // is refused.
    const LoadCase cases[] = {
        {"5,1,1", 0, "5,1,1,0,0"},
        {"5,1", 1, ""},
        {"5", 1, ""},
        {"", 1, ""},
        {"5,1,1,0,0,9", 0, "5,1,1,0,0"},
        {"23,2,0,1,0", 0, "23,2,0,1,0"},
        {"24,0,1", 1, ""},
        {"5,3,1", 1, ""},
        {"5,0,2", 1, ""},
        {"5,0,1,2", 1, ""},
        {"5,0,1,0,2", 1, ""},
        {"07,0,1", 0, "7,0,1,0,0"},
        {"-0,0,1", 0, "0,0,1,0,0"},
        {" 5,0,1", 1, ""},
        {"+5,0,1", 1, ""},
        {"5,,1", 1, ""},
        {"5,0,1,", 1, ""},
        {"99999999999,0,1", 1, ""},
        {"18446744073709551621,0,1", 1, ""},
        {"-18446744073709551621,0,1", 1, ""},
        {std::string(258, '0') + "5,0,1", 0, "5,0,1,0,0"},
        {std::string(259, '0') + "5,0,1", 1, ""},
        {"5,0,1,0,1", 1, ""}, // DKB is off in these settings
    };
    for (const auto& c : cases) {
        // A new object for each case, so a value that a load failed to set cannot be covered by
        // the one before.
        CFileOperation fresh;
        EXPECT_EQ(loadInto(fresh, crlf({c.text, "42"})), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(basic(fresh), c.expected) << c.text;
        }
    }
}

TEST_F(ConfigFileTest, OptionsSwitchedOffRefuseTheirValues)
{
    const struct {
        int option;
        const char* offRefuses;
        const char* stillAccepted;
    } cases[] = {
        {OPTION_DUAL, "5,0,0", "5,0,1"},
        {OPTION_360HDD, "5,0,1,1", "5,0,1,0"},
        {OPTION_DKB, "5,0,1,0,1", "5,0,1,0,0"},
    };
    for (const auto& c : cases) {
        // Turned on first because the settings may have it off, as they do for DKB; this proves
        // that the value itself is legal and that the switch causes the refusal.
        ScopedName on(OptionValue[c.option], "on");
        EXPECT_EQ(load(crlf({c.offRefuses, ""})), 0) << c.offRefuses;
        // Laid over the first one: it saves "on" and gives that back, then the outer one restores
        // the original setting.
        ScopedName off(OptionValue[c.option], "off");
        EXPECT_EQ(load(crlf({c.offRefuses, ""})), 1) << c.offRefuses;
        EXPECT_EQ(load(crlf({c.stillAccepted, ""})), 0) << c.stillAccepted;
    }
}

TEST_F(ConfigFileTest, RackLine)
{
    // Empty columns are passed over and not counted, so ",42" is one rack of 42. Sizes run from 0
    // to 99 in the first ten columns. Later columns are still taken as racks, but text there
    // becomes 0 where it would refuse the file earlier.
    const LoadCase cases[] = {
        {"42,42,42,,,,,,,", 0, "42,42,42"},
        {",42", 0, "42"},
        {"", 0, ""},
        {",,,", 0, ""},
        {"0,99", 0, "0,99"},
        {"100", 1, ""},
        {"-1", 1, ""},
        {"42,x", 1, ""},
        {"1,2,3,4,5,6,7,8,9,10,11,12", 0, "1,2,3,4,5,6,7,8,9,10,11,12"},
        {"1,2,3,4,5,6,7,8,9,10,x", 0, "1,2,3,4,5,6,7,8,9,10,0"}, // past the tenth: not checked
    };
    for (const auto& c : cases) {
        CFileOperation fresh;
        EXPECT_EQ(loadInto(fresh, crlf({"5,0,1", c.text})), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(racks(fresh), c.expected) << c.text;
        }
    }
}

TEST_F(ConfigFileTest, UnitLines)
{
    const std::string kvf = model_testkit::boxName(BOX_KVF);
    // The logical pair runs from -2 to 8 and -2 to 20, the physical one up to 9 and 20 with -1 for
    // no place. Numbers go up to "#96" and always have two digits. Serials of 6, 8 and 15
    // characters load, while 5, 7 and 14 do not. Eight columns are needed, so seven commas, and a
    // ninth is ignored. The kind may be given as code or internal name: E05 and KVF load as the
    // same kind.
    const LoadCase cases[] = {
        {"0,0,0,1,KVB,#01,,", 0, "KVB 0,0 0,1 #01"},
        {"-2,-2,-1,-1,CTLA3,#00,12345678,", 0, "CTL c - #00 sn=12345678"},
        {"-2,-2,-1,-1,PYXA A3,,,", 0, "CTL c -"},
        {"0,0,0,1,KVB,#01,,,extra", 0, "KVB 0,0 0,1 #01"},
        {"8,20,9,20,E05,#96,ABCDEF,A", 0, "KVF.A 8,20 9,20 #96 sn=ABCDEF"},
        {"0,0,0,1,KVF,,123456789012345,a", 0, "KVF.a 0,0 0,1 sn=123456789012345"},
        {"0,0,0,1,KVB,#01,", 1, ""},
        {"", 1, ""},
        {",,,,,,,", 1, ""},
        {"-3,0,0,1,KVB,,,", 1, ""},
        {"9,0,0,1,KVB,,,", 1, ""},
        {"0,21,0,1,KVB,,,", 1, ""},
        {"0,-3,0,1,KVB,,,", 1, ""},
        {"0,0,10,1,KVB,,,", 1, ""},
        {"0,0,0,-2,KVB,,,", 1, ""},
        {"0,0,0,21,KVB,,,", 1, ""},
        {"0,0,0,1,E07,,,", 1, ""},
        {"0,0,0,1,S00,,,", 1, ""},
        {"0,0,0,1,JOVA D1,,,", 1, ""},
        {"0,0,0,1,CTLD1,,,", 1, ""},
        {"0,0,0,1,kvb,,,", 1, ""}, // a display name is not a unit-column value
        {"0,0,0,1,Kvb,,,", 1, ""},
        {"0,0,0,1,KVB,#97,,", 1, ""},
        {"0,0,0,1,KVB,#5,,", 1, ""},
        {"0,0,0,1,KVB,01,,", 1, ""},
        {"0,0,0,1,KVB,#-1,,", 1, ""},
        {"0,0,0,1,KVB,#-0,,", 1, ""}, // a number, but not one of the "#%02d" texts
        {"0,0,0,1,KVC,,,b", 1, ""},
        {"0,0,0,1,KVC,,,AB", 1, ""},
        {"0,0,0,1,KVB,,1234567,", 1, ""},
        {"0,0,0,1,KVB,,12345,", 1, ""},
        {"0,0,0,1,KVB,,12345678901234,", 1, ""},
        {"0,0,0,1,KVB,," + std::string("ABC\0EFGH", 8) + ",", 1, ""},
        {"0,0,0,1,KVB,,ABC\rEFGH,", 1, ""}, // a CR that ends no line: the writer could not write it back
    };
    for (const auto& c : cases) {
        CFileOperation fresh;
        EXPECT_EQ(loadInto(fresh, crlf({"5,0,1", "42", c.text})), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(loaded(fresh), c.expected) << c.text;
        }
    }
    // Keeps the table meaningful: if the display name were "KVF" too, the line with KVF could not
    // show that the internal name is what the column takes.
    EXPECT_NE(kvf, "KVF");
}

TEST_F(ConfigFileTest, AKindSwitchedOffIsRefused)
{
    // A display name of "off" switches the kind off under both its spellings, the internal name
    // KVE and the code E04, while its neighbour KVD still loads.
    ScopedName off(BoxDispName[BOX_KVE], "off");
    EXPECT_EQ(load(crlf({"5,0,1", "42", "0,0,0,1,KVE,,,"})), 1);
    EXPECT_EQ(load(crlf({"5,0,1", "42", "0,0,0,1,E04,,,"})), 1);
    EXPECT_EQ(load(crlf({"5,0,1", "42", "0,0,0,1,KVD,,,"})), 0);
}

TEST_F(ConfigFileTest, LineEnds)
{
    // A line ends at LF, with or without a CR before it. Lone CRs therefore leave the text as one
    // line, and a file needs at least two. A blank line after the racks is read as a unit line
    // without its columns and refuses the file, even as the last one.
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"CR LF", "5,0,1\r\n42\r\n0,0,0,1,KVB,,,\r\n", 0},
        {"LF", "5,0,1\n42\n0,0,0,1,KVB,,,\n", 0},
        {"no end on the last line", "5,0,1\r\n42\r\n0,0,0,1,KVB,,,", 0},
        {"lone CR", "5,0,1\r42\r0,0,0,1,KVB,,,\r", 1},
        {"blank last line", "5,0,1\r\n42\r\n0,0,0,1,KVB,,,\r\n\r\n", 1},
        {"blank line between units", "5,0,1\r\n42\r\n0,0,0,1,KVB,,,\r\n\r\n0,1,0,2,KVB,,,\r\n", 1},
        {"empty file", "", 1},
        {"one line", "5,0,1\r\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(load(c.text), c.result) << c.what;
}

TEST_F(ConfigFileTest, TwoLinesReadWithoutRecordsAndAWarning)
{
    platform::trace::Capture capture;
    ASSERT_EQ(load(crlf({"5,0,1", "42,42"})), 0);
    EXPECT_EQ(loaded(op), "");
    EXPECT_EQ(racks(op), "42,42");
    // Searched for anywhere in the trace, as the load may report other things around it. A file
    // without units is a warning and not a failure.
    EXPECT_NE(std::find(capture.lines().begin(), capture.lines().end(),
                        "CFileOperation::ConstFile_Load, DRIVE data is not exist."),
              capture.lines().end());
}

TEST_F(ConfigFileTest, ARefusedFileLeavesWhatWasLoaded)
{
    ASSERT_EQ(load(crlf({"7,2,0,1", "42,30", "0,0,0,1,KVB,#01,,", "0,0,0,2,KVC,#02,,A"})), 0);
    // Joined into one string so that a single comparison covers the basic values, the racks and
    // the records.
    const std::string before = basic(op) + "|" + racks(op) + "|" + loaded(op);
    platform::trace::Capture capture;
    // The first four lines are good and differ from what is loaded; just the last one is bad. A
    // load that stored values as it read them would already have put in model 5 and a single rack
    // of 42.
    EXPECT_EQ(load(crlf({"5,0,1,0,0", "42", "0,0,0,1,KVB,#01,,", "0,0,0,1,KVB,#01,,", "bad"})), 1);
    EXPECT_EQ(basic(op) + "|" + racks(op) + "|" + loaded(op), before);
    EXPECT_EQ(capture.lines().back(), "CFileOperation::ConstFile_Load, exception.");
    EXPECT_EQ(op.ConstFile_Load(folder.file("absent.csv")), 1);
    EXPECT_EQ(basic(op) + "|" + racks(op) + "|" + loaded(op), before);
    // A FIFO or a device chosen as the file is refused at once.
    const std::string fifo = testing_support::makeFifo(folder.file("fifo.csv"));
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end,
    // so a load that simply opened and read either would hang. The expected message is the
    // system's text for EINVAL.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        int result = 0;
        EXPECT_TRUE(testing_support::returnsAtOnce(fifo, [&] { result = op.ConstFile_Load(path); })) << path;
        EXPECT_EQ(result, 1) << path;
        EXPECT_EQ(capture.lines().back(), "CFileOperation::ConstFile_Load, exception. : Invalid argument") << path;
        EXPECT_EQ(basic(op) + "|" + racks(op) + "|" + loaded(op), before) << path;
    }
    CFileOperation noModel;
    EXPECT_EQ(noModel.ConstFile_Load(folder.file("in.csv")), 1);
}

TEST_F(ConfigFileTest, RackSizeOfAnUnknownRack)
{
    ASSERT_EQ(load(crlf({"5,0,1", "42"})), 0);
    platform::trace::Capture capture;
    // Racks count from 0, so 1 is the first index past the single rack. The answer is 0 with a
    // trace line, and 0 is also a legal size, so just the trace tells the two apart.
    EXPECT_EQ(op.Get_Rack_Unitsize(1), 0);
    ASSERT_FALSE(capture.lines().empty());
    EXPECT_EQ(capture.lines().back(), "rackno not found. rackno=1, rackDataCount=1");
}

} // namespace
