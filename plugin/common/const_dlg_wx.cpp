/*
 * Puts a wx window around a controller that knows no windows. run() of the object from
 * makeWxConstDialog builds a ConstDlgWindow, whose constructor lets the maker create the
 * controller, hands it the start values and is followed by the modal loop. Events then go from the
 * window to the controller, and the controller's requests for frames, file choosers and input
 * dialogs come back through the ConstDlgWindows overrides. The controller must be in place before
 * createFrame runs, since that reads its colour, and it is destroyed after the windows.
 */
#include "plugin/common/const_dlg_wx.h"

#include "platform/wx/file_dialog.h"
#include "plugin/common/config_io.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/input_dlgs_wx.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"
#include "plugin/common/view_frame_window_wx.h"

#include <wx/app.h>
#include <wx/gdicmn.h>

namespace plugin {

namespace {

constexpr const char* CSV_FILTER = "Constitution File(*.csv)|*.csv||";
constexpr const char* CSV_EXTENSION = ".csv";
constexpr int STANDARD_DPI = 96;

class SystemFileChooser : public FileChooser {
public:
    std::optional<std::string> open(wxWindow* parent, const std::string& folder, const std::string& name) override
    {
        return platform::wx::chooseFileToOpen(parent, loadString(IDS_OPEN_FILE), CSV_FILTER, CSV_EXTENSION, folder,
                                              name);
    }
    std::optional<std::string> save(wxWindow* parent, const std::string& folder, const std::string& name) override
    {
        return platform::wx::chooseFileToSave(parent, loadString(IDS_SAVE_FILE), CSV_FILTER, CSV_EXTENSION, folder,
                                              name);
    }
};

// Relies on both the wx codes and the DialogKey values for F1 to F12 being consecutive: WXK_F3 is
// 2 above WXK_F1, so it becomes f1 + 2, which is f3. Inserting an enumerator between f1 and f12
// would shift the result. Both Enter keys map to the same value.
DialogKey dialogKey(int code)
{
    if (code >= WXK_F1 && code <= WXK_F12)
        return static_cast<DialogKey>(static_cast<int>(DialogKey::f1) + code - WXK_F1);
    if (code == WXK_ESCAPE) return DialogKey::escape;
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) return DialogKey::enter;
    return DialogKey::other;
}

// Keeps the chosen path beyond the life of the window: filePath() is empty until run() has copied
// it from the controller, and stays empty if the dialog could not start.
class WxConstDialog : public IConstDialog {
public:
    WxConstDialog(const DialogStart& start, ConstDlgMaker maker) : m_Start(start), m_Maker(std::move(maker)) {}

    int run() override
    {
        // The dialog needs nelk's running wx application; a plug-in never starts one.
        if (wxTheApp == nullptr) {
            showSystemError();
            return RESULT_NOT_STARTED;
        }
        // Declared outside the inner block so that it outlives the window, whose controller is
        // given a reference to it.
        PluginConfigurationIo io;
        int result = 0;
        {
            ConstDlgWindow window(static_cast<wxWindow*>(m_Start.owner), m_Start, m_Maker, io, systemFileChooser());
            result = window.runModal();
            // The path must be copied here, because the controller goes with the window at the end
            // of this block.
            m_Path = window.controller().m_strFilePath;
        }
        return result;
    }
    std::string filePath() const override { return m_Path; }

private:
    DialogStart m_Start;
    ConstDlgMaker m_Maker;
    std::string m_Path;
};

} // namespace

FileChooser& systemFileChooser()
{
    // The chooser has no state, so one instance made at the first call serves every dialog, and
    // the reference a window keeps stays valid after this returns.
    static SystemFileChooser chooser;
    return chooser;
}

ConstDlgWindow::ConstDlgWindow(wxWindow* owner, const DialogStart& start, const ConstDlgMaker& maker,
                               ConfigurationIo& io, FileChooser& chooser)
    : ControllerShell(owner, constDlgTemplate()), m_Chooser(chooser)
{
    // m_pDlg is still null while the maker runs, so a controller's constructor must not call
    // createFrame. The start values follow at once, before runModal is reached.
    m_pDlg = maker(*this, *this, io);
    m_pDlg->m_nModelCode = start.modelCode;
    m_pDlg->m_pSettings = start.settings;
    m_pDlg->m_strFilePath = start.startPath;
    Bind(wxEVT_CHAR_HOOK, &ConstDlgWindow::onKey, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        // The event also comes when the window is hidden; only showing concerns the controller.
        // Skip leaves the event to wx's own handling.
        if (e.IsShown()) m_pDlg->OnShowWindow();
        e.Skip();
    });
    for (int id : {cid::LOGI_AREA, cid::PHYS_AREA})
        setPainter(id, [this, id](platform::Canvas& canvas, platform::Rect r) {
            CGroupBox box;
            box.m_Face = m_pDlg->areaColour(id).value_or(CConstDlg::BACKGROUND);
            box.Paint(canvas, r);
        });
}

