// The cable-figure dialogs over a recording surface: captions, button texts,
// hidden paths, counts, the view each configuration gets and what the
// buttons and keys do to it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/const_ctrl_korin.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "platform/core/trace.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_message_host.h"
#include "tests/support/recording_surface.h"
#include "wiring/wiring_dlg.h"

namespace {

using platform::RecordingSurface;

// A model whose counts tell their arguments apart.
class CountingModel : public model::CConstCtrl_KORIN {
public:
    // Each answer has its own range, so a text on the dialog shows which method was asked and with
    // what argument: "12" is the cable count of path 2, "31" the count of route 1, "205" the path
    // count at rack 2, position 5, and "1205" the rack count there. The third argument of the two
    // drive methods has no influence.
    int GetENC_CableNum(int path) override { return 10 + path; }
    int GetENC_CableNum_CTL(int route) override { return 30 + route; }
    int GetENC_BetweenRack(int path) override { return 40 + path; }
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override { return 100 * rack + pos; }
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override { return 1000 + 100 * rack + pos; }
    int Get_Option_DKB() override { return dkb; }
    int dkb = 0;
};

// Kept outside the view, so that a test can go on reading the calls whatever the dialog does with
// the view it owns.
struct ViewLog {
    std::vector<std::string> calls;
};

// Stands in for a figure and writes the calls the tests look at to the log, in order. It draws
// nothing and takes no clicks; a test plays the click itself by calling SetSelectCable through
// dialog.
class FakeView : public wiring::WiringView {
public:
    explicit FakeView(ViewLog& log, const wiring::ViewSetup& setup)
        : log_(log), unitId_(setup.dispUnitId), serial_(setup.dispSerial)
    {}
    void SetSelectID(int id) override { log_.calls.push_back("select " + std::to_string(id)); }
    void SetLineMode(int mode) override { log_.calls.push_back("mode " + std::to_string(mode)); }
    void SetPaintFlag(unsigned bits) override { log_.calls.push_back("flag " + std::to_string(bits)); }
    int DispUnitID() const override { return unitId_; }
    int DispSerial() const override { return serial_; }
    // Not logged itself. The new values show in the next "texts" entry, which also proves that the
    // switches were set before the texts were rewritten.
    void SetDispSwitches(int u, int s) override
    {
        unitId_ = u;
        serial_ = s;
    }
    void SetStaticWindowText() override
    {
        log_.calls.push_back("texts " + std::to_string(unitId_) + std::to_string(serial_));
    }
    void OnInitialUpdate() override { log_.calls.push_back("init"); }
    void SetDialog(wiring::CableSelection* d) override { dialog = d; }
    void OnDraw(platform::Canvas&) override {}
    bool OnLButtonDown(platform::Point) override { return false; }
    platform::Size Extent() const override { return {}; }
    wiring::CableSelection* dialog = nullptr;

private:
    ViewLog& log_;
    int unitId_;
    int serial_;
};

// A dialog of either class with its surroundings recorded. OnInitDialog is left to the test, so
// that switches can be set and control positions read beforehand. The callbacks capture this, so a
// Harness must stay where it was built.
template <class Dlg>
struct Harness {
    Harness(int code, int racks, int language = 1, bool makeViews = true) : surface(Dlg::Template(), {7, 13})
    {
        // Gives the model as many racks as asked for, each with the value 42. The number of racks
        // takes part in choosing the view class.
        model_testkit::setRacks(model, std::vector<int>(static_cast<std::size_t>(racks), 42));
        typename Dlg::Services services{messages, nullptr, [this] { ++dialogRepaints; }};
        // Without makeViews the factory stays empty, which lets a test see how the dialog deals
        // with a view it can't get.
        if (makeViews) {
            services.makeView = [this](const std::string& name, const wiring::ViewSetup& setup) {
                // Noted before the view is built, so an empty list proves that the dialog never
                // asked for one.
                made.push_back(name);
                auto v = std::make_unique<FakeView>(log, setup);
                // Only looks at the view; ownership goes to the caller with the returned pointer.
                // It stays null until the dialog has asked for a view.
                view = v.get();
                return std::unique_ptr<wiring::WiringView>(std::move(v));
            };
        }
        dlg = std::make_unique<Dlg>(surface, services);
        dlg->SetLanguage(language);
        dlg->Set_Model(code);
        dlg->m_cls_ConstCtrl = &model;
    }
    RecordingSurface surface;
    platform::RecordingMessageHost messages;
    CountingModel model;
    ViewLog log;
    FakeView* view = nullptr;
    std::vector<std::string> made;
    int dialogRepaints = 0;
    // Declared last and therefore destroyed first, while the surface, messages, model and log that
    // it or its view refers to still exist.
    std::unique_ptr<Dlg> dlg;
};

class WiringDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }
};

