#pragma once
// The configuration editor of the models NELK serves itself (codes 0 to 23),
// without windows: it owns the model object, creates the logical and physical
// views over it, decides what its controls show and maps the model's result
// codes to messages. A wx shell shows it and forwards the input.
// The definitions stand by topic: set-up (constitution_dlg.cpp), commands,
// load and save, views, and the dialog template (constitution_dlg_*.cpp).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/const_ctrl_base.h"
#include "model/model_catalogue.h"
#include "platform/core/canvas.h"
#include "platform/core/dialog_template.h"
#include "platform/core/message_host.h"
#include "plugin/abi/plugin_abi.h"
#include "views/config_view.h"
#include "views/editor_link.h"
#include "views/view_class.h"

class CFileOperation;

namespace editor {

// What the editor's controls show for its model, decided once the model exists.
struct Setup {
    std::string caption;
    int warningId = 0; // text of the mounting-rule warning; 0: hidden
    std::string warning;
    bool slotCountsShown = false; // the array drive-slot statics
    bool dualShown = false;
    bool hddShown = false;
    bool dkbShown = false;
    bool rackButtonsShown = false; // Add and Del rack
    bool createEnabled = true;
};

// Usable, over and total array drive slots as the three statics show them.
using SlotDisplay = std::array<int, 3>;

// Runs a dialog modally: the button it ended with, -1 when it cannot run.
template <class Dialog>
using DialogRunner = std::function<int(Dialog&)>;

// What the cable-figure command hands to the wiring dialog it opens.
struct WiringRequest {
    bool eightPath; // the 8-path dialog (codes 13 and 14), else the four-path one
    int language;
    int modelCode;
    int dkb;
    model::CConstCtrl_Base* model;
    const CUnitNameSettings& settings;
};

// The file dialogs of Load and Save: their filter and default extension.
inline constexpr const char* CONST_FILE_FILTER = "Constitution File(*.csv)|*.csv|";
inline constexpr const char* CONST_FILE_EXTENSION = ".csv";

// Makes the view of a class; the default makes the window-free view frame.
using ViewMaker = std::function<std::unique_ptr<views::ConfigView>(const views::ViewClass&)>;

// Makes the model object of a code; the default is the model class table.
using ModelMaker = std::function<std::unique_ptr<model::CConstCtrl_Base>(int)>;

// Reads a simple trace into the file object: the trace reader's result.
using TraceReader = std::function<int(CFileOperation&, const std::string&)>;

// The proposed file name of Save: the model's name, "_" and the serial without
// trailing blanks, ".csv"; separators and NUL of the name become "_".
std::string defaultSaveName(int modelCode, const std::string& serial);

// The serial stored for a typed serial: blank-padded to 8 characters, except a
// 6-character serial of codes 4 and 6; empty and 8 or more stay as they are.
std::string padBaseUnitSerial(const std::string& serial, int modelCode);

} // namespace editor

class CBaseDriveDlg;
class CMaxRackDlg;

class CConstitutionDlg : public views::EditorLink {
public:
    enum : int {
        IDD = 104,
        IDC_LOGI_CAPTION = 1000,
        IDC_LOAD = 1001,
        IDC_PHYSI_CAPTION = 1002,
        IDC_SINGLE = 1003,
        IDC_DUAL = 1004,
        IDC_RACK_SIZE = 1005,
        IDC_WARNING = 1006,
        IDC_SAVE = 1007,
        IDC_BASE = 1008,
        IDC_CLEAR = 1009,
        IDC_CREATE = 1010,
        IDC_END = 1011,
        IDC_LOGI_VIEW = 1012,
        IDC_LOGI_FRAME = 1013,
        IDC_PHYSI_FRAME = 1014,
        IDC_PHYSI_VIEW = 1015,
        IDC_LOGI_EDIT = 1016,
        IDC_ADD_RACK = 1017,
        IDC_DEL_RACK = 1018,
        IDC_PHYSI_EDIT = 1019,
        IDC_WIRING = 1020,
        IDC_VERSION_LABEL = 1021,
        IDC_VERSION = 1022,
        IDC_USABLE = 1023,
        IDC_OVER = 1024,
        IDC_TOTAL = 1025,
        IDC_SLOT_CAPTION = 1026,
        IDC_USABLE_CAPTION = 1027,
        IDC_OVER_CAPTION = 1028,
        IDC_HDD_ON = 1029,
        IDC_HDD_OFF = 1030,
        IDC_TOTAL_CAPTION = 1031,
        IDC_DKB_OFF = 1032,
        IDC_DKB_ON = 1033,
    };
    // Template 104 in the template font.
    static const platform::DialogTemplate& Template();
    // The texts of the buttons, radios and captions in the language (id, text).
    std::vector<std::pair<int, std::string>> controlTexts() const;
    // The run-time fonts: m_Font of the dialog, m_SmallFont of the warning and the counts.
    platform::FontSpec font() const;
    platform::FontSpec smallFont() const;
    static bool usesSmallFont(int controlId);

