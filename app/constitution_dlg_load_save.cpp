// The configuration editor's Load and Save: the configuration file in and out,
// and the roll-back that puts the previous configuration back when a load fails.
#include "app/constitution_dlg.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "files/file_operation.h"
#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "platform/core/program_folder.h"
#include "resources/text_ids.h"

// Writes the edited configuration to a file and replaces it with one read from a file. Saving
// settles sizes and options, then repeats the file dialog until the file is written or the user
// cancels. Loading reads into a CFileOperation, from which Excute_ConstChange() builds a second
// model, checks it and swaps it in. takeBackup() and rollback() bring the previous configuration
// back on failure, and a successful load renews the values that Clear returns to.
std::string editor::defaultSaveName(int modelCode, const std::string& serial)
{
    std::string name;
    if (model::editorTraits(modelCode).namedByKvf) {
        name = BoxDispName[BOX_KVF];
    } else {
        // findModel() is dereferenced, so the code is tested first. A code the editor does not
        // serve leaves the name empty.
        if (model::servedByEditor(modelCode)) name = CtlDispName[model::findModel(modelCode)->controllerRow];
    }
    // A display name never becomes a path.
    for (char& ch : name)
        if (ch == '/' || ch == '\\' || ch == '\0') ch = '_';
    // Trailing white space is cut from the serial number: "123  " with the name X gives X_123.csv,
    // and a serial of blanks gives X.csv. The cast is needed because isspace() is undefined for
    // negative char values.
    std::string sn = serial;
    while (!sn.empty() && std::isspace(static_cast<unsigned char>(sn.back()))) sn.pop_back();
    return sn.empty() ? name + ".csv" : name + "_" + sn + ".csv";
}

void CConstitutionDlg::OnBnClickedSave()
{
    command("OnBnClickedSave", [&] {
        CFileOperation file;
        model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
        // Once ended is set, the later blocks are skipped. rackSizeStep() has shown its own
        // message where it has one.
        bool ended = rackSizeStep() != 0;
        if (!ended) {
            c.m_DKB_Copy = m_DKB;
            c.Set_ONOFF_DKB(m_DKB);
            // Only a finished configuration has to pass this check. One still being edited may be
            // saved, and its mode goes into the file with it.
            if (m_Edit_Mode == views::edit_mode::NONE && c.Check_Logical_Data() != 0) {
                ErrorMassage(23);
                ended = true;
            }
        }
        std::vector<int> sizes;
        std::string name;
        if (!ended) {
            const std::string serial = c.Get_BaseUnit_SerialNo();
            const int racks = c.GetRackCount();
            c.Set_SD_Control(m_Dual);
            c.Set_ONOFF_HDD(m_HDD);
            c.Set_ONOFF_DKB(m_DKB);
            for (int i = 0; i < racks && !ended; ++i) {
                // A missing view is treated like a missing size and stops the save before a file
                // is chosen.
                const std::optional<int> size = m_PhysiView ? m_PhysiView->Get_RackUnitSize(i) : std::nullopt;
                if (size)
                    sizes.push_back(*size);
                else
                    ended = true; // nothing stored, nothing written
            }
            name = editor::defaultSaveName(m_Model, serial);
        }
        if (!ended) {
            bool refused = false;
            if (family() == model::ModelFamily::TavelS) {
                // For this family the model's copy decides, since On360HDD() writes there. Only a
                // finished configuration with the value 0 has its drive number checked.
                c.Set_ONOFF_HDD(c.m_TAVELS_360HDD);
                if (c.m_TAVELS_360HDD == 0 && m_Edit_Mode == views::edit_mode::NONE &&
                    c.Check_Drive_Num_For_Save() != 0) {
                    ErrorMassage(23);
                    refused = true;
                }
            } else {
                // These values replace the ones set above: other families are written with HDD 0,
                // and DKB is written only for models whose traits say it is saved.
                c.Set_ONOFF_HDD(0);
            }
            c.Set_ONOFF_DKB(traits().dkb == model::DkbCopy::Saved ? c.m_DKB_Copy : 0);
            for (std::size_t i = 0; i < sizes.size(); ++i) c.ModifyRackUnitSize(static_cast<int>(i), sizes[i]);
            const std::string folder = platform::programFolder();
            std::error_code ec;
            // The overload with an error code does not throw, so a folder that cannot be examined
            // ends in message 23 like one that does not exist.
            if (!refused && !std::filesystem::is_directory(folder, ec)) {
                ErrorMassage(23);
                refused = true;
            }
            // Cancelling or a successful write leaves the loop. A declined overwrite or a failed
            // write opens the chooser again with the same proposed name.
            while (!refused && m_ChooseSaveFile) {
                const std::optional<std::string> path = m_ChooseSaveFile(folder, name);
                if (!path) break;
                if (std::filesystem::exists(*path, ec) && !ask(resources::IDS_OVERWRITE_QUESTION)) continue;
                file.Set_Model(m_Model);
                file.Set_Edit_Mode(m_Edit_Mode);
                // The file takes its options from the model and not from the dialog, because the
                // model now holds the values adjusted for this family.
                file.Set_SD_Control(c.Get_SD_Control());
                file.Set_ONOFF_HDD(c.Get_ONOFF_HDD());
                file.Set_ONOFF_DKB(c.Get_ONOFF_DKB());
                file.m_cls_ConstCtrl = &c;
                file.m_UnitNameSettings = m_UnitNameSettings;
                if (file.ConstFile_Save(*path) == 0) break;
                ErrorMassage(23);
            }
        }
    });
}