TEST_F(WiringDialog, ViewByRackCountAndModelCode)
{
    struct Case {
        int racks, code;
        const char* view;
    };
    // The same code can lead to different answers: code 5 gets CWiringXSDlg with 2 racks, nothing
    // with 4 and CWiringMH10Dlg with 10. An empty string means that there is no figure for the
    // pair.
    const Case cases[] = {
        {2, 7, "CWiringPARVOS_S0Dlg"},
        {2, 10, "CWiringPARVOS_S1Dlg"},
        {2, 16, "CWiringSORNAS_S2Dlg"},
        {2, 19, "CWiringSORNAS_S1Dlg"},
        {2, 20, "CWiringSORNAS_S0Dlg"},
        {2, 23, "CWiringSORNAS_XSDlg"},
        {2, 0, "CWiringXSDlg"},
        {2, 5, "CWiringXSDlg"},
        {3, 2, "CWiringSDlg"},
        {3, 3, "CWiringSDlg"},
        {3, 4, ""},
        {4, 5, ""},
        {9, 12, ""},
        {10, 5, "CWiringMH10Dlg"},
        {10, 11, "CWiringPARVOM_M2Dlg"},
        {10, 12, "CWiringPARVOM_M3Dlg"},
        {10, 15, "CWiringSORNAM_M3Dlg"},
        {10, 4, "CWiringQZDlg"},
        {10, 6, "CWiringQZDlg"},
        {1, 6, "CWiringQZDlg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wiring::viewClassFor(c.racks, c.code), c.view) << c.racks << " racks, code " << c.code;
}

TEST_F(WiringDialog, CaptionAndRouteButtonsByModelCode)
{
    struct Case {
        int code, language;
        const char* suffix;
        const char* route0;
    };
    // Language 1 is English and 0 Japanese. Codes 4 and 6 call the first route button a cluster
    // and count from 1, the others a route and count from 0. Code 6 also has its own note in the
    // caption.
    const Case cases[] = {
        {0, 1, "(2.5\" drive deployment) Cable Figure", "Route0"},
        {1, 1, "(3.5\" drive deployment) Cable Figure", "Route0"},
        {2, 1, "(2.5\" drive deployment) Cable Figure", "Route0"},
        {3, 1, "(3.5\" drive deployment) Cable Figure", "Route0"},
        {4, 1, " Cable Figure", "Cluster1"},
        {5, 1, " Cable Figure", "Route0"},
        {6, 1, "(KVF deployment) Cable Figure", "Cluster1"},
        {6, 0, "(KVF搭載)配線図", "ｸﾗｽﾀ1"},
        {5, 0, "配線図", "ﾙｰﾄ0"},
    };
    for (const Case& c : cases) {
        Harness<CWiringDlg> h(c.code, 10, c.language);
        h.dlg->OnInitDialog();
        EXPECT_EQ(h.surface.caption(), CtlDispName[model::controllerRowOf(c.code)] + c.suffix) << c.code;
        EXPECT_EQ(h.surface.text(1002), c.route0) << c.code;
        EXPECT_FALSE(h.surface.ended());
    }
}

TEST_F(WiringDialog, PathButtonsShownByPathCount)
{
    struct Case {
        int code, paths;
    };
    const Case cases[] = {{0, 1}, {9, 1}, {23, 1}, {2, 2}, {11, 2}, {12, 2}, {4, 4}, {5, 4}, {15, 4}};
    // The two arrays go together by index: counts[p] is the field that shows the number for
    // buttons[p], and the pair must be shown or hidden together.
    const int buttons[] = {1004, 1007, 1009, 1011};
    const int counts[] = {1006, 1008, 1010, 1012};
    for (const Case& c : cases) {
        Harness<CWiringDlg> h(c.code, 10);
        h.dlg->OnInitDialog();
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(h.surface.isShown(buttons[p]), p < c.paths) << "code " << c.code << " path " << p;
            EXPECT_EQ(h.surface.isShown(counts[p]), p < c.paths) << "code " << c.code << " path " << p;
        }
    }
}

TEST_F(WiringDialog, CountsAreTheModelsAnswers)
{
    Harness<CWiringDlg> h(4, 10);
    h.dlg->OnInitDialog();
    // 1015 is the sum over the four paths, 10 + 11 + 12 + 13 = 46, and 1023 is the answer for path
    // 0, 40. The partial fields 1014 and 1022 start at "0" because no place has been selected yet.
    const std::map<int, std::string> expected = {
        {1006, "10"},       {1008, "11"},    {1010, "12"},       {1012, "13"},           {1000, "30"},
        {1005, "31"},       {1015, "46"},    {1014, "0"},        {1023, "40"},           {1022, "0"},
        {1018, "Partial"},  {1019, "Whole"}, {1020, "All Path"}, {1021, "Rack To Rack"}, {1025, "Device ID"},
        {1026, "Box Code"}, {1024, "End"},   {1001, "Standard"},
    };
    for (auto [id, text] : expected) EXPECT_EQ(h.surface.text(id), text) << id;
    EXPECT_EQ(h.surface.find(1006)->font.face, "Courier New");
}

TEST_F(WiringDialog, ClickFillsPartialCountsAndAModeButtonResetsThem)
{
    Harness<CWiringDlg> h(4, 10);
    h.dlg->OnInitDialog();
    ASSERT_NE(h.view, nullptr);
    // The dialog has to hand itself to the view, since that is the way a click in the figure gets
    // back to the counts.
    EXPECT_EQ(h.view->dialog, h.dlg.get());
    h.view->dialog->SetSelectCable(2, 5);
    EXPECT_EQ(h.surface.text(1014), "205");
    EXPECT_EQ(h.surface.text(1022), "1205");
    // Drops the calls made during set-up, so that the comparison below sees just what the button
    // causes.
    h.log.calls.clear();
    h.dlg->OnCommand(1009);                  // Path2
    EXPECT_EQ(h.surface.text(1014), "-101"); // the model's answer for no place
    // With rack and position both -1 the model gives 100 * -1 - 1 = -101 for the path and 1000 -
    // 101 = 899 for the racks.
    EXPECT_EQ(h.surface.text(1022), "899");
    EXPECT_EQ(h.log.calls, (std::vector<std::string>{"select 0", "mode 5"}));
}

TEST_F(WiringDialog, ModeButtons)
{
    // Control id and line mode: 0 is the standard figure, 1 and 2 the routes, 3 to 6 the single
    // paths, 7 and 8 the path pairs 02 and 13. The ids have gaps, so the mode can't be worked out
    // from them.
    const std::pair<int, int> buttons[] = {{1001, 0}, {1002, 1}, {1003, 2}, {1004, 3}, {1007, 4},
                                           {1009, 5}, {1011, 6}, {1013, 7}, {1016, 8}};
    Harness<CWiringDlg> h(4, 10);
    h.dlg->OnInitDialog();
    for (auto [id, mode] : buttons) {
        h.log.calls.clear();
        h.dlg->OnCommand(id);
        // The selection is cleared before the mode is set. Comparing the whole list checks this
        // order and that nothing else is called.
        EXPECT_EQ(h.log.calls, (std::vector<std::string>{"select 0", "mode " + std::to_string(mode)})) << id;
    }
    h.log.calls.clear();
    h.dlg->OnCommand(1034); // an eight-path button the four-path dialog lacks
    EXPECT_TRUE(h.log.calls.empty());
}

TEST_F(WiringDialog, HandlersTraceTheirNames)
{
    const std::pair<int, const char*> buttons[] = {{1001, "OnBnClickedStandard"}, {1002, "OnBnClickedRoute0"},
                                                   {1003, "OnBnClickedRoute1"},   {1004, "OnBnClickedPath0"},
                                                   {1007, "OnBnClickedPath1"},    {1009, "OnBnClickedPath2"},
                                                   {1011, "OnBnClickedPath3"},    {1013, "OnBnClickedPath02"},
                                                   {1016, "OnBnClickedPath13"},   {1024, "OnBnClickedEnd"}};
    for (auto [id, name] : buttons) {
        // A new dialog for each button, because End closes the one it is pressed in.
        Harness<CWiringDlg> h(4, 10);
        h.dlg->OnInitDialog();
        // Starts after OnInitDialog, so that the first captured line belongs to the handler and
        // not to the set-up.
        platform::trace::Capture trace;
        h.dlg->OnCommand(id);
        const std::string in = std::string("CWiringDlg::") + name + ", FUNC_IN";
        ASSERT_FALSE(trace.lines().empty()) << name;
        EXPECT_EQ(trace.lines().front(), in);
        // First and last line together show that whatever else the handler traces lies between its
        // own entry and exit.
        EXPECT_EQ(trace.lines().back(), std::string("CWiringDlg::") + name + ", FUNC_OUT");
    }
    Harness<CWiring8PathDlg> eight(13, 10);
    // Set before OnInitDialog, which decides by it whether the buttons for the upper paths are
    // shown.
    eight.model.dkb = 1;
    eight.dlg->OnInitDialog();
    platform::trace::Capture trace;
    eight.dlg->OnCommand(1040);
    ASSERT_FALSE(trace.lines().empty());
    EXPECT_EQ(trace.lines().front(), "CWiring8PathDlg::OnBnClickedPath7, FUNC_IN");
}

TEST_F(WiringDialog, CheckBoxesRewriteTextsOnlyWhenTheSwitchesChange)
{
    Harness<CWiringDlg> h(4, 10);
    h.dlg->OnInitDialog();
    EXPECT_TRUE(h.dlg->IsChecked(1025));
    EXPECT_FALSE(h.dlg->IsChecked(1026));
    h.log.calls.clear();
    h.dlg->OnCommand(1026);
    h.dlg->OnCommand(1025);
    // The first digit is the unit switch, the second the serial switch. They start as 1 and 0;
    // checking 1026 gives 11, then clearing 1025 gives 01.
    EXPECT_EQ(h.log.calls, (std::vector<std::string>{"texts 11", "texts 01"}));
    h.log.calls.clear();
    h.dlg->SetWindowView(); // nothing changed
    EXPECT_TRUE(h.log.calls.empty());
}

TEST_F(WiringDialog, WithoutAViewCountsShowAndButtonsOnlyReset)
{
    // With five racks none of these codes has a figure. That is a normal state: the dialog stays
    // open, shows its counts and gives no message.
    for (int code : {4, 5, 6, 11, 12, 15}) {
        Harness<CWiringDlg> h(code, 5);
        h.dlg->OnInitDialog();
        EXPECT_TRUE(h.made.empty()) << code;
        EXPECT_EQ(h.dlg->View(), nullptr);
        EXPECT_EQ(h.surface.text(1006), "10");
        h.dlg->SetSelectCable(1, 1);
        h.dlg->OnCommand(1013);
        // The partial counts go back to the answer for no place even though there is no view to
        // tell about it.
        EXPECT_EQ(h.surface.text(1014), "-101");
        h.dlg->OnCommand(1025);
        h.dlg->OnPaint();
        EXPECT_FALSE(h.surface.ended());
        EXPECT_TRUE(h.messages.shown.empty());
    }
}

TEST_F(WiringDialog, ViewThatCannotBeMadeEndsTheDialog)
{
    // Ten racks with code 4 do have a figure, but the factory is empty. Unlike a configuration
    // without a figure, this is an error that closes the dialog.
    Harness<CWiringDlg> h(4, 10, 1, false);
    h.dlg->OnInitDialog();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].helpId, 6699u + 1024u);
    EXPECT_EQ(h.messages.shown[0].text, "System error has occurred. Exit the tool and execute it once again.");
    EXPECT_TRUE(h.surface.ended());
    EXPECT_EQ(h.surface.result(), 2);
}