ConstDlgWindow::~ConstDlgWindow()
{
    // The views go before the model they show.
    DestroyChildren();
    // These are plain pointers to child windows that no longer exist, so they are dropped before
    // the controller is destroyed.
    m_Frames.clear();
    m_pDlg.reset();
}

// Sees keys before the focused control does. The static PreTranslateKey picks the route: a
// swallowed key stops here because Skip is not called, while a key sent to a view is still passed
// on afterwards.
void ConstDlgWindow::onKey(wxKeyEvent& e)
{
    const KeyRoute route = CConstDlg::PreTranslateKey(dialogKey(e.GetKeyCode()));
    if (route == KeyRoute::swallow) return;
    if (route == KeyRoute::repaintAndPass) Refresh();
    if (route == KeyRoute::toLogical || route == KeyRoute::toPhysical) {
        // The index follows the order of the createFrame calls: the logical frame has to be
        // created first and the physical one second. The size test covers keys that arrive before
        // the frames exist.
        const std::size_t side = route == KeyRoute::toLogical ? 0 : 1;
        if (side < m_Frames.size())
            if (wxWindow* view = m_Frames[side]->activeWindow()) {
                // The view gets a copy retyped as a key-down event with itself as the source,
                // since the original is a char-hook event of the dialog.
                wxKeyEvent key(wxEVT_KEY_DOWN, e);
                key.SetEventObject(view);
                view->GetEventHandler()->ProcessEvent(key);
            }
    }
    e.Skip();
}

DiagramFrame& ConstDlgWindow::createFrame(int placeholderId)
{
    const platform::Rect r = rect(placeholderId);
    // The dialog is the parent and so deletes the frame; m_Frames only refers to it.
    auto* frame = new ViewFrameWindow(this, wxRect(r.x, r.y, r.w, r.h), m_pDlg->m_colorNormal);
    m_Frames.push_back(frame);
    return *frame;
}

std::optional<std::string> ConstDlgWindow::chooseFileToOpen(const std::string& folder, const std::string& name)
{
    return m_Chooser.open(this, folder, name);
}

std::optional<std::string> ConstDlgWindow::chooseFileToSave(const std::string& folder, const std::string& name)
{
    return m_Chooser.save(this, folder, name);
}

int ConstDlgWindow::runRackSizeDialog(CConstCtrl& model, int templateId)
{
    return plugin::runRackSizeDialog(this, model, templateId);
}

int ConstDlgWindow::runBaseDriveDialog(CConstCtrl& model, int templateId)
{
    return plugin::runBaseDriveDialog(this, model, templateId);
}

int ConstDlgWindow::runBaseUnitDialog(CConstCtrl& model, int pairCount)
{
    return plugin::runBaseUnitDialog(this, model, pairCount);
}

int ConstDlgWindow::runDiagramDialog(DiagramDialogRun run, CConstCtrl& model)
{
    return run(model, this);
}

void ConstDlgWindow::postLoadStartFile()
{
    // Pending calls die with the window, so none outlives the dialog.
    CallAfter([this] { m_pDlg->OnLoadStartFile(); });
}

void ConstDlgWindow::repaint()
{
    Refresh();
}

DialogHook wxDialogHook(std::unique_ptr<IConstDialog> (*create)(const DialogStart&))
{
    return {create, [] {
                // Without a running wx application there is no display to ask, so 96 is reported.
                // The same value replaces a resolution of zero or less.
                if (wxTheApp == nullptr) return STANDARD_DPI;
                const int dpi = wxGetDisplayPPI().y;
                return dpi > 0 ? dpi : STANDARD_DPI;
            }};
}

std::unique_ptr<IConstDialog> makeWxConstDialog(const DialogStart& start, ConstDlgMaker maker)
{
    return std::make_unique<WxConstDialog>(start, std::move(maker));
}

} // namespace plugin