// Returns a model without racks or records, or null when the code is not served or nothing could
// be made. It reads m_HDD and m_DKB, so callers set those first.
std::unique_ptr<model::CConstCtrl_Base> CConstitutionDlg::makeModel(int code, bool restoring)
{
    if (!model::servedByEditor(code)) return nullptr;
    std::unique_ptr<model::CConstCtrl_Base> c = createModel(code);
    if (!c) return nullptr;
    giveNameSettings(*c);
    if (model::inFamily(code, model::ModelFamily::TavelS)) c->m_TAVELS_360HDD = m_HDD;
    // A roll-back gives the DKB copy back only to the models that save it.
    const model::DkbCopy dkb = model::editorTraits(code).dkb;
    // Saved models get the DKB copy in both cases and Loaded ones only when a file is loaded. The
    // ONOFF value is set only on loading.
    if (dkb == model::DkbCopy::Saved || (dkb == model::DkbCopy::Loaded && !restoring)) {
        c->m_DKB_Copy = m_DKB;
        if (!restoring) c->Set_ONOFF_DKB(m_DKB);
    }
    return c;
}

// m_Edit_Mode must already belong to these records, as it alone decides the side: in modes NONE
// and LOGICAL they go to the logical side, in PHYSICAL to the physical one.
void CConstitutionDlg::placeRecords(model::CConstCtrl_Base& c, const std::vector<model::ConstData>& records) const
{
    const std::string& kvc = BoxDispName[BOX_KVC];
    for (const model::ConstData& rec : records) {
        if (m_Edit_Mode != views::edit_mode::PHYSICAL)
            c.Set_Logical_Data(rec);
        else if (rec.Kind == kvc)
            c.Set_P_Data_KVC_Array(rec);
        else
            c.Set_Physical_Data(rec);
    }
}

// The result must not refer into the model, because rollback() destroys the model before it reads
// the backup.
CConstitutionDlg::Backup CConstitutionDlg::takeBackup()
{
    Backup b;
    model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
    b.racks = c.racks();
    b.dual = m_Dual;
    b.model = m_Model;
    b.editMode = m_Edit_Mode;
    b.dkb = m_DKB;
    // Taken from the model because On360HDD() does not update m_HDD. Other families store 0, which
    // rollback() then writes to m_HDD.
    b.hdd = family() == model::ModelFamily::TavelS ? c.m_TAVELS_360HDD : 0;
    b.counters = c.m_Marks;
    // A failed copy is thrown, so no caller can go on to replace the model with an incomplete
    // backup in hand.
    if (c.Backup_ConstData(b.records, m_Edit_Mode) != 0) throw std::runtime_error("backup");
    b.defaults = c.GetDefaultSnapshot();
    return b;
}

