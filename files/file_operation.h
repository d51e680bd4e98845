// CFileOperation: reads and writes NELK's configuration file, and reads a
// simple trace into the same members. One object lives for one Load, Save or
// trace start of the configuration editor.
//
// The configuration file is comma-separated text, one record per line ending
// in CR LF (LF alone is read too):
//   Model,EditMode,SD_Control,HDD,DKB
//   rack sizes of racks 0, 1, ..., padded with empty items to 10
//   L_PathNo,L_Height,P_RackNo,P_Height,UnitData,UnitID,SerialNo,KVC_ID   (one line per unit)
// A file refused by any check loads nothing: the members keep what they held.
#pragma once

#include <string>
#include <vector>

#include "model/const_ctrl_base.h"
#include "model/const_data.h"
#include "platform/archivers/unlha32/unlha32.h"
#include "platform/core/format.h"
#include "platform/core/library.h"
#include "plugin/abi/plugin_abi.h"

class CFileOperation {
public:
    // Binds Unlha of "UNLHA32.so" in libraryFolder (the program folder); when
    // the library or its entry is missing, trace archives cannot be unpacked.
    CFileOperation();
    explicit CFileOperation(const std::string& libraryFolder);
    ~CFileOperation();
    CFileOperation(const CFileOperation&) = delete;
    CFileOperation& operator=(const CFileOperation&) = delete;

    int ConstFile_Load(const std::string& path); // 0 read, 1 failed
    int ConstFile_Save(const std::string& path); // 0 written, 1 failed
    int TraceFile_Load(const std::string& path); // 0 read, else the trace reader's result 1..10

    int Get_Model();
    int Get_Edit_Mode();
    int Get_SD_Control();
    int Get_ONOFF_HDD();
    int Get_ONOFF_DKB();
    void Set_Model(int value);
    void Set_Edit_Mode(int value);
    void Set_SD_Control(int value);
    void Set_ONOFF_HDD(int value);
    void Set_ONOFF_DKB(int value);
    int Get_Rack_Num();
    int Get_Rack_Unitsize(int rackNo);
    // The records stay owned by this object.
    void Get_Const_Data_Array(std::vector<const model::ConstData*>& out);

    // Each throws on refusal after tracing why.
    void checkBasic(std::vector<std::string>& items);
    void checkRack(const std::vector<std::string>& items);
    void checkDrive(std::vector<std::string>& items);

    void trace(int level, std::string_view format, platform::FormatArgs values = {});

    CUnitNameSettings m_UnitNameSettings;
    model::CConstCtrl_Base* m_cls_ConstCtrl = nullptr; // not owned
    platform::Library m_hUnlha;

private:
    // The file's text for the model being saved; throws after tracing a value it cannot write.
    std::string saveText(model::CConstCtrl_Base& ctrl);
    void appendUnitLine(std::string& text, const model::ConstData& rec);
    bool controllerOffPath() const;

    std::vector<model::ConstData> m_ConstDataArray;
    std::vector<model::RackData> m_RackDataArray;
    int m_Model = -1;
    int m_Edit_Mode = 0;
    int m_SD_Control = 0; // 0 single, 1 dual; after a trace, 1 = the single-controller flag
    int m_ONOFF_HDD = 0;
    int m_ONOFF_DKB = 0;
    UnlhaFunction m_Unlha = nullptr;
};