TEST_F(WiringDialog, KeysAndEnd)
{
    Harness<CWiringDlg> h(4, 10);
    h.dlg->OnInitDialog();
    // True means the key is used up and goes no further, so Esc can't close the dialog.
    EXPECT_TRUE(h.dlg->PreTranslateKey(27));   // Esc swallowed
    EXPECT_FALSE(h.dlg->PreTranslateKey(116)); // F5 repaints and goes on
    EXPECT_EQ(h.dialogRepaints, 1);
    // Enter is passed on, but OnOK leaves the dialog open, so End is the button that closes it
    // here.
    EXPECT_FALSE(h.dlg->PreTranslateKey(13));
    h.dlg->OnOK();
    EXPECT_FALSE(h.surface.ended());
    h.dlg->OnPaint();
    // Only the last entry is compared, as the log still holds the calls from set-up.
    EXPECT_EQ(h.log.calls.back(), "flag " + std::to_string(wiring::REPAINT_PENDING));
    h.dlg->OnCommand(1024);
    EXPECT_TRUE(h.surface.ended());
    EXPECT_EQ(h.surface.result(), 2);
}

TEST_F(WiringDialog, EightPathDialogByDkb)
{
    const int extraButtons[] = {1034, 1036, 1038, 1040, 1044, 1045, 1046, 1047};
    for (int dkb : {0, 1}) {
        // Runs the same checks with and without the option. Both the model and the dialog get the
        // value before OnInitDialog, which arranges the controls by it.
        Harness<CWiring8PathDlg> h(13, 10);
        h.model.dkb = dkb;
        h.dlg->Set_ONOFF_DKB(dkb);
        // The places must be read before OnInitDialog moves the controls, or the shifts below
        // would be measured against the moved ones.
        const platform::Rect route0 = h.surface.rect(1002), path0 = h.surface.rect(1006),
                             standard = h.surface.rect(1001), partial = h.surface.rect(1018);
        h.dlg->OnInitDialog();
        EXPECT_EQ(h.made, (std::vector<std::string>{"CWiringPARVOH_HDlg"}));
        for (int id : extraButtons) EXPECT_EQ(h.surface.isShown(id), dkb == 1) << id;
        // Without the lower row the remaining controls move down into the free space: the route
        // button by 10, the path count and Standard by 15. With dkb on, down is 0 and all three
        // must stay where they were.
        const int down = dkb == 0 ? 1 : 0;
        EXPECT_EQ(h.surface.rect(1002).y, route0.y + 10 * down);
        EXPECT_EQ(h.surface.rect(1006).y, path0.y + 15 * down);
        EXPECT_EQ(h.surface.rect(1001).y, standard.y + 15 * down);
        EXPECT_EQ(h.surface.rect(1018), partial); // labels keep their place
        EXPECT_EQ(h.surface.text(1047), "17");
        // All eight paths are added up, 108, in both rounds; hiding the upper path fields takes
        // nothing off the total.
        EXPECT_EQ(h.surface.text(1015), std::to_string(10 + 11 + 12 + 13 + 14 + 15 + 16 + 17));
        EXPECT_EQ(h.surface.text(1023), "40");
        EXPECT_EQ(h.surface.text(1002), "Cluster1");
        EXPECT_EQ(h.surface.text(1040), "Path7");
        EXPECT_EQ(h.surface.caption(), CtlDispName[8] + " Cable Figure");
        h.log.calls.clear();
        h.dlg->OnCommand(1040);
        // Path7 has mode 13. The command is carried out with dkb off too, although its button is
        // hidden then.
        EXPECT_EQ(h.log.calls, (std::vector<std::string>{"select 0", "mode 13"}));
    }
    Harness<CWiring8PathDlg> sorna(14, 10, 0);
    sorna.dlg->OnInitDialog();
    EXPECT_EQ(sorna.made, (std::vector<std::string>{"CWiringSORNAH_HDlg"}));
    EXPECT_EQ(sorna.surface.caption(), CtlDispName[9] + "配線図");
}

