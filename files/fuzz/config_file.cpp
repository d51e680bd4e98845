// Feeds arbitrary bytes to the configuration-file reader. Whatever it accepts
// must survive a save and a second load: the writer never writes a file that
// the reader refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/file_operation.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/settings.h"
#include "platform/core/file_io.h"

namespace {

// Display names equal to the internal names, every option shown.
bool setNames()
{
    // CtlDispName and CtlDispName's source table are walked by one index, so row i of the display
    // names is row i of the internal table; the box names work alike.
    for (int i = 0; i < CTL_ROW_COUNT; ++i) CtlDispName[i] = CTL_NAME_TABLE[i].Name;
    for (int i = 0; i < BOX_ROW_COUNT; ++i) BoxDispName[i] = DRIVE_BOX_NAME_TABLE[i].Name;
    for (std::string& v : OptionValue) v = "on";
    return true;
}

// Hands out the one folder of this process. Both statics are set up on the first call, so later
// inputs reuse the folder and overwrite its two files.
const std::string& workFolder()
{
    static const platform::TempFolder folder("nelk-fuzz-config-");
    if (!folder.made()) std::abort();
    // setNames returns a bool just so that a static's initializer can run it once, before the
    // first path is handed out.
    static bool named = setNames();
    (void)named;
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = workFolder() + "in.csv";
    const std::string out = workFolder() + "out.csv";
    {
        // The inner block closes the stream and so flushes the bytes before the reader opens the
        // file.
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    model::CConstCtrl_TAVELMH model;
    CFileOperation first(workFolder());
    first.m_cls_ConstCtrl = &model;
    // Refused input is an ordinary outcome; the round trip below applies to accepted input.
    if (first.ConstFile_Load(in) != 0) return 0;

    std::vector<const model::ConstData*> records;
    first.Get_Const_Data_Array(records);
    // The pointers lead into records owned by first, which therefore has to outlive this loop.
    for (const model::ConstData* r : records) model.Set_P_Data_KVC_Array(*r);
    CFileOperation writer(workFolder());
    writer.m_cls_ConstCtrl = &model;
    // A new CFileOperation starts with model -1 and its switches at 0, so the five values are
    // carried over by hand before saving.
    writer.Set_Model(first.Get_Model());
    writer.Set_Edit_Mode(first.Get_Edit_Mode());
    writer.Set_SD_Control(first.Get_SD_Control());
    writer.Set_ONOFF_HDD(first.Get_ONOFF_HDD());
    writer.Set_ONOFF_DKB(first.Get_ONOFF_DKB());
    if (writer.ConstFile_Save(out) != 0) std::abort();
    CFileOperation second(workFolder());
    second.m_cls_ConstCtrl = &model;
    if (second.ConstFile_Load(out) != 0 || second.Get_Model() != first.Get_Model()) std::abort();
    return 0;
}