    // host null: the running application's message host.
    explicit CConstitutionDlg(platform::MessageHost* host = nullptr, editor::ViewMaker makeView = {});
    ~CConstitutionDlg() override;
    CConstitutionDlg(const CConstitutionDlg&) = delete;
    CConstitutionDlg& operator=(const CConstitutionDlg&) = delete;

    void Set_Language(int language) { m_Language = language; }
    void Set_Model(int model) { m_Model = model; }
    void Set_TraceFile_Path(std::string path) { m_TraceFilePath = std::move(path); }
    void Set_BaseUnit_SN(const std::string& serial);

    // 0: the editor may be shown. Flag 0 starts from the model's defaults; 99
    // when no model object could be made (the message is shown). Flag 1 starts
    // from the simple trace (Initialize_FileInput), showing 20, 21 or 99.
    int Initialize(int flag);
    // 0 read, 1 cancelled in the rack dialog, 2 trace unreadable or refused,
    // 3 trace content unusable, 99 internal failure.
    int Initialize_FileInput();

    // Sets the dialog up once its window exists: the setup, both views, the
    // array slot counts. False when a view could not be made (the message is
    // shown; the dialog is to be cancelled).
    bool OnInitDialog();
    editor::Setup setup() const;
    editor::SlotDisplay Get_Array_Slot_Disp() const;

    // (Re)creates the logical view for a path count.
    void LogicalScreen(int pathCount);
    // Operation 0 rebuilds the physical view for rackCount racks, 1 first adds a
    // rack, 2 first deletes the last rack (the codes with rack buttons only).
    void PhysicalScreen(int rackCount, int operation);

    // Shows the text of a model result code in an error box.
    void ErrorMassage(int code);

    // ---- Commands; the shell has stored the radio values first ----
    // End and the close box: true when the dialog is to end (after 6504).
    bool OnBnClickedEnd();
    bool OnClose() { return OnBnClickedEnd(); }
    void OnBnClickedCreate();
    void OnBnClicked_L_Edit();
    void OnBnClicked_P_Edit();
    void OnBnClickedAddRack();
    // Deletes the last rack (from 4 racks on), asking first when it holds a unit.
    void OnBnClickedDelRack();
    void OnBnClickedBase();
    void OnBnClickedClear();
    void OnBnClickedSave();
    void OnBnClickedWiring();
    // The 360HDD radios (1 ON): the model's TAVEL S 360HDD choice.
    void On360HDD(int on);
    void OnBnClickedLoad();
    // Replaces the model by the loaded file's: 0, or 1 with the previous
    // configuration back (in a new model object of the previous model).
    int Excute_ConstChange(CFileOperation& file);

    // Takes the sizes typed into the physical view into the model: 0, or 1
    // after a refused size or a size field the view could not read.
    int rackSizeStep();
    // Generation of the other side; the model's result code (shown).
    int Create_Logical();
    int Create_Physical();
    // Refills both views from the model.
    void WindowTextAll();
    // side non-zero: empties the logical side, else the physical side.
    void WindowTextClearAll(int side);

    // The background of a static control: the edit colour on the side being
    // edited, the face colour on the other; none for controls of neither side.
    std::optional<platform::Rgb> staticBackground(int controlId) const;
    // Hands the edit mode to the views before each message; true when they
    // took a new one (both views and the dialog are to be repainted).
    bool syncEditMode();

    // The Create button as the model sees it; every model object the editor
    // holds from now on gets it.
    void setCreateButton(model::CreateButton* button);
    // Views made from now on come from maker (empty: the window-free frame).
    void setViewMaker(editor::ViewMaker maker);
    // Model objects made from now on come from maker (empty: the class table).
    void setModelMaker(editor::ModelMaker maker);

    // ---- views::EditorLink ----
    int editMode() const override { return m_Edit_Mode; }
    void Set_Edit_Mode(int mode) override { m_Edit_Mode = mode; }
    void SetSelectColor(int selectId, int dropId) override;
    views::ConfigView* logicalView() override { return m_LogiView.get(); }
    views::ConfigView* physicalView() override { return m_PhysiView.get(); }

    model::CConstCtrl_Base* constCtrl() const { return m_cls_ConstCtrl.get(); }
    int model() const { return m_Model; }
    int language() const { return m_Language; }
    const std::string& serialNo() const { return m_SerialNo; }
    int screenError() const { return m_ScreenError; }

    CUnitNameSettings m_UnitNameSettings;

    // Radio values and what Clear returns to.
    int m_Dual = 0, m_HDD = 0, m_DKB = 0;
    int m_Load_Edit_Mode = 0, m_Load_Dual = 1, m_Load_HDD = 0, m_Load_DKB = 0;

