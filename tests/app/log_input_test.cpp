// The log input of the main dialog over a test program folder: tar32.so and
// UNLHA32.so of the build, the stub plug-in under the plug-ins' names, the
// real converter or a fake, the worker run on a thread, a scripted file dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>

#include "app/dump_tool.h"
#include "app/max_rack_dlg.h"
#include "app/message_box.h"
#include "app/nelk_dlg.h"
#include "app/texts.h"
#include "app_fixture.h"
#include "model/messages.h"
#include "model/settings.h"
#include "tests/fixtures/dumpgen/dumpgen.h"
#include "tests/fixtures/dumpgen/smimage.h"
#include "tests/fixtures/tgz/tgz.h"
#include "tests/fixtures/trace/trace.h"
#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/manual_timer_host.h"
#include "tests/support/recording_surface.h"

namespace fs = std::filesystem;
using fixtures::tgz::Member;
using platform::RecordingSurface;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// A dkcprp.dat of `size` bytes with the family's two characters at 64 and
// bytes put at offsets.
std::string dkcprp(std::size_t size, const char* family, std::vector<std::pair<std::size_t, int>> bytes = {})
{
    // The buffer starts as zeros, so any offset a test does not name reads as 0 and cannot pass
    // for a family or variant by chance.
    std::string b(size, '\0');
    // The two characters need bytes 64 and 65, hence at least 66 bytes. The guard also keeps the
    // size exact: at 65 bytes replace would swap one character for two and grow the string, and
    // below 64 it would throw.
    if (size >= 66) b.replace(64, 2, family);
    // An offset at or past the end is dropped, so the length stays the one the caller asked for.
    // The size boundaries under test depend on that.
    for (auto [at, value] : bytes)
        if (at < size) b[at] = static_cast<char>(value);
    return b;
}

// Family "90" is identified as GALV and leads to plug-in code 0x100. Its size plays no part in the
// cases here, unlike that of the HN file below.
const std::string kEnterprisePrp = dkcprp(4096, "90");
// KELDAHN needs both a file of more than 10240 bytes and 0x40 at offset 6446. The 10256 bytes are
// 0x2810, the length writeHnDump gives its rcft_fxdkct table.
const std::string kHnPrp = dkcprp(10256, "93", {{6446, 0x40}});

// The members of a dump archive, "/" separated; a null text leaves the member out.
std::vector<Member> dumpMembers(const std::string& prp, const char* reseqp = "eqp", const char* lmcpt = "cpt",
                                const char* svpinfo = "svp")
{
    // dkcprp.dat goes in unconditionally; a test of an archive without it builds its own member
    // list.
    std::vector<Member> m{{"dkc200/config/dkcprp.dat", prp}};
    if (reseqp) m.push_back({"dkc200/config/reseqp.dat", reseqp});
    if (lmcpt) m.push_back({"dkc200/config/lmcpt.dat", lmcpt});
    if (svpinfo) m.push_back({"dkc200/others/svpinfo.dat", svpinfo});
    // This member is packed but not named on Tar's command line. The stub's file lists must not
    // contain other.dat, which shows that the selection by name works.
    m.push_back({"dkc200/config/other.dat", "not asked for"});
    return m;
}

// An HN system dump whose shared memory holds the three tables the log input
// and the plug-in read, each with its mirror, identified as KELDAHN.
void writeHnDump(const std::string& path)
{
    // The image has to hold the last mirror: the table at 0x8000 takes twice 24 + 0x1E2F0 bytes
    // and ends at 0x44610, below 0x60000.
    dumpgen::SmImage sm00(0x60000);
    sm00.orgBitmap(0, {});
    // Writes a table and its mirror right behind it and returns where the contents of both copies
    // start, past their 24-byte headers. For 0x2000 and length 0x2810 the contents start at
    // 0x2018, the mirror at 0x4828 and its contents at 0x4840.
    const auto table = [&sm00](std::size_t at, const char* tag, uint32_t length) {
        sm00.table(at, tag, length, 1);
        sm00.table(at + 24 + length, tag, length, 2);
        return std::pair<std::size_t, std::size_t>{at + 24, at + 48 + length};
    };
    // The start offsets must leave room for a table and its mirror. This pair ends at 0x11B0 and
    // the one at 0x2000 ends at 0x7050, both before the next table begins.
    table(0x1000, "rcft_lmcpt  ", 0xC0);
    const auto prp = table(0x2000, "rcft_fxdkct ", 0x2810);
    table(0x8000, "rcft_eqrest ", 0x1E2F0);
    // Both copies get the same identifying bytes, at the offsets kHnPrp uses, so the result does
    // not depend on which copy is read.
    for (std::size_t copy : {prp.first, prp.second}) sm00.text(copy + 64, "93").bytes(copy + 6446, {0x40});
    // Family 4 with sub-model 5 is the pair dumpHeader also gets for an HN dump.
    dumpgen::Dump(4, 5).add(dumpgen::imageRecords(sm00.image(), 0)).write(path);
}

// Stands in for the converter library and answers from its fields at once. With the defaults the
// check succeeds as type 31, which the tool takes as KELDAHN, and the conversion fails until a
// test sets convert.
struct FakeConverter : DumpConverter {
    int checkResult = 0;
    int type = 31;
    // Writes what the conversion leaves in the folder; none: the conversion fails.
    std::function<void(const std::string& folder)> convert;
    // Keeps the flags of the latest conversion, so that a test can check what the tool passed.
    int flags = 0;
    int CheckSystemDump(const std::string&, int* modelType, int* errorCode) override
    {
        // A failed check leaves modelType untouched and sets only the error code, so the tool must
        // not use the type after a negative result.
        if (checkResult != 0) {
            *errorCode = 14;
            return -1;
        }
        *modelType = type;
        return 0;
    }
    int ConvertSystemDump(const std::string&, const std::string& folder, int f, int* errorCode) override
    {
        // Stored before the failure branch, so the flags are known even when the conversion fails.
        flags = f;
        if (!convert) {
            *errorCode = 16;
            return -1;
        }
        convert(folder);
        return 0;
    }
};

// The converter's configuration files of an HN dump.
void hnConversion(const std::string& folder)
{
    fs::create_directories(folder + "/dkc200/config");
    fs::create_directories(folder + "/dkc200/dump");
    // dkcprp.dat identifies the model, and reseqp.dat and lmcpt.dat must lie beside it: a KELDAHN
    // without them is identified with -1, a failed load.
    writeFile(folder + "/dkc200/config/dkcprp.dat", kHnPrp);
    writeFile(folder + "/dkc200/config/reseqp.dat", "eqp");
    writeFile(folder + "/dkc200/config/lmcpt.dat", "cpt");
    // 512 bytes cover the dword at 236 and leave its option bit clear. The file also shows in the
    // stub's list, where it tells this conversion from an unpacked archive.
    writeFile(folder + "/dkc200/config/sysopt0.dat", std::string(512, '\0'));
}

