/*
 * Runs one configuration dialog per call and carries a file path from one call to the next. A path
 * stored by setConstFilePathBody becomes the start path of the next dialog; after a run that asks
 * for a switch, the dialog's own path takes its place for getConstFilePathBody to hand out. The
 * program folder, host, language and scale go into library-wide variables before the dialog is
 * created. An exception on the way ends as RESULT_FAILED.
 */
#include "plugin/common/entry.h"

#include "plugin/common/library.h"

#include <stdexcept>

namespace plugin {

PluginApp TheApp;

namespace {

constexpr int STANDARD_DPI = 96;

// The plug-in models' codes and the controller rows nelk's table gives them.
struct CodeRow {
    int code;
    int ctlRow;
};
constexpr CodeRow PLUGIN_CODE_ROWS[] = {
    {VOKS_MODEL, 15}, {KELDA_HN, 16}, {KELDA_MN, 17}, {KELDA_SN, 18}, {KELDA_S1_N, 19}, {KELDA_MH4, 20},
};
constexpr int NO_SUCH_ROW = 21;

class UnavailableDialog : public IConstDialog {
public:
    int run() override
    {
        showSystemError();
        return RESULT_NOT_STARTED;
    }
    std::string filePath() const override { return {}; }
};

std::unique_ptr<IConstDialog> createUnavailable(const DialogStart&)
{
    return std::make_unique<UnavailableDialog>();
}

int standardDpi()
{
    return STANDARD_DPI;
}

// Clears the main window however the dialog's run ends.
struct MainWindowScope {
    explicit MainWindowScope(IConstDialog* dialog) { TheApp.m_pMainWnd = dialog; }
    ~MainWindowScope() { TheApp.m_pMainWnd = nullptr; }
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;
};

} // namespace

DialogHook unavailableDialogHook()
{
    return {createUnavailable, standardDpi};
}

// Integer division drops the fraction: 96 dpi gives 100, 120 gives 125 and 100 gives 104.
int scalePercentOf(int dpi)
{
    return dpi * 100 / STANDARD_DPI;
}

int ModelCodeToCtlRow(int code)
{
    for (const CodeRow& row : PLUGIN_CODE_ROWS)
        if (row.code == code) return row.ctlRow;
    return NO_SUCH_ROW;
}

void setConstFilePathBody(const char* path) noexcept
{
    if (path == nullptr) return;
    try {
        ConstFilePath = path;
    } catch (...) {
        // Out of memory: the previous path stays.
    }
}

int doConstDlgBody(const DialogHook& hook, int, int modelCode, CAppSettings* settings, PluginHost* app) noexcept
{
    int result = RESULT_FAILED;
    try {
        if (settings == nullptr || app == nullptr) throw std::invalid_argument("no settings or host");
        TheApp.m_HelpFilePath = app->programFolder();
        HostApplication = app;
        PluginLanguage = settings->m_Language;
        PluginScalePercent = scalePercentOf(hook.screenDpi != nullptr ? hook.screenDpi() : STANDARD_DPI);
        // The start path is copied into DialogStart, so the clearing below does not touch the
        // dialog's copy. If creation throws or gives null, ConstFilePath keeps its value.
        std::unique_ptr<IConstDialog> dialog = hook.create({modelCode, settings, ConstFilePath, app->mainWindow()});
        if (!dialog) throw std::runtime_error("the dialog was not created");
        ConstFilePath.clear();
        // Declared after the dialog and so destroyed before it: m_pMainWnd is null again by the
        // time the dialog goes.
        MainWindowScope scope(dialog.get());
        result = dialog->run();
        // -1 has every bit set; only a real model code asks for a switch.
        if (result > 0 && (result & RESULT_SWITCH_BIT) != 0) ConstFilePath = dialog->filePath();
    } catch (...) {
        result = RESULT_FAILED;
    }
    return result;
}

// The pointer leads into ConstFilePath itself and holds only until that string next changes.
const char* getConstFilePathBody() noexcept
{
    return ConstFilePath.c_str();
}

} // namespace plugin
