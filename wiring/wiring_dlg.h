#pragma once
// The cable-figure dialogs as controllers: templates 108 (one, two or four
// paths) and 145 (eight paths). They host one wiring view, show the model's
// cable counts, switch the view's display mode and cell texts, and show the
// counts of the box clicked in the view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"
#include "platform/core/canvas.h"
#include "platform/core/dialog_surface.h"
#include "platform/core/dialog_template.h"
#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"
#include "wiring/wiring_view.h"

namespace wiring {

// The view class of a four-path dialog for a rack count and model code;
// empty when the configuration gets no view.
std::string viewClassFor(int rackCount, int modelCode);
// The caption suffixes of a model code, in order (one or two text ids).
std::vector<unsigned> captionSuffixes(int modelCode);
// Paths whose buttons a four-path dialog shows for a model code (1, 2 or 4).
int shownPathCount(int modelCode);
// A button of the dialogs, the two check boxes included (drawn as push
// buttons): a raised edge, sunken while down (pressed or checked), the label
// whole on one line, in a smaller size of font where it is too wide.
void drawDialogButton(platform::Canvas& canvas, platform::Rect item, const std::string& label, bool down, bool focused,
                      const platform::FontSpec& font);

} // namespace wiring

class CWiringDlgBase : public wiring::CableSelection {
public:
    enum : int {
        IDC_ROUTE0 = 1000,
        IDC_STANDARD = 1001,
        IDC_BTN_ROUTE0 = 1002,
        IDC_BTN_ROUTE1 = 1003,
        IDC_BTN_PATH0 = 1004,
        IDC_ROUTE1 = 1005,
        IDC_PATH0 = 1006,
        IDC_BTN_PATH1 = 1007,
        IDC_PATH1 = 1008,
        IDC_BTN_PATH2 = 1009,
        IDC_PATH2 = 1010,
        IDC_BTN_PATH3 = 1011,
        IDC_PATH3 = 1012,
        IDC_BTN_ALLPATH = 1013,
        IDC_SEL_ALLPATH = 1014,
        IDC_ALLPATH = 1015,
        IDC_BTN_RACK = 1016,
        IDC_VIEW = 1017,
        IDC_LBL_PARTIAL = 1018,
        IDC_LBL_WHOLE = 1019,
        IDC_LBL_ALLPATH = 1020,
        IDC_LBL_RACK = 1021,
        IDC_SEL_RACK = 1022,
        IDC_RACK = 1023,
        IDC_END = 1024,
        IDC_UNITID = 1025,
        IDC_SERIAL = 1026,
        IDC_BTN_PATH4 = 1034,
        IDC_BTN_PATH5 = 1036,
        IDC_BTN_PATH6 = 1038,
        IDC_BTN_PATH7 = 1040,
        IDC_PATH4 = 1044,
        IDC_PATH5 = 1045,
        IDC_PATH6 = 1046,
        IDC_PATH7 = 1047,
    };

    struct Services {
        platform::MessageHost& messages;
        wiring::ViewFactory makeView;
        std::function<void()> invalidate; // repaints the whole dialog
    };

    ~CWiringDlgBase() override;

    void SetLanguage(int language) { m_Language = language; }
    void Set_Model(int code) { m_ModelCode = code; }

    // Caption, texts, view, hidden paths, counts; a failure shows the system
    // error and ends the dialog with IDCANCEL.
    void OnInitDialog();
    // A button or check box; a check box changes its state first.
    void OnCommand(int id);
    // A key before the dialog sees it: true when swallowed (Esc).
    bool PreTranslateKey(int key);
    void OnOK() {} // Enter does nothing
    void OnPaint() { InvSetPaint(wiring::REPAINT_PENDING); }

    void ButtonLineColor(int mode);
    void InvSetPaint(unsigned bits);
    void SetWindowView();
    void Get_Path_Route_Disp();
    void SetSelectCable(int rack, int height) override;

    bool IsChecked(int id) const { return id == IDC_UNITID ? m_CheckUnitID : id == IDC_SERIAL ? m_CheckSerial : false; }
    wiring::WiringView* View() const { return m_pWiringView.get(); }
    const std::string& ViewClass() const { return m_ViewClass; }
    int RackCount() const { return m_RackCount; }
    int DispUnitID() const { return m_DispUnitID; }
    int DispSerial() const { return m_DispSerial; }
    platform::FontSpec Font() const;

    model::CConstCtrl_Base* m_cls_ConstCtrl = nullptr;
    CUnitNameSettings m_UnitNameSettings;

protected:
    CWiringDlgBase(platform::DialogSurface& surface, Services services, int paths, const char* className);

    std::string Text(unsigned id) const;
    void Trace(const char* operation, const char* what) const;
    void SystemError(const char* operation);
    // Caption, button texts and the view class (empty: none); false: the
    // dialog cannot serve the model code.
    virtual bool ChooseView(std::string& className) = 0;
    virtual void ArrangeControls() = 0;
    virtual bool ReachesView() const { return true; }
    void SetButtonTexts(bool clusters);

    platform::DialogSurface& m_Surface;
    Services m_Services;
    int m_Paths;
    const char* m_ClassName;
    int m_Language = 0;
    int m_ModelCode = 0;
    int m_DKB = 0;
    int m_RackCount = 0;
    int m_DispUnitID = 0;
    int m_DispSerial = 0;
    bool m_CheckUnitID = false;
    bool m_CheckSerial = false;
    std::string m_ViewClass;
    std::unique_ptr<wiring::WiringView> m_pWiringView;
};

class CWiringDlg : public CWiringDlgBase {
public:
    enum : int { IDD = 108 };
    CWiringDlg(platform::DialogSurface& surface, Services services);
    static const platform::DialogTemplate& Template();

private:
    bool ChooseView(std::string& className) override;
    void ArrangeControls() override;
};

class CWiring8PathDlg : public CWiringDlgBase {
public:
    enum : int { IDD = 145 };
    CWiring8PathDlg(platform::DialogSurface& surface, Services services);
    static const platform::DialogTemplate& Template();
    void Set_ONOFF_DKB(int dkb) { m_DKB = dkb; }

private:
    bool ChooseView(std::string& className) override;
    void ArrangeControls() override;
    bool ReachesView() const override;
};
