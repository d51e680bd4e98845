// The LAN connection dialog without windows: the front panels of the hub
// boxes over the rear panels of the DKCs, widened per CBX pair, with the two
// check buttons that change the figure (never the model's flags), the
// selection shared by both panes, and the keys. Its shell (lan_dlg_wx.*)
// makes the windows.
#pragma once

#include "platform/core/dialog_surface.h"
#include "plugin/common/const_dlg.h"
#include "plugin/common/controls.h"
#include "plugin/common/text_ids.h"
#include "plugin/voks/lan_views.h"

#include <memory>

namespace plugin {

// Control ids of dialog 10240.
namespace lanid {
inline constexpr int DIALOG = 10240;
inline constexpr int FRONT_HEADING = 10496, FRONT_PLACE = 10506;
inline constexpr int REAR_HEADING = 10752, REAR_PLACE = 10762;
inline constexpr int TWO_CTL = 10288, SVP = 10289, CLOSE = 10303;
} // namespace lanid

platform::DialogTemplate lanDlgTemplate();

// What the dialog needs of the windows around it.
class LanDlgWindows {
public:
    virtual ~LanDlgWindows() = default;
    // A pane's window over a placeholder, painted and clicked through `pane`; false when it cannot be made.
    virtual bool createPane(int placeholderId, LanPane& pane) = 0;
    virtual void repaintPane(int placeholderId) = 0;
    virtual void repaint() = 0;
    virtual void setCheck(int id, int state) = 0;
    virtual int getCheck(int id) const = 0;
};

// Where a key arrives.
enum class LanKeyPlace { dialog, front, rear };
// What a key does once the dialog and the panes have passed it on.
enum class LanKeyAction { none, swallow, clearSelection, repaintDialog, repaintFront, repaintRear };
LanKeyAction routeLanKey(LanKeyPlace place, DialogKey key);

class CLanDlg : public LanFigureOptions {
public:
    static constexpr platform::Rgb BACKGROUND{0x6E, 0x6F, 0x6E};
    using FrontViewClass = std::unique_ptr<CLanFrontView> (*)(CConstCtrl& model, const LanFigureOptions& options);

    CLanDlg(platform::DialogSurface& surface, LanDlgWindows& windows, CConstCtrl& model, FrontViewClass frontView,
            FrontViewClass secondView);
    ~CLanDlg() override;
    CLanDlg(const CLanDlg&) = delete;
    CLanDlg& operator=(const CLanDlg&) = delete;

    // Virtual operation added by the dialog.
    virtual void UpdateTitle();

    // Widens the dialog per pair in use, captions, title and panes; a failure
    // ends the dialog with 3 before it is shown.
    virtual void OnInitDialog();
    void CreateViews();

    void OnCommand(int id);
    void OnTwoCtl();
    void OnSvpDuplication();
    // A click on the dialog outside the panes.
    void OnLButtonUp();
    void OnClose();
    // Carries out a key; true when it goes no further.
    bool OnKey(LanKeyPlace place, DialogKey key);
    // No unit selected; both panes shaded and painted anew.
    void ClearSelection();

    bool IsTwoCtlChecked() const override;
    bool IsSvpDuplicationChecked() const override;

    // CBX pairs holding a controller of the figure (the highest + 1).
    int pairsInUse() const;
    // The width every pane and the dialog grow by.
    int growth() const;

    platform::DialogSurface& m_Surface;
    LanDlgWindows& m_Windows;
    CConstCtrl& m_Model;
    FrontViewClass m_FrontViewClass;
    FrontViewClass m_SecondViewClass; // kept, never used
    std::unique_ptr<CLanFrontView> m_pFrontView;
    std::unique_ptr<CLanRearView> m_pRearView;
    CLanguageTool m_Language;
    int m_nEndCode = 0;

protected:
    void endDialog(int code);
    void placeControls();
    // Both panes shaded by the selection and repainted.
    void refreshPanes();
};

// The enterprise model's LAN dialog: the front view for both class arguments.
class CLanVOKSDlg : public CLanDlg {
public:
    CLanVOKSDlg(platform::DialogSurface& surface, LanDlgWindows& windows, CConstCtrl& model);
};

std::unique_ptr<CLanFrontView> createLanFrontView(CConstCtrl& model, const LanFigureOptions& options);

} // namespace plugin