    // Marks given to a view the editor creates.
    int m_LogiOver = 0, m_PhysiOver = 0;
    int m_LogiPathOver[views::ConfigView::PATHS] = {};
    int m_PhysiPathOver[views::ConfigView::PATHS] = {};
    int m_LogiBlue = 0, m_PhysiBlue = 0;
    int m_SelectId = 0, m_DropId = 0;
    // The marks as loaded or traced, which Clear gives back.
    int m_LoadLogiOver = 0, m_LoadPhysiOver = 0;
    int m_LoadLogiPathOver[views::ConfigView::PATHS] = {};
    int m_LoadPhysiPathOver[views::ConfigView::PATHS] = {};
    int m_LoadLogiBlue = 0, m_LoadPhysiBlue = 0;

    // Runs the drive-box count dialog of Base (the shell sets it).
    editor::DialogRunner<CBaseDriveDlg> m_RunBaseDrive;
    // Runs the rack dialog of the trace start (the shell sets it).
    editor::DialogRunner<CMaxRackDlg> m_RunMaxRack;
    // Starts timer 1 of the main window once the trace was read.
    std::function<void()> m_StartTraceTimer;
    // The open-file dialog (initial folder): the chosen path, none on Cancel.
    std::function<std::optional<std::string>(const std::string&)> m_ChooseOpenFile;
    // Builds and runs the wiring dialog of a request (the shell sets it).
    std::function<int(const editor::WiringRequest&)> m_RunWiring;
    // The save-as dialog (initial folder, proposed name): the chosen path, none on Cancel.
    std::function<std::optional<std::string>(const std::string&, const std::string&)> m_ChooseSaveFile;
    // The trace reader of the trace start (the default reads the file).
    editor::TraceReader m_ReadTrace;

private:
    platform::MessageHost& host() const;
    // A text id in the editor's language.
    unsigned inLanguage(int id) const;
    // The model gets copies of the unit name settings, its own and its base's.
    void giveNameSettings(model::CConstCtrl_Base& c) const;
    // Writes the editor's values into a new view, initialises and links it.
    std::unique_ptr<views::ConfigView> makeView(const views::ViewClass* cls);
    // Replaces a view by a new one of the class; none: m_ScreenError.
    void rebuild(std::unique_ptr<views::ConfigView>& slot, const views::ViewClass* cls, const char* method);
    void command(const char* method, const std::function<void()>& body);
    bool ask(int id);
    // The generation of Create and Cable Figure; the first failing result.
    int generate();
    // Unit numbers on the logical side.
    void numberLogical();
    // The model's marks into the views and the editor (codes 0 to 3, 5, 6).
    void markHandOver();
    // The views' marks become the editor's.
    void takeViewMarks();
    // The current marks become the ones Clear gives back.
    void keepMarksAsLoaded();
    // Clears the model's marks with their places, unit numbers and cell ids.
    void clearModelMarks();
    void resetViewMarks(bool logical, bool physical);
    bool tenRackMhView() const;
    // The family of the model code (a code no model has: QZ's).
    model::ModelFamily family() const;
    // What the catalogue tells the editor of its model code.
    const model::EditorTraits& traits() const { return model::editorTraits(m_Model); }
    void enterEditMode(int mode);
    void passOptions();

    // What a load replaces, to put it back.
    struct Backup {
        std::vector<model::RackData> racks;
        int dual = 0, model = 0, editMode = 0, dkb = 0, hdd = 0;
        model::SlotMarks counters;
        std::vector<model::ConstData> records;
        // What Clear returns to.
        model::CConstCtrl_Base::DefaultSnapshot defaults;
    };
    Backup takeBackup();
    // Back to the backup in a new model object (a default one of its code
    // when that fails); the views are pointed at it and refilled.
    void rollback(const Backup& b);
    // A model object of the code, set up with the settings and options.
    std::unique_ptr<model::CConstCtrl_Base> makeModel(int code, bool restoring);
    void placeRecords(model::CConstCtrl_Base& c, const std::vector<model::ConstData>& records) const;
    void repointViews();

    // A model object of the code from the model maker, with the Create button.
    std::unique_ptr<model::CConstCtrl_Base> createModel(int code);

    platform::MessageHost* m_Host;
    editor::ViewMaker m_MakeView;
    editor::ModelMaker m_MakeModel;
    model::CreateButton* m_CreateButton = nullptr;
    std::unique_ptr<model::CConstCtrl_Base> m_cls_ConstCtrl;
    std::unique_ptr<views::ConfigView> m_LogiView, m_PhysiView;
    int m_Model = 0;
    int m_Language = 0;
    int m_Edit_Mode = 0;
    std::string m_SerialNo;
    std::string m_TraceFilePath;
    int m_ScreenError = 0;
    int m_FromTrace = 0;
};