// Runs the real dialog without a window. A test calls open() for a language and a set of listed
// rows, then logInput() with the files to choose, and reads the outcome from the boxes in host,
// the recorded choices and the stub's call file. One test may call open() several times; boxes,
// choices and call file outlast it, so loops clear what they check.
class LogInput : public ::testing::Test {
protected:
    LogInput()
    {
        // Links rather than copies: a test can remove a library from the program folder and put it
        // back without touching the build's own file.
        for (const char* lib : {"tar32.so", "UNLHA32.so"})
            fs::create_symlink(std::string(NELK_BIN_DIR) + lib, program.file(lib));
        // One stub serves under both plug-in names. The code in its call line tells which model it
        // was opened for.
        for (const char* lib : {"NELK_VOKS.so", "NELK_KELDA.so"})
            fs::create_symlink(std::string(NELK_TEST_BIN_DIR) + "stub/NELK_STUB.so", program.file(lib));
        host.folder = program.path();
        // Each call is recorded and takes the next queued answer. An empty queue is a Cancel,
        // which ends the log input, so a refused file followed by the reopened dialog makes two
        // choices.
        io.chooseFile = [this](const std::string& filter, const std::string& extension, const std::string& folder) {
            choices.push_back({filter, extension, folder});
            if (answers.empty()) return std::optional<std::string>();
            std::optional<std::string> a = answers.front();
            answers.pop_front();
            return a;
        };
        // Replaces the rack dialog with one that fills in both size texts and presses OK in code.
        // If the OK handler refuses the values, the dialog counts as cancelled.
        io.prepareEditor = [this](CConstitutionDlg& editor) {
            editor.m_RunMaxRack = [](CMaxRackDlg& d) {
                d.OnInitDialog();
                d.m_SizeText[0] = d.m_SizeText[1] = "42";
                return d.OnBnClickedOk() ? platform::button::OK : platform::button::CANCEL;
            };
        };
    }

    void open(int language, const std::map<std::string, std::string>& changes = {},
              LogInputServices* services = nullptr)
    {
        // The old dialog goes first, because it was built on the surface and settings that are
        // replaced below.
        dlg.reset();
        // Clears the program-wide settings, so that rows hidden by an earlier open() do not carry
        // over to this one.
        model::programSettings().reset();
        writeIni(program.file("nelk.ini"), changes);
        settings = std::make_unique<CAppSettings>();
        // ASSERT_EQ returns from the function it stands in, so open() has to stay void.
        ASSERT_EQ(model::OpenIniFile(*settings, program.path()), 0);
        model::SetLanguage(*settings, language);
        SetMessageContext(&host, language);
        surface = std::make_unique<RecordingSurface>(CNELKDlg::Template(), platform::BaseUnits{6, 13});
        // The dialog gets the address of the services, so a change made to io after open() still
        // takes effect. Services passed in by a test must outlive the log input that uses them.
        dlg = std::make_unique<CNELKDlg>(
            *surface, texts, settings.get(),
            CNELKDlg::Services{plugins, launcher, host, statusTimers, dialogTimers, "nelk", services ? services : &io});
        dlg->OnInitDialog();
    }
    // The services with the fake converter in place of libdmpcnv.
    LogInputServices withFake() { return {io.chooseFile, fake, worker, io.zlibLoads, io.runEditor, io.prepareEditor}; }
    // The message context points at host, a member of this fixture. It is detached here because
    // TearDown runs before the members are destroyed.
    void TearDown() override { SetMessageContext(nullptr, 1); }

    // Runs the log input with the files chosen in turn, then Cancel.
    void logInput(std::vector<std::string> files)
    {
        // assign replaces the queue, so answers left over from an earlier run, as when the log
        // input ended early, cannot leak into this one.
        answers.assign(files.begin(), files.end());
        dlg->OnLogInput();
    }
    std::string calls() const
    {
        // The stub adds one line per call and the file stays until a test removes it. No file
        // means that no plug-in was called.
        return fs::exists(program.file("stub_calls.txt")) ? readFile(program.file("stub_calls.txt")) : "";
    }
    // symlink_status looks at the name itself, so a link called nelktemp counts as left behind
    // even if its target is gone.
    bool tempLeft() const { return fs::exists(fs::symlink_status(program.file("nelktemp"))); }
    std::string shownText(std::size_t i = 0) const
    {
        // A missing box gives a text that matches no expectation, so the check fails with a
        // readable message instead of reading past the end.
        return i < host.boxes.shown.size() ? host.boxes.shown[i].text : "(no box)";
    }
    std::string codeLine(std::size_t i = 0) const
    {
        // Goes from the box's help ID to the diagnostic code and then to the line shown for it. A
        // box without a code gives an empty line, which differs from "(no box)".
        return i < host.boxes.shown.size() ? msgbox::codeLine(msgbox::diagnosticCode(host.boxes.shown[i].helpId))
                                           : "(no box)";
    }
    // A system dump of only its header.
    std::string dumpHeader(const std::string& name, uint32_t family, uint32_t subModel)
    {
        // Family and sub-model are what the tests vary: 4 and 5 is HN, 1 and 5 is PARVO H, and 4
        // and 3 has no model.
        dumpgen::Dump(family, subModel).write(files.file(name));
        return files.file(name);
    }
    std::string tgz(const std::string& name, const std::vector<Member>& members)
    {
        const std::string path = files.file(name);
        fixtures::tgz::writeTgz(path, members);
        return path;
    }

    // An archive of the members cut to the size `left` gives for its size.
    std::string cutTgz(const std::string& name, const std::vector<Member>& members,
                       std::uintmax_t (*left)(std::uintmax_t size))
    {
        // `left` is a plain function pointer, so only lambdas without captures fit. n - 1 cuts
        // into the gzip trailer, where the compressed data is still complete; n / 2 cuts into the
        // data itself.
        const std::string path = tgz(name, members);
        fs::resize_file(path, left(fs::file_size(path)));
        return path;
    }

    struct Choice {
        std::string filter, extension, folder;
    };

    model::ProgramSettingsScope programSettings_;
    TempFolder program{"nelk-prog-"};
    TempFolder files{"nelk-input-"};
    std::unique_ptr<CAppSettings> settings;
    FakeHost host;
    StringTableTexts texts;
    // Takes its folder from program, which therefore has to be declared, and so constructed,
    // before it.
    LibraryPluginCaller plugins{program.path()};
    // Opening a model does nothing here; the log input is checked through the plug-ins and the
    // editor dialog instead.
    struct NoLauncher : EditorLauncher {
        void OpenModel(int, const std::string&, const CUnitNameSettings&, int) override {}
    } launcher;
    // Two hosts, because the status text and the dialog both use timer 1 and the tests must tell
    // them apart.
    platform::ManualTimerHost statusTimers, dialogTimers;
    // Reached only through withFake(); io uses the linked converter.
    FakeConverter fake;
    platform::ThreadWorkerRunner worker;
    // The order is file choice, converter, worker, zlib check, editor run, editor preparation. The
    // constructor fills the first and the last; the zlib check and the editor run stay empty until
    // a test sets them.
    LogInputServices io{{}, linkedDumpConverter(), worker, {}, {}, {}};
    std::deque<std::optional<std::string>> answers;
    std::vector<Choice> choices;
    // Members are destroyed in reverse order, so the dialog, declared last, goes before the
    // surface, services and settings it was built with.
    std::unique_ptr<RecordingSurface> surface;
    std::unique_ptr<CNELKDlg> dlg;
};

