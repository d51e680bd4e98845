/*
 * Builds a model from a described layout by sending it through a real configuration file. A source
 * model is filled and saved by one CFileOperation, then a second one reads the file and its
 * records and racks are placed in a new model, which must accept them. Any refusal becomes an
 * exception that carries the rendered layout.
 */
#include "tests/files/loaded_config.h"

#include <stdexcept>
#include <string>

#include "files/file_operation.h"
#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/temp_folder.h"

namespace loaded_config {

namespace {

// Both the source and the loaded model are made here, so they start with the same unit names and
// DKB settings. An unknown code throws instead of giving a null pointer.
std::unique_ptr<model::CConstCtrl_Base> modelOf(int code, bool dkb)
{
    std::unique_ptr<model::CConstCtrl_Base> m = CreateConstCtrl(code);
    if (!m) throw std::runtime_error("no model of code " + std::to_string(code));
    m->Set_UnitNameSettings(CUnitNameSettings());
    m->Set_UnitNameSettings_Base(CUnitNameSettings());
    if (dkb) {
        m->Set_ONOFF_DKB(1);
        m->m_DKB_Copy = 1;
    }
    return m;
}

} // namespace

std::unique_ptr<model::CConstCtrl_Base> loaded(int code, std::string_view description, const std::vector<int>& racks,
                                               int hdd, bool dkb)
{
    const int row = model::controllerRowOf(code);
    // Set before either model is made, so saving and loading both run with the option on.
    if (dkb) OptionValue[OPTION_DKB] = "on";
    // The file, written from the described records.
    std::unique_ptr<model::CConstCtrl_Base> source = modelOf(code, dkb);
    if (racks.empty())
        source->AddRackDefault();
    else
        model_testkit::setRacks(*source, racks);
    model_testkit::build(*source, description, row);
    // Rendered before the first step that can fail, since the messages below quote it.
    const std::string layout = model_testkit::render(*source, row);
    testing_support::TempFolder folder;
    const std::string path = folder.file("config.csv");
    {
        // The writer lives in its own block and is gone before the reading starts, so what is read
        // can come from the file alone. It gets a plain pointer; source keeps the ownership.
        CFileOperation file;
        file.m_cls_ConstCtrl = source.get();
        file.Set_Model(code);
        file.Set_Edit_Mode(0);
        file.Set_SD_Control(1);
        file.Set_ONOFF_HDD(hdd);
        if (file.ConstFile_Save(path) != 0) throw std::runtime_error("the file cannot be written:\n" + layout);
    }
    // Read back and placed as the editor's Load places a file of edit mode 0.
    CFileOperation file;
    std::unique_ptr<model::CConstCtrl_Base> m = modelOf(code, dkb);
    // The value comes from the argument, not from the loaded file, and is set before the load and
    // before a record is placed.
    m->m_TAVELS_360HDD = hdd;
    m->Set_ONOFF_HDD(hdd);
    file.m_cls_ConstCtrl = m.get();
    if (file.ConstFile_Load(path) != 0) throw std::runtime_error("the file is refused:\n" + layout);
    std::vector<const model::ConstData*> records;
    file.Get_Const_Data_Array(records);
    // Records go in first, then the racks in index order, and the check comes last because it
    // judges the complete layout.
    for (const model::ConstData* r : records) m->Set_Logical_Data(*r);
    for (int j = 0; j < file.Get_Rack_Num(); ++j)
        if (m->AddRack(j, file.Get_Rack_Unitsize(j)) != 0)
            throw std::runtime_error("rack " + std::to_string(j) + " is refused:\n" + layout);
    if (const int r = m->Check_Logical_Data(); r != 0)
        throw std::runtime_error("the model refuses the layout (" + std::to_string(r) + "):\n" + layout);
    return m;
}

std::string withController(int code, std::string_view description)
{
    if (description.find("CTL") != std::string_view::npos) return std::string(description);
    const std::string defaults =
        model_testkit::describe(*model_testkit::configured(code), model::controllerRowOf(code));
    // Takes the text before the first semicolon. With defaults "A; B; C" and description "X" the
    // result is "A; X"; without a semicolon find gives npos and the whole text is taken.
    const std::string controller = defaults.substr(0, defaults.find(';'));
    return description.empty() ? controller : controller + "; " + std::string(description);
}

} // namespace loaded_config
