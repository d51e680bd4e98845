// Feeds arbitrary bytes to the plug-in configuration reader with the enterprise
// model. Whatever it accepts must save, load again and save to the same bytes:
// the writer never writes a file that the reader refuses or reads differently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "platform/core/file_io.h"
#include "plugin/abi/plugin_abi.h"
#include "plugin/common/csv_file.h"
#include "plugin/common/fuzz/fuzz_bench.h"
#include "plugin/common/library.h"
#include "plugin/voks/const_ctrl_voks.h"

namespace {

plugin_fuzz::Bench& bench()
{
    static plugin_fuzz::Bench b("nelk-fuzz-csv-");
    return b;
}

void prepare(plugin::voks::CConstCtrlVOKS& model)
{
    model.m_pSettings = &bench().names.settings;
    model.m_nCtlRow = 15;
    model.m_nModelCode = plugin::voks::VOKS_MODEL_CODE;
    model.Initialize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = bench().folder.file("in.csv");
    const std::string first = bench().folder.file("first.csv");
    const std::string second = bench().folder.file("second.csv");
    if (platform::replaceFile(in, std::string_view(reinterpret_cast<const char*>(data), size)) != 0) std::abort();

    plugin::voks::CConstCtrlVOKS model;
    prepare(model);
    plugin::CCsvFileOperation reader(model);
    if (reader.ReadFile(in) != 0) return 0;
    plugin::CCsvFileOperation writer(model);
    if (writer.WriteFile(first) != 0) std::abort();

    plugin::voks::CConstCtrlVOKS again;
    prepare(again);
    plugin::CCsvFileOperation rereader(again);
    if (rereader.ReadFile(first) != 0) std::abort();
    plugin::CCsvFileOperation rewriter(again);
    if (rewriter.WriteFile(second) != 0) std::abort();
    const platform::WholeFile a = platform::readWholeFile(first, 1u << 24);
    const platform::WholeFile b = platform::readWholeFile(second, 1u << 24);
    if (a.bytes != b.bytes) std::abort();
    return 0;
}