// CE16 is the enterprise row and CE17 the HN row, so hiding both leaves no row that takes a dump.
// CE1 to CE3 are the TAVEL rows, which take simple traces.
const std::map<std::string, std::string> kTavelOnly{{"CE16", "off"}, {"CE17", "off"}};
const std::map<std::string, std::string> kDumpsOnly{{"CE1", "off"}, {"CE2", "off"}, {"CE3", "off"}};

} // namespace

// The file dialog's filter and default extension come from the rows left on in nelk.ini: any dump
// row offers *.tgz, the HN row adds *.dmp, and the TAVEL rows add *.dat. The first kind offered
// sets the extension.
TEST_F(LogInput, FilterAndDefaultExtensionFollowTheListedModels)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;
        const char* filter;
        const char* extension;
    } const cases[] = {
        {"every kind", {}, "Dump Files(*.tgz;*.dmp)|*.tgz;*.dmp|Simple Trace Files(*.dat)|*.dat||", ".tgz"},
        {"TAVEL rows only", kTavelOnly, "Simple Trace Files(*.dat)|*.dat||", ".dat"},
        {"dump rows only", kDumpsOnly, "Dump Files(*.tgz;*.dmp)|*.tgz;*.dmp||", ".tgz"},
        {"HN only",
         {{"CE1", "off"}, {"CE2", "off"}, {"CE3", "off"}, {"CE16", "off"}},
         "Dump Files(*.tgz;*.dmp)|*.tgz;*.dmp||",
         ".tgz"},
        {"enterprise only",
         {{"CE1", "off"}, {"CE2", "off"}, {"CE3", "off"}, {"CE17", "off"}},
         "Dump Files(*.tgz)|*.tgz||",
         ".tgz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(1, c.changes);
        choices.clear();
        // With no answers queued the first choice is already a Cancel, so exactly one call is
        // recorded and its arguments can be checked alone.
        logInput({});
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].filter, c.filter);
        EXPECT_EQ(choices[0].extension, c.extension);
        EXPECT_EQ(choices[0].folder, program.path());
    }
    // A ".dmp" needs a listed row that takes system dumps, whatever its model.
    EXPECT_EQ(logInputFilter(2), "Dump Files(*.dmp)|*.dmp||");
    EXPECT_EQ(logInputDefaultExtension(2), ".dmp");
    // Without any kind only the closing "|" remains. An entry ends with its own "|", which is why
    // a complete filter ends in two.
    EXPECT_EQ(logInputFilter(0), "|");
}

TEST(DumpTool, KindByTheTextAfterTheLastDot)
{
    FakeHost host;
    FakeConverter converter;
    platform::ThreadWorkerRunner worker;
    CDumpTool tool({host, converter, worker, {}});
    // Nothing here creates these paths: the kind comes from the text alone, without regard to
    // case. 1 is an archive, 2 a system dump and 3 a trace; 0 is an extension of no kind and -1 a
    // path without a dot.
    const std::pair<const char*, int> cases[] = {
        {"/d/a.TGZ", 1},
        {"/d/a.tgz", 1},
        {"/d/a.dmp", 2},
        {"/d/a.Dat", 3},
        {"/d/a.txt", 0},
        {"/d/noext", -1},
        {"dir.x/file", 0} /* "x/file" is no kind */,
    };
    for (auto [path, kind] : cases) EXPECT_EQ(tool.SetDumpFile(path), kind) << path;
}

TEST_F(LogInput, RefusalsShowTheirTextAndCodeLineAndReopenTheFileChoice)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;
        // A function rather than a path, so the input file is made only when its case runs.
        std::function<std::string()> file;
        const char* text;
        const char* code; // code line, or the start of it
    };
    // The text tells at which stage a file was refused: "Not Dump file." for contents that are no
    // dump, "unsupport" for a kind or model without a listed row, "cannot be specified" for an
    // unknown type, and "loading has failed" for an unpack that broke off or left a needed file
    // out. A code line follows only where a model was looked for.
    const Case cases[] = {
        {"no extension", {}, [&] { return files.write("noext", "x"); }, "Not Dump file.", ""},
        {"other extension", {}, [&] { return files.write("a.txt", "x"); }, "Not Dump file.", ""},
        {"archive with only TAVEL rows listed", kTavelOnly, [&] { return tgz("a.tgz", dumpMembers(kEnterprisePrp)); },
         "The dump file is unsupport.", ""},
        {"trace with no TAVEL row listed", kDumpsOnly, [&] { return files.write("t.dat", "x"); },
         "The dump file is unsupport.", ""},
        {"system dump with no row for dumps (HN hidden)",
         {{"CE17", "off"}},
         [&] { return dumpHeader("hn.dmp", 4, 5); },
         "The dump file is unsupport.",
         ""},
        {"PARVO H system dump",
         {},
         [&] { return dumpHeader("parvo.dmp", 1, 5); },
         "The dump file is unsupport.",
         " [5.0.41.5.256]"},
        {"newer-family type without a model",
         {},
         [&] { return dumpHeader("mn.dmp", 4, 3); },
         "The array unit type cannot be specified.",
         " [3.F.00.0.020]"},
        {"no system dump", {}, [&] { return files.write("text.dmp", "no dump\n"); }, "Not Dump file.", ""},
        {"Tar 0x8018: no tar archive",
         {},
         [&] { return files.write("text.tgz", "no archive\n"); },
         "Not Dump file.",
         ""},
        {"Tar 0x8018: an archive cut inside its gzip trailer",
         {},
         [&] { return cutTgz("cut.tgz", dumpMembers(kEnterprisePrp), [](std::uintmax_t n) { return n - 1; }); },
         "Not Dump file.",
         ""},
        {"Tar breaks off in an archive cut in the middle",
         {},
         [&] { return cutTgz("half.tgz", dumpMembers(dkcprp(300000, "90")), [](std::uintmax_t n) { return n / 2; }); },
         "Dump file loading has failed.",
         ""},
        {"Tar refuses a hostile archive",
         {},
         [&] {
             // Without its leading slash this is a name the tool asks for, so Tar fails on it. An
             // absolute path elsewhere is merely skipped and ends as "Not Dump file."
             return tgz("abs.tgz", {{"/dkc200/config/dkcprp.dat", kEnterprisePrp}});
         },
         "Dump file loading has failed.",
         ""},
        {"Tar cannot open the archive",
         {},
         [&] { return files.file("gone.tgz"); },
         "Dump file loading has failed.",
         ""},
        {"archive without dkcprp.dat",
         {},
         [&] {
             // Tar itself succeeds here with the one member it finds; the refusal comes from the
             // identification that follows.
             return tgz("none.tgz", {{"dkc200/config/lmcpt.dat", "cpt"}});
         },
         "Not Dump file.",
         ""},
        {"dkcprp.dat that is a folder",
         {},
         [&] {
             // The member below it makes dkcprp.dat a folder, which has to count as no file at
             // all.
             return tgz("folder.tgz", {{"dkc200/config/dkcprp.dat/x", kEnterprisePrp}});
         },
         "Not Dump file.",
         ""},
        {"enterprise archive without lmcpt.dat",
         {},
         [&] { return tgz("nolm.tgz", dumpMembers(kEnterprisePrp, "eqp", nullptr)); },
         "Dump file loading has failed.",
         " [4.7.41.4.C56]"},
        {"PARVO archive",
         {},
         [&] {
             // 4096 bytes reach past the 3216 that PARVO needs, and 0x40 at 3214 makes it a PARVO
             // H. The model is recognised but not served, with the same code line as the PARVO H
             // system dump above.
             return tgz("parvo.tgz", dumpMembers(dkcprp(4096, "83", {{3214, 0x40}})));
         },
         "The dump file is unsupport.",
         " [5.0.41.5.256]"},
        {"unknown family",
         {},
         [&] { return tgz("unknown.tgz", dumpMembers(dkcprp(4096, "12"))); },
         "The array unit type cannot be specified.",
         " [3.F.3F.3.F3F]"},
        {"enterprise archive with its row hidden",
         {{"CE16", "off"}},
         [&] { return tgz("galv.tgz", dumpMembers(kEnterprisePrp)); },
         "The dump file is unsupport.",
         " [4.7.41.4.C56]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(1, c.changes);
        host.boxes.shown.clear();
        choices.clear();
        logInput({c.file()});
        ASSERT_EQ(host.boxes.shown.size(), 1u);
        EXPECT_EQ(shownText(), c.text);
        EXPECT_EQ(host.boxes.shown[0].type, platform::box::ICON_STOP);
        EXPECT_EQ(codeLine(), c.code);
        // One choice for the refused file and one for the reopened dialog, which is cancelled.
        EXPECT_EQ(choices.size(), 2u) << "the file choice opens again";
        // A refusal must leave nothing behind: no unpacked files, and no call to a plug-in.
        EXPECT_FALSE(tempLeft());
        EXPECT_EQ(calls(), "");
    }
    // The same in Japanese.
    open(0);
    host.boxes.shown.clear();
    logInput({files.write("noext", "x")});
    EXPECT_EQ(shownText(), "ダンプファイルではありません。");
}

