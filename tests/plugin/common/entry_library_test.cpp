// The built plug-in libraries, loaded by absolute path as nelk loads them.
#include "app/plugin_call.h"
#include "platform/core/library.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

using plugin_testkit::FakeSettings;
using plugin_testkit::RecordingHost;

namespace {

// Each library with the name nelk's catalogue gives it and one model it serves.
struct PluginLibrary {
    const char* file;
    // The catalogue uses the .dll name while the file on disk ends in .so; the caller test shows
    // the one being turned into the other.
    const char* catalogueName;
    int ctlRow;
    int modelCode;
};
const PluginLibrary LIBRARIES[] = {
    {"NELK_VOKS.so", "NELK_VOKS.dll", 15, 0x100},
    {"NELK_KELDA.so", "NELK_KELDA.dll", 16, 0x100100},
};

// Lists the names a library exports by reading the output of nm. The path goes through a shell,
// and the single quotes keep blanks in it together.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* out = popen(command.c_str(), "r");
    // An empty set cannot equal the three expected names, so a command that does not start makes
    // the test fail and not pass unnoticed.
    if (out == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // nm prints an address, a type letter and the name, so the name is what follows the last
        // blank. A line without a blank is taken whole.
        const auto space = text.rfind(' ');
        names.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    pclose(out);
    return names;
}

} // namespace

TEST(PluginLibrary, ExportsExactlyTheThreeEntryPoints)
{
    for (const PluginLibrary& lib : LIBRARIES) {
        // Sets are compared for equality, so a missing entry point and an extra export both fail.
        // The folder and file name are joined directly, so NELK_BIN_DIR has to end with a slash.
        EXPECT_EQ(definedDynamicSymbols(std::string(NELK_BIN_DIR) + lib.file),
                  (std::set<std::string>{"DoConstDlg", "GetConstFilePath", "SetConstFilePath"}))
            << lib.file;
    }
}

TEST(PluginLibrary, RunsWithoutItsDialogAsNotStarted)
{
    for (const PluginLibrary& library : LIBRARIES) {
        const char* name = library.file;
        for (const int language : {0, 1}) {
            const platform::Library lib = platform::Library::loadFrom(NELK_BIN_DIR, name);
            // ASSERT, because the lookups and calls below need a loaded library.
            ASSERT_TRUE(lib.loaded()) << lib.error();
            const auto setPath = lib.function<SetConstFilePathFn>("SetConstFilePath");
            const auto run = lib.function<DoConstDlgFn>("DoConstDlg");
            const auto getPath = lib.function<GetConstFilePathFn>("GetConstFilePath");
            ASSERT_TRUE(setPath && run && getPath) << name;

            setPath("/home/u/start.csv");
            setPath(nullptr); // keeps the path
            EXPECT_STREQ(getPath(), "/home/u/start.csv");
            // The language reaches the library through the settings. It becomes bit 14 of the
            // message code: 0x3FFF for language 0 and 0x7FFF for language 1.
            FakeSettings settings(language);
            RecordingHost host;
            EXPECT_EQ(run(library.ctlRow, library.modelCode, settings.get(), &host), 3) << name;
            EXPECT_EQ(host.helpIds(), std::vector<unsigned>{0x3FFFu | static_cast<unsigned>(language) << 14}) << name;
            EXPECT_EQ(host.boxes.shown.at(0).type, 0x10u);
            // The run used up the path set above, so a later call cannot pick up an old one.
            EXPECT_STREQ(getPath(), "");
            // Null settings come back as -1 and no exception crosses the library boundary, in
            // contrast to the 3 of a dialog that could not start.
            EXPECT_EQ(run(library.ctlRow, library.modelCode, nullptr, &host), -1) << name; // nothing escapes
        }
    }
}

TEST(PluginLibrary, NelksCallerReportsEachModelAsNotStarted)
{
    for (const PluginLibrary& lib : LIBRARIES) {
        FakeSettings settings;
        RecordingHost host;
        LibraryPluginCaller caller(NELK_BIN_DIR);
        const PluginOutcome out = caller.call(lib.catalogueName, lib.ctlRow, lib.modelCode, settings.get(), &host, "");
        // The status says that the library was found and called; that its dialog did not start is
        // told by the result 3.
        EXPECT_EQ(out.status, PluginOutcome::Status::ran) << lib.file;
        EXPECT_EQ(out.result, 3) << lib.file;
        // The path counts as returned even though it is empty, so the flag and not the text shows
        // that the library was asked for it.
        EXPECT_TRUE(out.pathReturned) << lib.file;
        EXPECT_EQ(out.path, "") << lib.file;
        EXPECT_EQ(out.fileName, lib.file);
        // The default FakeSettings yields the language bit, as language 1 does in the test above.
        EXPECT_EQ(host.helpIds(), std::vector<unsigned>{0x3FFF | 0x4000}) << lib.file;
    }
}