// Must follow each exchange of the model: the views hold plain pointers to it and would otherwise
// keep using the destroyed one.
void CConstitutionDlg::repointViews()
{
    if (m_cls_ConstCtrl) m_cls_ConstCtrl->m_pCreateButton = m_CreateButton;
    for (views::ConfigView* v : {m_LogiView.get(), m_PhysiView.get()})
        if (v != nullptr) v->m_cls_ConstCtrl = m_cls_ConstCtrl.get();
    WindowTextAll();
}

// Always leaves the dialog with a model: the backed-up one, or a default one if that cannot be
// rebuilt.
void CConstitutionDlg::rollback(const Backup& b)
{
    m_cls_ConstCtrl.reset();
    // The dialog's values come back before makeModel() and placeRecords(), which read the options
    // and the edit mode from them.
    m_Edit_Mode = b.editMode;
    m_Dual = b.dual;
    m_DKB = b.dkb;
    m_Model = b.model;
    m_HDD = b.hdd;
    try {
        m_cls_ConstCtrl = makeModel(m_Model, true);
        if (!m_cls_ConstCtrl) {
            TraceLog("CConstitutionDlg::Excute_ConstChange, model is invalid. model=%d", {m_Model});
            throw std::runtime_error("model");
        }
        m_cls_ConstCtrl->m_Marks.copyCounters(b.counters);
        placeRecords(*m_cls_ConstCtrl, b.records);
        // One refused rack gives up the whole restoration; the throw leads to the default model
        // below instead of a configuration with racks left out.
        for (const model::RackData& r : b.racks)
            if (m_cls_ConstCtrl->AddRack(r.RackNo, r.UnitSize) != 0) {
                TraceLog("CConstitutionDlg::Excute_ConstChange, AddRack fail. rackno=%d", {r.RackNo});
                throw std::runtime_error("rack");
            }
        m_cls_ConstCtrl->SetDefaultSnapshot(b.defaults);
    } catch (const std::exception&) {
        // The editor never runs without a model: a default one of the code.
        TraceLog("CConstitutionDlg::Excute_ConstChange, SYSTEM_ERR");
        ErrorMassage(99);
        // Straight from the class table: the maker is what just failed.
        m_cls_ConstCtrl = CreateConstCtrl(m_Model);
        m_cls_ConstCtrl->m_pCreateButton = m_CreateButton;
        giveNameSettings(*m_cls_ConstCtrl);
        m_cls_ConstCtrl->AddRackDefault();
        m_cls_ConstCtrl->Create_LP_Data_Default(m_SerialNo);
        // The default configuration replaces any edit in progress, so the mode from the backup no
        // longer applies.
        m_Edit_Mode = views::edit_mode::NONE;
    }
    repointViews();
}

