// Feeds arbitrary bytes to a plug-in start from a dump, as the files of the
// program folder's "nelktemp": the analysis, the two dump checks and the
// build. The analysis removes the folder whatever it holds, and a
// configuration built from a dump saves and loads back.
//
// Input: one byte (bit 0: the newer family's HN, else the enterprise model),
// then for reseqp.dat, dkcprp.dat, lmcpt.dat and svpinfo.dat in turn a 16-bit
// little-endian length and that many bytes; a file the input has no length
// for is missing.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/file_io.h"
#include "plugin/common/csv_file.h"
#include "plugin/common/entry.h"
#include "plugin/common/fuzz/fuzz_bench.h"
#include "plugin/common/library.h"
#include "plugin/kelda/const_ctrl_kelda.h"
#include "plugin/kelda/dump_analyze_kelda_hn.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "plugin/voks/dump_analyze_voks.h"

namespace {

const char* const kFiles[] = {"dkc200/config/reseqp.dat", "dkc200/config/dkcprp.dat", "dkc200/config/lmcpt.dat",
                              "dkc200/others/svpinfo.dat"};

void fault(const char* what)
{
    std::fprintf(stderr, "dump analysis fuzzer: %s\n", what);
    std::abort();
}

plugin_fuzz::Bench& bench()
{
    static plugin_fuzz::Bench b("nelk-fuzz-dump-");
    return b;
}

std::unique_ptr<plugin::CConstCtrl> newModel(bool hn)
{
    std::unique_ptr<plugin::CConstCtrl> model;
    if (hn)
        model = std::make_unique<plugin::kelda::CConstCtrlKELDAHN>();
    else
        model = std::make_unique<plugin::voks::CConstCtrlVOKS>();
    const int code = hn ? plugin::kelda::MODEL_HN : plugin::voks::VOKS_MODEL_CODE;
    model->m_pSettings = &bench().names.settings;
    model->m_nCtlRow = plugin::ModelCodeToCtlRow(code);
    model->m_nModelCode = code;
    model->Initialize();
    return model;
}

void writeDump(const std::string& folder, const uint8_t* data, size_t size)
{
    std::size_t at = 0;
    for (const char* name : kFiles) {
        if (size - at < 2) break;
        std::size_t length = static_cast<std::size_t>(data[at] | data[at + 1] << 8);
        at += 2;
        if (length > size - at) length = size - at;
        const std::string path = folder + name;
        ::mkdir((folder + "dkc200").c_str(), 0700);
        ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        if (platform::replaceFile(path, std::string_view(reinterpret_cast<const char*>(data) + at, length)) != 0)
            fault("cannot write the dump");
        at += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const bool hn = (data[0] & 1) != 0;
    bench();
    const std::string dump = plugin::CDumpAnalyze::dumpFolder();
    if (::mkdir(dump.c_str(), 0700) != 0) fault("cannot make the dump folder");
    writeDump(dump, data + 1, size - 1);

    std::unique_ptr<plugin::CConstCtrl> model = newModel(hn);
    std::unique_ptr<plugin::CDumpAnalyze> analyzer;
    if (hn)
        analyzer = std::make_unique<plugin::kelda::CDumpAnalyzeKELDAHN>();
    else
        analyzer = std::make_unique<plugin::voks::CDumpAnalyzeVOKS>();
    const int analyzed = analyzer->Analyze(*model);
    struct stat st {};
    if (::lstat(dump.c_str(), &st) == 0) fault("the dump folder stayed");
    if (analyzed != 0) return 0;
    if (model->CheckDumpControllers(*analyzer) != 0 || model->CheckDumpDriveBoxes(*analyzer) != 0) return 0;

    // The rack-size dialog's answer: every rack 42 units.
    for (int i = 0; i < plugin::RACK_LIMIT; ++i) model->m_nRackHeight[i] = 42;
    std::unique_ptr<plugin::UnitList> list = model->BuildFromDump(*analyzer);
    if (!list) return 0;
    model->TakeDumpAsBase(*analyzer, std::move(list));

    const std::string saved = bench().folder.file("saved.csv");
    plugin::CCsvFileOperation writer(*model);
    if (writer.WriteFile(saved) != 0) fault("a configuration built from a dump does not save");
    std::unique_ptr<plugin::CConstCtrl> again = newModel(hn);
    plugin::CCsvFileOperation reader(*again);
    if (reader.ReadFile(saved) != 0) fault("a configuration built from a dump does not load back");
    return 0;
}
