// The plug-in boundary as a plug-in sees it: the stand-in plug-in reads the
// settings block and talks to the host only through the boundary header, and
// exports exactly the three functions.
#include "model/settings.h"
#include "platform/core/library.h"
#include "plugin/abi/plugin_abi.h"
#include "tests/support/recording_message_host.h"

#include "tests/settings/ini_builder.h"
#include "tests/support/temp_folder.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace {

// NELK_TEST_BIN_DIR is joined as a string literal at compile time, so it has to end with a path
// separator.
const std::string plugins = NELK_TEST_BIN_DIR "plugins/";
const std::string noDialog = NELK_TEST_BIN_DIR "plugins_nodialog/";

class FakeNelk : public PluginHost {
public:
    std::string programFolder() const override { return "/opt/nelk/"; }
    void* mainWindow() const override { return const_cast<FakeNelk*>(this); }
    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override
    {
        return boxes.DoMessageBox(text, type, helpId);
    }
    // Set up with CANCEL while the message test queues OK, so an OK result there shows that the
    // queued answer travelled back through the plug-in.
    platform::RecordingMessageHost boxes{platform::button::CANCEL};
};

// One run of the plug-in's protocol: the start path, the dialog, the path back.
struct PluginRun {
    int result;
    std::string path;
};

// The order of the three calls is the protocol. DoConstDlg takes the start path and clears it, so
// the path must be set before every run, and the path back is ready only once DoConstDlg has
// returned.
PluginRun run(const platform::Library& lib, const char* start, int ctlRow, CAppSettings* settings, PluginHost* host)
{
    lib.function<SetConstFilePathFn>(SET_CONST_FILE_PATH_NAME)(start);
    const int result = lib.function<DoConstDlgFn>(DO_CONST_DLG_NAME)(ctlRow, 0x100, settings, host);
    // The plug-in returns a pointer into its own string, which its next run overwrites, so the
    // text is copied into the result here.
    return {result, lib.function<GetConstFilePathFn>(GET_CONST_FILE_PATH_NAME)()};
}

// The names of the symbols a shared library defines and lets others bind to.
std::set<std::string> exportedSymbols(const std::string& file)
{
    // Reads the whole file into memory and finds the dynamic symbol table through the section
    // headers, without loading the library or running its code.
    std::ifstream in(file, std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Must come before the header is read through the cast pointer, because a shorter file would
    // be read past its end.
    if (image.size() < sizeof(Elf64_Ehdr)) throw std::runtime_error(file + ": not an ELF file");
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(file + ": not a 64-bit ELF file");
    // Turns a file offset into a pointer after checking that the whole range lies in the file. The
    // size is compared with what remains after the offset, because offset + size could wrap around
    // and look small.
    const auto at = [&](std::size_t offset, std::size_t size) {
        if (offset > image.size() || size > image.size() - offset) throw std::runtime_error(file + ": cut short");
        return image.data() + offset;
    };
    const auto* sections =
        reinterpret_cast<const Elf64_Shdr*>(at(header->e_shoff, std::size_t{header->e_shnum} * sizeof(Elf64_Shdr)));
    std::set<std::string> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the index of the section with its names; st_name is an
        // offset into that section.
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const char* text = at(strings.sh_offset, strings.sh_size);
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(at(sections[i].sh_offset, sections[i].sh_size));
        for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& s = symbols[k];
            const int binding = ELF64_ST_BIND(s.st_info);
            const int visibility = ELF64_ST_VISIBILITY(s.st_other);
            // An undefined symbol is one the library imports. Weak symbols count as exports like
            // global ones, because other modules can bind to them too, so one that leaks out is
            // noticed.
            if (s.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
            // Hidden and internal symbols cannot be bound to from outside. Protected ones can, so
            // they stay in.
            if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
            if (s.st_name >= strings.sh_size) throw std::runtime_error(file + ": bad symbol name");
            names.insert(text + s.st_name);
        }
    }
    return names;
}

} // namespace

TEST(StandInPlugin, ReadsTheSettingsBlockThroughTheBoundary)
{
    model::ProgramSettingsScope fresh;
    testing_support::TempFolder dir;
    // Overrides the name under key CJ16 and the overseas entry. Row 15 must show the first, while
    // row 20 keeps its own name CE21, and both runs must show the second.
    dir.write("nelk.ini",
              testing_support::SettingsIni().set("CTL", "CJ16", "VOKS J").set("MARKET", "OVERSEAS", "off").text());
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, dir.path()), 0);

    const platform::Library lib = platform::Library::loadFrom(plugins, "NELK_VOKS.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    FakeNelk nelk;
    model::SetLanguage(settings, LANGUAGE_JAPANESE);
    const PluginRun japanese = run(lib, "names", 15, &settings, &nelk);
    EXPECT_EQ(japanese.result, 0);
    EXPECT_EQ(japanese.path, "0|VOKS J|CTLD1|off");
    // Changes the language in the same settings block between two runs. The plug-in gets only a
    // pointer to it, so the second run must see the new value without the library being loaded
    // again.
    model::SetLanguage(settings, LANGUAGE_ENGLISH);
    const PluginRun english = run(lib, "names", 20, &settings, &nelk);
    EXPECT_EQ(english.result, 1);
    EXPECT_EQ(english.path, "1|CE21|CTLF5|off");
}

TEST(StandInPlugin, ShowsItsMessagesThroughTheHost)
{
    const platform::Library lib = platform::Library::loadFrom(plugins, "NELK_KELDA.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    CAppSettings settings;
    FakeNelk nelk;
    nelk.boxes.answers = {platform::button::OK};
    const PluginRun asked = run(lib, "ask=Save the file?", 16, &settings, &nelk);
    EXPECT_EQ(asked.result, platform::button::OK);
    EXPECT_EQ(asked.path, "/opt/nelk/");
    ASSERT_EQ(nelk.boxes.shown.size(), 1u);
    EXPECT_EQ(nelk.boxes.shown[0].text, "Save the file?");
    EXPECT_EQ(nelk.boxes.shown[0].type, 0x21u);
    EXPECT_EQ(nelk.boxes.shown[0].helpId, 0x23014001u);
}

TEST(StandInPlugin, ExportsExactlyThePluginFunctions)
{
    const std::set<std::string> all{"DoConstDlg", "GetConstFilePath", "SetConstFilePath"};
    const std::set<std::string> withoutDialog{"GetConstFilePath", "SetConstFilePath"};
    struct Case {
        std::string file;
        // A reference, so the two sets above must outlive the table of cases.
        const std::set<std::string>& expected;
    } cases[] = {
        {NELK_TEST_BIN_DIR "NELK_TEST.so", all},
        {plugins + "NELK_VOKS.so", all},
        {plugins + "NELK_KELDA.so", all},
        {noDialog + "NELK_KELDA.so", withoutDialog},
    };
    // Compares whole sets, so a symbol too many fails just as a missing one does.
    for (const Case& c : cases) EXPECT_EQ(exportedSymbols(c.file), c.expected) << c.file;
}