TEST_F(WiringDialog, EightPathDialogRefusesOtherCodes)
{
    Harness<CWiring8PathDlg> h(11, 10);
    h.dlg->OnInitDialog();
    // The code is refused before a view is asked for. The message has the same help id as a view
    // that can't be made, 6699 + 1024 = 7723.
    EXPECT_TRUE(h.made.empty());
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].helpId, 7723u);
    EXPECT_EQ(h.surface.result(), 2);
}

TEST_F(WiringDialog, EightPathTemplatePlacesTheLowerRow)
{
    const platform::DialogTemplate& t = CWiring8PathDlg::Template();
    // Buttons alternate with their count fields, and each field begins 39 dialog units right of
    // its button, as in 92 - 53 and 267 - 228. All eight share one y, so they form a single row.
    const std::pair<int, int> xs[] = {{1034, 53},  {1044, 92},  {1036, 112}, {1045, 151},
                                      {1038, 170}, {1046, 209}, {1040, 228}, {1047, 267}};
    for (auto [id, x] : xs) {
        ASSERT_NE(t.find(id), nullptr) << id;
        EXPECT_EQ(t.find(id)->dlu.x, x) << id;
        EXPECT_EQ(t.find(id)->dlu.y, 411) << id;
    }
    EXPECT_EQ(t.find(1001)->dlu.y, 398);
    EXPECT_EQ(t.find(1002)->dlu.y, 383);
    EXPECT_EQ(CWiringDlg::Template().find(1034), nullptr);
}