// Returns 0 with the new model in place, or 1 with the previous configuration put back.
int CConstitutionDlg::Excute_ConstChange(CFileOperation& file)
{
    TraceLog("CConstitutionDlg::Excute_ConstChange, FUNC_IN");
    Backup b;
    bool haveBackup = false;
    bool failed = false;
    try {
        b = takeBackup();
        haveBackup = true;
        // The dialog's own values are overwritten before the new model has proved itself, because
        // makeModel() and placeRecords() read them. A later failure therefore needs rollback()
        // even though the old model still exists.
        m_Model = file.Get_Model();
        m_Edit_Mode = file.Get_Edit_Mode();
        m_Dual = file.Get_SD_Control();
        m_HDD = file.Get_ONOFF_HDD();
        m_DKB = file.Get_ONOFF_DKB();
        std::vector<const model::ConstData*> units;
        file.Get_Const_Data_Array(units);
        std::unique_ptr<model::CConstCtrl_Base> next = makeModel(m_Model, false);
        failed = !next;
        if (!failed) {
            std::vector<model::ConstData> records;
            for (const model::ConstData* u : units) records.push_back(*u);
            placeRecords(*next, records);
            // Racks are numbered from 0 in file order, and the first refusal ends the loop.
            for (int j = 0; j < file.Get_Rack_Num() && !failed; ++j)
                failed = next->AddRack(j, file.Get_Rack_Unitsize(j)) != 0;
        }
        if (!failed) {
            // The loaded mode picks the check: 0 takes the full logical check, 1 and the remaining
            // modes their own KVD check, since a configuration in the middle of an edit has only
            // one side filled.
            const int check = m_Edit_Mode == 0   ? next->Check_Logical_Data()
                              : m_Edit_Mode == 1 ? next->Check_KVD_360HDD_Logical()
                                                 : next->Check_KVD_360HDD();
            failed = check != 0;
        }
        if (!failed) {
            // The views are pointed at the new model before the old one goes.
            m_cls_ConstCtrl.swap(next);
            repointViews();
        }
    } catch (const std::exception&) {
        TraceLog("CConstitutionDlg::Excute_ConstChange, SYSTEM_ERR");
        ErrorMassage(99);
        failed = true;
    }
    int result = 0;
    if (failed) {
        result = 1;
        // Without a backup the failure came from takeBackup(), before any value was replaced, so
        // the views just get the current model again.
        if (haveBackup) {
            rollback(b);
        } else {
            repointViews();
        }
    }
    TraceLog("CConstitutionDlg::Excute_ConstChange, FUNC_OUT, return:%d", {result});
    return result;
}

void CConstitutionDlg::OnBnClickedLoad()
{
    command("OnBnClickedLoad", [&] {
        const std::string folder = platform::programFolder();
        // The loop ends on cancel or after a complete load; each failure shows message 22 and
        // opens the chooser again.
        while (model::servedByEditor(m_Model) && m_ChooseOpenFile) {
            const std::optional<std::string> path = m_ChooseOpenFile(folder);
            if (!path) break;
            CFileOperation file;
            file.m_cls_ConstCtrl = m_cls_ConstCtrl.get();
            file.m_UnitNameSettings = m_UnitNameSettings;
            if (file.ConstFile_Load(*path) != 0) {
                ErrorMassage(22);
                continue;
            }
            // Excute_ConstChange() has a backup of its own, but that is gone when it returns. This
            // one covers the recount that follows the swap.
            const Backup before = takeBackup();
            if (Excute_ConstChange(file) != 0) {
                ErrorMassage(22);
                continue;
            }
            if (m_Edit_Mode == views::edit_mode::NONE &&
                m_cls_ConstCtrl->recountDriveSlots(model::LOAD_RECOUNT, m_HDD) != 0) {
                // A configuration that fails its checks does not stay behind 22.
                rollback(before);
                ErrorMassage(22);
                continue;
            }
            model::CConstCtrl_Base& c = *m_cls_ConstCtrl;
            c.Create_Default_Info();
            // From here on, Clear returns to this file's mode and options.
            m_Load_Edit_Mode = m_Edit_Mode;
            m_Load_Dual = m_Dual;
            m_Load_HDD = m_HDD;
            m_Load_DKB = m_DKB;
            if (m_Edit_Mode != views::edit_mode::NONE) {
                c.m_Marks.clearCounters();
                clearModelMarks();
            }
            // The previous configuration's marks belong to nothing now; only
            // the hand-over gives the loaded one's to the views it rebuilds.
            resetViewMarks(true, true);
            // makeView() gives new views the marks held by the dialog, so those must be zero too
            // before OnInitDialog().
            takeViewMarks();
            keepMarksAsLoaded();
            OnInitDialog();
            if (m_Edit_Mode == views::edit_mode::NONE) {
                markHandOver();
            } else {
                SetSelectColor(0, 0);
                takeViewMarks();
            }
            // Kept a second time because markHandOver() may have replaced the zero marks with the
            // loaded configuration's own.
            keepMarksAsLoaded();
            break;
        }
    });
}