// Opening a FIFO for reading waits until somebody opens it for writing, which nobody does here.
// The log input therefore has to reject it by its file type before it opens it, or the dialog
// would hang.
TEST_F(LogInput, AFifoNamedAsADumpIsNoDumpAtOnce)
{
    for (const char* name : {"pipe.tgz", "pipe.dmp"}) {
        SCOPED_TRACE(name);
        open(1);
        host.boxes.shown.clear();
        const std::string fifo = testing_support::makeFifo(files.file(name));
        EXPECT_TRUE(testing_support::returnsAtOnce(fifo, [&] { logInput({fifo}); }));
        ASSERT_EQ(host.boxes.shown.size(), 1u);
        EXPECT_EQ(shownText(), "Not Dump file.");
        EXPECT_FALSE(tempLeft());
        EXPECT_EQ(calls(), "");
    }
}

// A missing library is no fault of the chosen file, so choosing another would not help. Unlike a
// refusal, this message has no code line and ends the log input.
TEST_F(LogInput, AMissingLibraryEndsTheLogInputWithWhereToInstallIt)
{
    struct Case {
        const char* what;
        const char* remove;
        bool zlib;
        std::function<std::string()> file;
        const char* text;
    };
    const Case cases[] = {
        {"tar32.so absent", "tar32.so", true, [&] { return tgz("a.tgz", dumpMembers(kEnterprisePrp)); },
         "Install tar32.so in the program folder."},
        {"zlib does not load", nullptr, false, [&] { return dumpHeader("hn.dmp", 4, 5); },
         "Install libz.so.1 in the system's library path."},
        {"UNLHA32.so absent", "UNLHA32.so", true, [&] { return files.write("t.dat", std::string(64, '\0')); },
         "Install UNLHA32.so in the program folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove) fs::remove(program.file(c.remove));
        // Replaces the check for zlib, since the system's own library cannot be taken away for a
        // test.
        io.zlibLoads = [&c] { return c.zlib; };
        open(1);
        host.boxes.shown.clear();
        choices.clear();
        // A second file is queued on purpose: if the dialog opened again it would be taken and
        // choices would hold more than one entry.
        logInput({c.file(), c.file()});
        ASSERT_EQ(host.boxes.shown.size(), 1u);
        EXPECT_EQ(shownText(), c.text);
        EXPECT_EQ(host.boxes.shown[0].type, platform::box::ICON_STOP);
        EXPECT_EQ(host.boxes.shown[0].helpId, 0u) << "no code line";
        EXPECT_EQ(choices.size(), 1u) << "the log input ends";
        // Puts the link back, so that the next case lacks just its own library.
        if (c.remove) fs::create_symlink(std::string(NELK_BIN_DIR) + c.remove, program.file(c.remove));
    }
    open(0);
    fs::remove(program.file("tar32.so"));
    host.boxes.shown.clear();
    logInput({tgz("a.tgz", dumpMembers(kEnterprisePrp))});
    EXPECT_EQ(shownText(), "プログラムフォルダ内にtar32.soをインストールしてください。");
}

TEST_F(LogInput, AServedDumpFillsNelktempAndOpensItsPlugInWithStar)
{
    struct Case {
        const char* what;
        bool fakeConverter;
        std::function<std::string()> file;
        const char* call;
    };
    // The expected line is what the stub saw when it was called: the plug-in code, 0x100 for
    // enterprise and 0x100100 for HN, and the files in nelktemp at that moment. svpinfo.dat may be
    // absent; the other three may not.
    const Case cases[] = {
        {"enterprise archive", false, [&] { return tgz("galv.tgz", dumpMembers(kEnterprisePrp)); },
         "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,svpinfo.dat\n"},
        {"HN archive without svpinfo.dat", false, [&] { return tgz("hn.tgz", dumpMembers(kHnPrp, "e", "c", nullptr)); },
         "code=0x100100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat\n"},
        {"archive with \\ member names", false,
         [&] {
             // Backslashes in member names have to become folders, or dkcprp.dat would not be
             // found under dkc200/config.
             return tgz("win.tgz", {{"dkc200\\config\\dkcprp.dat", kEnterprisePrp},
                                    {"dkc200\\config\\reseqp.dat", "e"},
                                    {"dkc200\\config\\lmcpt.dat", "c"}});
         },
         "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat\n"},
        {"HN system dump through the converter", false,
         [&] {
             // Goes through the linked converter, which needs the tables in the dump's shared
             // memory. _MadeFromSystemDump appears in this list but not in that of the fake
             // conversion, so it comes from the real one.
             writeHnDump(files.file("hn.dmp"));
             return files.file("hn.dmp");
         },
         "code=0x100100 path=* language=1 files=_MadeFromSystemDump,dkcprp.dat,lmcpt.dat,reseqp.dat\n"},
        {"HN system dump", true, [&] { return dumpHeader("hn.dmp", 4, 5); },
         "code=0x100100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,sysopt0.dat\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.convert = hnConversion;
        LogInputServices faked = withFake();
        // A null pointer makes open() fall back to io and so to the linked converter.
        open(1, {}, c.fakeConverter ? &faked : nullptr);
        // The stub appends to this file, so the call of the previous case has to go before the
        // exact comparison below.
        fs::remove(program.file("stub_calls.txt"));
        host.boxes.shown.clear();
        choices.clear();
        logInput({c.file()});
        EXPECT_EQ(calls(), c.call);
        EXPECT_TRUE(host.boxes.shown.empty()) << shownText();
        EXPECT_EQ(choices.size(), 1u) << "a plug-in result of 2 ends the log input";
        EXPECT_FALSE(tempLeft()) << "the plug-in deleted it";
        EXPECT_FALSE(dlg->Status().Text().empty()) << "the status text was started";
        if (c.fakeConverter) {
            EXPECT_EQ(fake.flags, 0x10002);
        }
    }
}

// A result of 4 keeps the log input going after a plug-in has run. The same archive chosen twice
// must be unpacked and served twice, and the Cancel after it makes the third choice.
TEST_F(LogInput, APlugInResultOfFourReopensTheFileChoice)
{
    open(1);
    // The stub takes its result from this file; the cases above run without it and end the log
    // input with 2.
    writeFile(program.file("stub_result"), "4");
    const std::string archive = tgz("galv.tgz", dumpMembers(kEnterprisePrp));
    logInput({archive, archive});
    EXPECT_EQ(choices.size(), 3u);
    EXPECT_EQ(calls(), "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,svpinfo.dat\n"
                       "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,svpinfo.dat\n");
    EXPECT_TRUE(host.boxes.shown.empty());
}

TEST_F(LogInput, HostileArchivesAndLinksLandNothingOutsideNelktemp)
{
    // Stands for any place outside the program folder. It must stay empty while the cases try to
    // reach it by path or link.
    const std::string outside = files.file("outside");
    fs::create_directories(outside);
    const std::vector<Member> good = dumpMembers(kEnterprisePrp);
    struct Case {
        const char* what;
        std::vector<Member> members;
        const char* text;
    };
    const char* const failed = "Dump file loading has failed.";
    // Members whose name or type could lead out of nelktemp make Tar fail as a whole. The absolute
    // path elsewhere is not among the names asked for, so it is skipped and the archive merely
    // lacks its dkcprp.dat.
    const Case cases[] = {
        {"parent path", {{"../dkc200/config/dkcprp.dat", kEnterprisePrp}}, failed},
        {"absolute path", {{"/dkc200/config/dkcprp.dat", kEnterprisePrp}}, failed},
        {"absolute path elsewhere, not asked for",
         {{outside + "/dkc200/config/dkcprp.dat", kEnterprisePrp}},
         "Not Dump file."},
        {"symbolic link", {{"dkc200/config/dkcprp.dat", outside + "/x", Member::Type::symlink}}, failed},
        {"hard link", {{"a", "x"}, {"dkc200/config/dkcprp.dat", "/etc/passwd", Member::Type::hardlink}}, failed},
        {"device", {{"dkc200/config/dkcprp.dat", "", Member::Type::device}}, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(1);
        host.boxes.shown.clear();
        logInput({tgz("bad.tgz", c.members)});
        EXPECT_EQ(shownText(), c.text);
        EXPECT_TRUE(fs::is_empty(outside));
        // These are the places a path that escaped could land: "../" from nelktemp is the program
        // folder, and files is where the archive lies.
        EXPECT_FALSE(fs::exists(files.file("dkc200")));
        EXPECT_FALSE(fs::exists(program.file("dkc200")));
        EXPECT_FALSE(tempLeft());
        EXPECT_EQ(calls(), "");
    }

    // A link named nelktemp is removed as a link; the folder is made new.
    writeFile(outside + "/keep.dat", "keep");
    // If the link were followed, clearing the old folder would delete keep.dat and the new files
    // would land in outside. The checks below rule out both: keep.dat has its text and is the only
    // entry.
    fs::create_directory_symlink(outside, program.file("nelktemp"));
    open(1);
    logInput({tgz("galv.tgz", good)});
    EXPECT_EQ(readFile(outside + "/keep.dat"), "keep");
    EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "keep.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_EQ(calls(), "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,svpinfo.dat\n");
    EXPECT_FALSE(tempLeft());

    // Links inside an old nelktemp are removed, never followed.
    fs::create_directories(program.file("nelktemp/dkc200"));
    // The link sits one level down, where a recursive delete meets it. Following it would empty
    // outside.
    fs::create_directory_symlink(outside, program.file("nelktemp/dkc200/config"));
    host.boxes.shown.clear();
    // This archive fails for want of lmcpt.dat, so no plug-in runs and the tool has to delete
    // nelktemp itself.
    logInput({tgz("nolm.tgz", dumpMembers(kEnterprisePrp, "eqp", nullptr))});
    EXPECT_EQ(shownText(), "Dump file loading has failed.");
    EXPECT_EQ(readFile(outside + "/keep.dat"), "keep");
    EXPECT_FALSE(tempLeft());
}

TEST_F(LogInput, NelktempThatCannotBeMadeOrAQuotedPathFailsTheUnpack)
{
    open(1);
    const std::string archive = tgz("galv.tgz", dumpMembers(kEnterprisePrp));
    // Something else named nelktemp that is no folder stays, and nothing unpacks.
    writeFile(program.file("nelktemp"), "a file of the user's");
    logInput({archive});
    EXPECT_EQ(shownText(), "Dump file loading has failed.");
    EXPECT_EQ(readFile(program.file("nelktemp")), "a file of the user's");
    // The file has to go, or the second half would fail because of it and not because of the
    // quote.
    fs::remove(program.file("nelktemp"));

    // A quote in the chosen path would make other words of Tar's command
    // line: here the archive "x" in place of the file chosen.
    fs::copy_file(archive, files.file("x"));
    // The name still ends in .tgz, so it passes as an archive. Its contents would give "Not Dump
    // file." if Tar read them, so the loading text expected below shows that the path was refused
    // before that.
    const std::string quoted = files.write("x\" \"y.tgz", "no archive");
    host.boxes.shown.clear();
    logInput({quoted});
    EXPECT_EQ(shownText(), "Dump file loading has failed.");
    EXPECT_FALSE(tempLeft());
    EXPECT_EQ(calls(), "");
}

TEST(DumpTool, IdentifyModelFromDkcprp)
{
    using P = std::vector<std::pair<std::size_t, int>>;
    struct Case {
        const char* what;
        std::string prp; // empty: no file
        bool optionBit;
        bool extracted; // reseqp.dat and lmcpt.dat
        // 0 is a model that can be served, 1 a known model that cannot, 2 a type that cannot be
        // told, 3 no dkcprp.dat, and -1 a served model whose other files are missing.
        int result;
        const char* code;
    };
    // The series lies two bytes past the selector and the variant one byte past it. For selector
    // 2220, series 0x10 goes to 2222 and variant 0x10 to 2221, which gives SORNAS0.
    const auto sorna = [](std::size_t size, std::size_t selector, int series, int variant) {
        return dkcprp(size, "88", P{{selector + 2, series}, {selector + 1, variant}});
    };
    // The size decides where SORNA's selector is read: 2220 up to 8960 bytes, 2476 up to 10240,
    // and 6444 above that. The pairs on either side of a boundary write the bytes at one place
    // only, so reading the wrong one yields plain SORNA with 2. At 2222 bytes the series at 2222
    // lies just past the end, with the same result.
    const Case cases[] = {
        {"SORNA S0, 8960 bytes: selector at 2220", sorna(8960, 2220, 0x10, 0x10), false, true, 1, "SORNAS0"},
        {"8960 bytes does not read 2476", sorna(8960, 2476, 0x10, 0x10), false, true, 2, "SORNA"},
        {"8961 bytes: selector at 2476", sorna(8961, 2476, 0x10, 0x40), false, true, 1, "SORNAS2"},
        {"10240 bytes: still 2476", sorna(10240, 2476, 0x10, 0x80), false, true, 1, "SORNASX"},
        {"10241 bytes: selector at 6444", sorna(10241, 6444, 0x20, 0), false, true, 1, "SORNAM3"},
        {"10241 bytes does not read 2476", sorna(10241, 2476, 0x20, 0), false, true, 2, "SORNA"},
        {"SORNA H", sorna(9000, 2476, 0x40, 0), false, true, 1, "SORNAH"},
        {"S1 without the option bit", sorna(9000, 2476, 0x10, 0x20), false, true, 1, "SORNAS1"},
        {"S1 with the option bit is S0", sorna(9000, 2476, 0x10, 0x20), true, true, 1, "SORNAS0"},
        {"S family, unknown variant", sorna(9000, 2476, 0x10, 0x01), false, true, 2, "SORNA"},
        {"SORNA selector past a short file", dkcprp(2222, "88"), false, true, 2, "SORNA"},
        {"enterprise", kEnterprisePrp, false, true, 0, "GALV"},
        {"enterprise without lmcpt.dat", kEnterprisePrp, false, false, -1, "GALV"},
        {"KELDA HN", dkcprp(10241, "93", P{{6446, 0x40}}), false, true, 0, "KELDAHN"},
        {"KELDA HN without its files", kHnPrp, false, false, -1, "KELDAHN"},
        {"short KELDA file", dkcprp(10240, "93", P{{6446, 0x40}}), false, true, 2, "KELDA"},
        {"KELDA other variant", dkcprp(10241, "93", P{{6446, 0x20}}), false, true, 2, "KELDA"},
        {"PARVO S", dkcprp(3216, "83", P{{3214, 0x10}}), false, true, 1, "PARVOS"},
        {"PARVO M", dkcprp(3216, "83", P{{3214, 0x20}}), false, true, 1, "PARVOM"},
        {"PARVO H", dkcprp(3216, "83", P{{3214, 0x40}}), false, true, 1, "PARVOH"},
        {"PARVO shorter than 3216 bytes", dkcprp(3215, "83", P{{3214, 0x40}}), false, true, 2, "PARVO"},
        {"TUMB", dkcprp(100, "70"), false, true, 1, "TUMB"},
        {"KORIN", dkcprp(100, "73"), false, true, 1, "KORIN"},
        {"WEXO", dkcprp(100, "80"), false, true, 1, "WEXO"},
        {"unknown family", dkcprp(100, "12"), false, true, 2, "????????"},
        {"shorter than 66 bytes", std::string(65, '9'), false, true, 2, "????????"},
        {"no dkcprp.dat", "", false, true, 3, "????????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string config = temp.path() + "dkc200/config/";
        fs::create_directories(config);
        // An empty string stands for a missing file, so no case here covers an existing file of
        // zero bytes.
        if (!c.prp.empty()) writeFile(config + "dkcprp.dat", c.prp);
        if (c.optionBit) {
            // 240 bytes is the least that holds the whole dword at 236. In little-endian order its
            // bit 9 is bit 1 of the second byte, hence 0x02 at 237.
            std::string option(240, '\0');
            option[237] = 0x02; // bit 9 of the dword at 236
            writeFile(config + "sysopt0.dat", option);
        }
        // Only GALV and KELDAHN depend on these two files; without them the result turns from 0 to
        // -1 while the model code stays.
        if (c.extracted) {
            writeFile(config + "reseqp.dat", "e");
            writeFile(config + "lmcpt.dat", "c");
        }
        FakeHost host;
        FakeConverter converter;
        platform::ThreadWorkerRunner worker;
        CDumpTool tool({host, converter, worker, {}});
        // Points the tool at the prepared folder directly, so that the identification runs without
        // an unpack before it.
        tool.TempFolder = temp.unslashed();
        EXPECT_EQ(tool.IdentifyModel(), c.result);
        // The code is set even when the result is no success: a known family with an unknown
        // variant keeps the family's name, and an unknown family gives question marks.
        EXPECT_EQ(tool.ModelCodeText(), c.code);
    }
}

namespace {

// Tar as the tool calls it, recorded; a result of 0 unpacks an enterprise dump.
struct TarCall {
    void* window = nullptr;
    std::string line;
    // The starting values are ones the tool must not pass. The expected null output and size 0 can
    // therefore only come from a real call.
    const char* output = "(not called)";
    unsigned size = 99;
};
// Shared by the test and recordingTar, which has Tar's own signature and no parameter for extra
// state.
TarCall tarCall;
int tarResult = 0;
std::string tarUnpacksInto;

int recordingTar(void* window, const char* line, char* output, unsigned size)
{
    // The command line is copied into a string, so it can be compared after the tool's own buffer
    // is gone.
    tarCall = {window, line, output, size};
    // Only a success leaves files, as an unpack would: the three that GALV needs for a result of
    // 0.
    if (tarResult == 0) {
        fs::create_directories(tarUnpacksInto + "dkc200/config");
        for (const char* name : {"reseqp.dat", "lmcpt.dat"}) writeFile(tarUnpacksInto + "dkc200/config/" + name, "x");
        writeFile(tarUnpacksInto + "dkc200/config/dkcprp.dat", kEnterprisePrp);
    }
    return tarResult;
}

} // namespace

TEST(DumpTool, TarGetsItsCommandLineAndItsResultGivesTheDumpResult)
{
    TempFolder program;
    FakeHost host;
    host.folder = program.path();
    // Only the address matters; it shows that the main window is handed on to Tar.
    int mainWindow = 0;
    host.window = &mainWindow;
    FakeConverter converter;
    platform::ThreadWorkerRunner worker;
    tarUnpacksInto = program.path() + "nelktemp/";
    // A space and an upper-case extension: the path has to reach Tar in quotes with its case
    // unchanged, while the kind is still recognised. Tar is replaced, so the file need not exist.
    const std::string dump = program.path() + "dumps/a b.TGZ";
    const std::string line = "--display-dialog=0 --message-loop=0 -xvf \"" + dump + "\" -o \"" + program.path() +
                             "nelktemp\" dkc200\\config\\dkcprp.dat dkc200\\config\\reseqp.dat"
                             " dkc200\\config\\lmcpt.dat dkc200\\others\\svpinfo.dat";
    // Tar's results and what the tool makes of them: 0 goes on to the identification, 0x8018 means
    // no archive and gives 3, and any other value is a failed load, -1.
    const std::pair<int, int> cases[] = {{0, 0}, {0x8018, 3}, {0x8004, -1}, {1, -1}};
    for (auto [tar, result] : cases) {
        SCOPED_TRACE(tar);
        tarResult = tar;
        tarCall = {};
        CDumpTool tool({host, converter, worker, {}});
        ASSERT_EQ(tool.SetDumpFile(dump), CDumpTool::KindArchive);
        // The program folder of this test has no tar32.so; the recording function takes its place.
        tool.m_Tar = recordingTar;
        EXPECT_EQ(tool.UnpackAndIdentify(), result);
        EXPECT_EQ(tarCall.line, line);
        EXPECT_EQ(tarCall.window, &mainWindow);
        EXPECT_EQ(tarCall.output, nullptr);
        EXPECT_EQ(tarCall.size, 0u);
        // A failed unpack deletes the folder at once. After a success it stays, because the
        // plug-in reads it.
        EXPECT_EQ(fs::exists(program.file("nelktemp")), result == 0) << "kept for the plug-in only";
        // The identification runs only after a successful unpack, so the model code is still empty
        // otherwise.
        EXPECT_EQ(tool.ModelCodeText(), result == 0 ? "GALV" : "");
        // Removes the folder a success leaves, so that the next round starts without one.
        tool.DeleteTempFolder();
    }
}

TEST(DumpTool, LargeConfigurationFilesAreIdentifiedByTheirFirstBytes)
{
    // Only the sizes and the first few kilobytes count, however large the files.
    const std::uintmax_t large = std::uintmax_t{65} << 20;
    TempFolder temp;
    const std::string config = temp.path() + "dkc200/config/";
    fs::create_directories(config);
    // At this size the selector is at 6444: 0x10 at 6446 is the S series and 0x20 at 6445 is S1.
    // The result below is S0, which also proves that the option bit was read from the other large
    // file.
    writeFile(config + "dkcprp.dat", dkcprp(10241, "88", {{6446, 0x10}, {6445, 0x20}}));
    // Growing the file appends zeros, so the identifying bytes stay where they are while the size
    // goes far past 10240.
    fs::resize_file(config + "dkcprp.dat", large);
    std::string option(240, '\0');
    option[237] = 0x02;
    writeFile(config + "sysopt0.dat", option);
    fs::resize_file(config + "sysopt0.dat", large);
    FakeHost host;
    FakeConverter converter;
    platform::ThreadWorkerRunner worker;
    CDumpTool tool({host, converter, worker, {}});
    tool.TempFolder = temp.unslashed();
    EXPECT_TRUE(tool.ReadSysOptFlag());
    EXPECT_EQ(tool.IdentifyModel(), 1);
    EXPECT_EQ(tool.ModelCodeText(), "SORNAS0");
}

TEST(DumpTool, OptionBitOfSysopt0)
{
    struct Case {
        const char* what;
        const char* bytes; // null: no file
        std::size_t size;
        bool set;
    } const cases[] = {
        {"missing", nullptr, 0, false},
        {"bit 9 set", "\x02", 240, true},
        {"other bits only", "\xFD", 240, false},
        {"too short for the dword", "\x02", 239, false},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        fs::create_directories(temp.path() + "dkc200/config");
        if (c.bytes) {
            // The filling sets the neighbouring bits, so only byte 237 decides. 0xFD there has
            // every bit but bit 1 set and must give false; at 239 bytes the dword is one byte
            // short and the set bit must be ignored.
            std::string b(c.size, '\xFF');
            b[236] = '\xFF';
            b[237] = c.bytes[0];
            writeFile(temp.path() + "dkc200/config/sysopt0.dat", b);
        }
        FakeHost host;
        FakeConverter converter;
        platform::ThreadWorkerRunner worker;
        CDumpTool tool({host, converter, worker, {}});
        tool.TempFolder = temp.unslashed();
        EXPECT_EQ(tool.ReadSysOptFlag(), c.set) << c.what;
    }
}

TEST(DumpTool, ConverterTypesGiveTheirCodesAndResults)
{
    // An unknown type gives 2 and is kept in the low byte of the first word: 99 is 0x63 in
    // 0x3F000063. A failed check gives 3 and leaves the word at 0, whatever the type says.
    struct Case {
        int check, type, result;
        const char* code;
        unsigned firstWord;
    } const cases[] = {
        {0, 1, 1, "PARVOH", 0x50415256},
        {0, 2, 1, "PARVOM", 0x50415256},
        {0, 3, 1, "PARVOS", 0x50415256},
        {0, 11, 1, "SORNAH", 0x534F524E},
        {0, 12, 1, "SORNAM3", 0x534F524E},
        {0, 13, 1, "SORNAS2", 0x534F524E},
        {0, 14, 1, "SORNAS0", 0x534F524E},
        {0, 15, 1, "SORNASX", 0x534F524E},
        {0, 21, 1, "GALV", 0x47414C56},
        {0, 31, 0, "KELDAHN", 0x4B454C44},
        {0, 32, 2, "", 0x3F000020},
        {0, 99, 2, "", 0x3F000063},
        {-1, 31, 3, "", 0},
    };
    for (const Case& c : cases) {
        FakeHost host;
        FakeConverter converter;
        converter.checkResult = c.check;
        converter.type = c.type;
        platform::ThreadWorkerRunner worker;
        CDumpTool tool({host, converter, worker, {}});
        EXPECT_EQ(tool.IdentifyByConverter(), c.result) << c.type;
        EXPECT_EQ(tool.ModelCode[0], c.firstWord) << c.type;
        // An empty code means that the text is not checked; the first word above covers those
        // rows.
        if (*c.code) {
            EXPECT_EQ(tool.ModelCodeText(), c.code);
        }
        // Having a plug-in code is not the same as being served: type 21 has 0x100 although its
        // result is 1. The check has to be part of the condition, as the last row fails it with
        // type 31.
        EXPECT_EQ(tool.GetPluginModelCode(), c.type == 31 && c.check == 0 ? 0x100100 : c.type == 21 ? 0x100 : 0);
    }
}

// The fake passes the check as an HN dump, but its convert is not set, so the failure comes after
// the model is known. The box then carries a code line, nelktemp is deleted and the file choice
// opens again.
TEST_F(LogInput, SystemDumpWhoseConversionFailsLeavesNoNelktemp)
{
    LogInputServices faked = withFake();
    open(1, {}, &faked);
    logInput({dumpHeader("hn.dmp", 4, 5)});
    EXPECT_EQ(shownText(), "Dump file loading has failed.");
    EXPECT_EQ(codeLine(), " [4.B.45.4.C44]");
    EXPECT_FALSE(tempLeft());
    EXPECT_EQ(choices.size(), 2u);
}

TEST_F(LogInput, SimpleTraceOpensTheEditorOrShowsWhyAndReopens)
{
    using namespace fixtures::trace;
    open(1);
    // A consistent set: the editor opens with the trace's model while the
    // buttons are lent and the status text blinks.
    const std::string good = files.path() + "good/";
    fs::create_directories(good);
    const std::vector<std::string> pieces = writeTrace(good, xsNewerTrace());
    // The starting values are the opposite of what is expected, so an editor that never ran fails
    // the checks.
    struct Seen {
        int model = -1;
        bool buttonsEnabled = true;
        bool standardBoxes = false;
        bool blinking = false;
    } seen;
    // Runs in place of the editor's window and notes the state of the main dialog at that moment,
    // which is gone once the log input returns.
    io.runEditor = [&](CConstitutionDlg& editor) {
        seen.model = editor.model();
        // Joined with "or", so the result is false only when all three buttons are disabled.
        seen.buttonsEnabled = surface->isEnabled(CNELKDlg::IDC_DISPLAY) || surface->isEnabled(CNELKDlg::IDC_CLOSE) ||
                              surface->isEnabled(CNELKDlg::IDC_LOG_INPUT);
        seen.standardBoxes = !IsCustomMessageBox();
        seen.blinking = statusTimers.running(1);
        return platform::button::OK;
    };
    // The manual timers need this route to the dialog, or advancing them would not change the
    // status text.
    statusTimers.setHandler([&](int id) { dlg->OnStatusTimer(id); });
    logInput({pieces.back()});
    EXPECT_EQ(seen.model, 0);
    EXPECT_FALSE(seen.buttonsEnabled);
    EXPECT_TRUE(seen.standardBoxes);
    EXPECT_TRUE(seen.blinking);
    EXPECT_EQ(choices.size(), 1u) << "the log input ends";
    EXPECT_TRUE(host.boxes.shown.empty()) << shownText();
    for (int id : {CNELKDlg::IDC_DISPLAY, CNELKDlg::IDC_CLOSE, CNELKDlg::IDC_LOG_INPUT})
        EXPECT_TRUE(surface->isEnabled(id)) << id;
    EXPECT_EQ(surface->focus(), CNELKDlg::IDC_LOG_INPUT);
    EXPECT_TRUE(IsCustomMessageBox());
    // The end of the log input does not stop the blinking itself but starts this timer with no
    // delay. Its handler does the stopping, as the steps below show.
    ASSERT_TRUE(dialogTimers.running(1));
    EXPECT_EQ(dialogTimers.interval(1), 0);
    // Timer 1 of the dialog stops the blinking.
    statusTimers.advance(0);
    EXPECT_EQ(surface->text(CNELKDlg::IDC_STATUS), "Being analyzing...");
    dlg->OnTimer(1);
    statusTimers.advance(0);
    EXPECT_EQ(surface->text(CNELKDlg::IDC_STATUS), "");

    // An editor that cannot run: the system error, and the log input ends.
    io.runEditor = [](CConstitutionDlg&) { return -1; };
    choices.clear();
    logInput({pieces.back()});
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    // The help ID is the message number, plus 1024 in English; in Japanese it is the number alone.
    EXPECT_EQ(host.boxes.shown[0].helpId, 6699u + 1024) << shownText();
    EXPECT_EQ(choices.size(), 1u);
    host.boxes.shown.clear();

    // The rack dialog cancelled: no editor, no message, the path kept, and the log input ends.
    const auto prepare = io.prepareEditor;
    io.prepareEditor = [](CConstitutionDlg& editor) {
        // runEditor still returns -1 from the case above, so an editor that ran would show 6699.
        // The empty list of boxes thus proves that none did.
        editor.m_RunMaxRack = [](CMaxRackDlg&) { return platform::button::CANCEL; };
    };
    seen = {};
    choices.clear();
    logInput({pieces.back(), pieces.back()});
    EXPECT_TRUE(host.boxes.shown.empty()) << shownText();
    EXPECT_EQ(seen.model, -1);
    EXPECT_EQ(choices.size(), 1u);
    EXPECT_TRUE(surface->isEnabled(CNELKDlg::IDC_LOG_INPUT));
    // The cases below need a rack dialog that says OK again.
    io.prepareEditor = prepare;

    // An inconsistent set: 6621 and the file choice again.
    Trace other = xsNewerTrace();
    // The chosen file is the same as before. A stray piece with another dump number in its folder
    // is enough to spoil the set, so the whole folder is examined.
    other.header.dumpNumber = 2;
    writeFile(good + "stray.dat", pieceHeader(other.header));
    seen = {};
    choices.clear();
    logInput({pieces.back()});
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_EQ(shownText(), "Log file contains inaccurate information.");
    EXPECT_EQ(host.boxes.shown[0].helpId, 6621u + 1024);
    EXPECT_EQ(host.boxes.shown[0].type, platform::box::ICON_STOP);
    EXPECT_EQ(choices.size(), 2u);
    EXPECT_EQ(seen.model, -1);

    // A set the editor cannot read: its message, the path cleared, the choice once more.
    const std::string bad = files.path() + "bad/";
    fs::create_directories(bad);
    writeFile(bad + "T0.dat", pieceHeader(PieceHeader{}));
    host.boxes.shown.clear();
    choices.clear();
    logInput({bad + "T0.dat"});
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_EQ(host.boxes.shown[0].helpId, 6621u + 1024) << "the editor's own message: " << shownText();
    EXPECT_EQ(choices.size(), 2u);
    EXPECT_EQ(seen.model, -1);
    EXPECT_TRUE(surface->isEnabled(CNELKDlg::IDC_LOG_INPUT));

    // 6621 in Japanese keeps its number in the +1024 scheme.
    open(0);
    host.boxes.shown.clear();
    // stray.dat is still in the folder, so the set that was refused in English is refused again
    // here.
    logInput({pieces.back()});
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_EQ(shownText(), "ログファイルの内容に不備があります。");
    EXPECT_EQ(host.boxes.shown[0].helpId, 6621u);
}