// Measures text by its font's size: a tenth of a point is a twelfth of a
// pixel per character.
class SizedCanvas : public platform::RecordingCanvas {
public:
    void setFont(const platform::FontSpec& font) override
    {
        // Remembered so that textExtent answers for the font in force. The call is then passed on,
        // as the test reads the font from the recorded listing.
        tenths = font.tenthsOfPoint;
        RecordingCanvas::setFont(font);
    }
    platform::Size textExtent(const std::string& text) override
    {
        // Whole-number division, so "End" at 90 is 3 * 90 / 12 = 22 pixels wide. The height is 12
        // for every font.
        return {static_cast<int>(text.size()) * tenths / 12, 12};
    }
    int tenths = 90;
};

TEST(DialogButton, LabelsWholeRaisedOrSunken)
{
    struct Case {
        const char* label;
        bool down;
        std::string font, fill, text;
    };
    // The button is 66 x 20. "Device ID" takes 67 pixels at 90 and 60 at 80, so it gets 80 and
    // starts at (66 - 60) / 2 = 3; pressed, it moves by one pixel each way. The last label is
    // still 85 wide at 60 and stays centred, so it starts at -9 and runs over both edges.
    const Case cases[] = {
        {"End", false, "font Courier New 90", "fill 0,0 66x20 #F0F0F0", "text 22,4 \"End\""},
        {"Device ID", false, "font Courier New 80", "fill 0,0 66x20 #F0F0F0", "text 3,4 \"Device ID\""},
        {"Device ID", true, "font Courier New 80", "fill 0,0 66x20 #DADADA", "text 4,5 \"Device ID\""},
        {"Rack To Rack Path", false, "font Courier New 60", "fill 0,0 66x20 #F0F0F0",
         "text -9,4 \"Rack To Rack Path\""},
    };
    for (const Case& c : cases) {
        SizedCanvas canvas;
        wiring::drawDialogButton(canvas, {0, 0, 66, 20}, c.label, c.down, false, {"Courier New", 90, 0, false});
        // Trying out sizes may record several fonts, so only the last one counts. Fills and texts
        // are compared as whole lists, which also proves that each is drawn once.
        std::vector<std::string> fonts, fills, texts;
        for (const std::string& op : canvas.ops()) {
            if (op.rfind("font ", 0) == 0) fonts.push_back(op);
            if (op.rfind("fill ", 0) == 0) fills.push_back(op);
            if (op.rfind("text ", 0) == 0) texts.push_back(op);
        }
        ASSERT_FALSE(fonts.empty());
        EXPECT_EQ(fonts.back(), c.font) << c.label; // the largest that fits, down to 6 points
        EXPECT_EQ(fills, std::vector<std::string>{c.fill}) << c.label;
        EXPECT_EQ(texts, std::vector<std::string>{c.text}) << c.label;
    }
}

} // namespace
