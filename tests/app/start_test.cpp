/*
 * Runs the application's start from arguments to exit status, and checks the language switch and
 * the model table that it relies on. FakeShell stands in for the windows: it answers the language
 * dialog from preset fields and records message boxes and main dialog runs. The Start fixture
 * writes an ini file, builds a CNELKApp over temporary folders, calls InitInstance and then
 * ExitInstance, and leaves the results in its fields. The chosen language and the message box
 * switch live outside the application object, so they carry over from one start to the next.
 */
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/language_switch.h"
#include "app/model_table.h"

// The result is 1 for English, 0 for Japanese and -1 when no argument is a switch. The whole word
// has to match, so "-EN" and "-Japan" count as unknown, and an unknown word does not reset an
// earlier match: "-J", "-x", "-EN" stays 0.
TEST(LanguageSwitch, AnyCaseLastOneWinsOthersIgnored)
{
    struct Case {
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {{"-e"}, 1},
        {{"-Jpn"}, 0},
        {{"-ENGLISH"}, 1},
        {{"-japanese"}, 0},
        {{"-eNg"}, 1},
        {{"-J", "-E"}, 1},
        {{"-E", "-J"}, 0},
        {{"-E", "config.csv"}, 1},
        {{"-Japan"}, -1},
        {{"-EN"}, -1},
        {{"/E"}, -1},
        {{"E"}, -1},
        {{""}, -1},
        {{}, -1},
        {{"-J", "-x", "-EN"}, 0},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The brackets keep an empty argument, shown as "[]", apart from an empty list, which
        // shows nothing.
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(LanguageFromArguments(c.args), c.expected) << shown;
    }
}

// The main dialog's table is the catalogue in list order, with the closing row.
TEST(ModelTable, CatalogueInListOrder)
{
    const auto catalogue = model::modelCatalogue();
    // This has to stop the test on a mismatch, because the loop indexes the catalogue up to
    // MODEL_ROW_COUNT and would read past a shorter one.
    ASSERT_EQ(catalogue.size(), MODEL_ROW_COUNT);
    for (std::size_t i = 0; i < MODEL_ROW_COUNT; ++i) {
        const ModelRow& row = MODEL_TABLE[i];
        const model::ModelEntry& entry = catalogue[i];
        EXPECT_EQ(row.Code, entry.code) << "row " << i;
        EXPECT_EQ(row.SuffixId, entry.listSuffix) << "row " << i;
        EXPECT_EQ(row.LibName, entry.library) << "row " << i;
        EXPECT_EQ(row.LogKinds, entry.logKinds) << "row " << i;
        // The table's own CtlRow is 0 in each row; the controller row comes from ModelCodeToCtlRow
        // instead.
        EXPECT_EQ(row.CtlRow, 0) << "row " << i;
        EXPECT_EQ(ModelCodeToCtlRow(row.Code), entry.controllerRow) << "row " << i;
    }
    // The table holds one row more than MODEL_ROW_COUNT, and its code -1 marks the end.
    EXPECT_EQ(MODEL_TABLE[MODEL_ROW_COUNT].Code, -1);
    EXPECT_EQ(ModelCodeToCtlRow(24), 21);
    EXPECT_EQ(ModelCodeToCtlRow(0x100105), 21);
    EXPECT_EQ(ModelCodeToCtlRow(-1), 21);
}

#include <fstream>

#include "app/nelk_app.h"
#include "app_fixture.h"
#include "model/messages.h"
#include "model/settings.h"

namespace {

// The start's windows as a script: the language dialog's answer, and a
// record of every box and of the main dialog.
struct FakeShell : CNELKApp::Shell {
    int languageResult = 1;
    int languageChoice = 1;
    int languageDialogs = 0;
    std::vector<std::string> boxes; // "own|std caption type code text"
    int mainDialogs = 0;
    // Stays -1 when the main dialog never ran.
    int mainLanguage = -1;

    // The choice is stored whatever the result, so a cancelled or failed dialog also leaves a
    // value behind.
    int RunLanguageDialog(int& language) override
    {
        ++languageDialogs;
        language = languageChoice;
        return languageResult;
    }
    void RunMainDialog(CNELKApp&, CAppSettings* settings) override
    {
        ++mainDialogs;
        // Copied during the call, so that it can be checked after the application object is gone.
        mainLanguage = settings->m_Language;
    }
    void* MainWindow() const override { return nullptr; }
    int showStandard(const std::string& text, const std::string& caption, unsigned type, unsigned help) override
    {
        boxes.push_back("std " + caption + " " + std::to_string(type) + " " + std::to_string(help) + " " + text);
        return 1;
    }
    int showOwn(const std::string& text, const std::string& caption, unsigned type, unsigned code) override
    {
        boxes.push_back("own " + caption + " " + std::to_string(type) + " " + std::to_string(code) + " " + text);
        return 1;
    }
};

class Start : public ::testing::Test {
protected:
    void SetUp() override { writeIni(program.path() + "nelk.ini"); }
    // InitInstance is expected to return false even after a good run, so success shows only in the
    // shell's records and in exitStatus.
    void start(const std::vector<std::string>& args)
    {
        CNELKApp app(shell, program.path(), "nelk", locks.path());
        EXPECT_FALSE(app.InitInstance(args));
        language = GetLanguage();
        exitStatus = app.ExitInstance();
    }

    model::ProgramSettingsScope programSettings_;
    TempFolder program, locks;
    FakeShell shell;
    int language = -1;
    int exitStatus = -1;
};

} // namespace

TEST_F(Start, SwitchChoosesTheLanguageWithoutTheDialog)
{
    // The shell's preset choice is 1, so a language of 0 can only have come from the switch.
    start({"-jpn"});
    EXPECT_EQ(shell.languageDialogs, 0);
    EXPECT_EQ(shell.mainDialogs, 1);
    EXPECT_EQ(shell.mainLanguage, 0);
    EXPECT_EQ(language, 0);
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(Start, LanguageDialogResults)
{
    struct Case {
        int result, choice;
        int mainDialogs, mainLanguage;
        std::vector<std::string> boxes;
        int exitStatus;
    } cases[] = {
        {1, 0, 1, 0, {}, 0},
        {1, 1, 1, 1, {}, 0},
        {2, 1, 0, -1, {}, 0}, // Cancel ends silently, and not as a failure
        {-1, 1, 1, 1, {"own nelk 16 0 System error has occurred. Exit the tool and execute it once again."}, 0},
    };
    for (const auto& c : cases) {
        // A fresh shell sets the counters back to zero. Neither argument below is a known switch,
        // so the dialog is asked in each case; result -1 shows the error box and still goes on to
        // the main dialog.
        shell = FakeShell{};
        shell.languageResult = c.result;
        shell.languageChoice = c.choice;
        start({"-Japan", "/E"});
        EXPECT_EQ(shell.languageDialogs, 1);
        EXPECT_EQ(shell.mainDialogs, c.mainDialogs) << c.result;
        EXPECT_EQ(shell.mainLanguage, c.mainLanguage) << c.result;
        EXPECT_EQ(shell.boxes, c.boxes) << c.result;
        EXPECT_EQ(exitStatus, c.exitStatus) << c.result;
    }
}

// The starts are given "-J", yet the expected texts are the English ones.
TEST_F(Start, IniProblemsEndWithTheirMessageInEnglish)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> arrange;
        std::string box;
    } cases[] = {
        {"none", [](const std::string& f) { std::filesystem::remove(f + "nelk.ini"); },
         "own nelk 16 0 ini file has not stored in program folder, or ini file loading has failed."},
        {"two", [](const std::string& f) { writeIni(f + "second.INI"); },
         "own nelk 16 0 More than one ini files are stored in program folder."},
        {"bad value",
         [](const std::string& f) {
             writeIni(f + "nelk.ini", {{"SHOWE", "On"}});
         },
         "own nelk 16 0 One or more setting values in ini file are incorrect."},
        // An entry that cannot be looked at (a link to itself): the folder
        // cannot be listed.
        {"listing fails", [](const std::string& f) { std::filesystem::create_symlink("loop.ini", f + "loop.ini"); },
         "own nelk 16 0 System error has occurred. Exit the tool and execute it once again."},
    };
    for (const auto& c : cases) {
        // Called again by hand to put back a good nelk.ini, which one case removes and another
        // overwrites with a bad value.
        SetUp();
        shell = FakeShell{};
        c.arrange(program.path());
        start({"-J"});
        EXPECT_EQ(shell.boxes, std::vector<std::string>{c.box}) << c.name;
        EXPECT_EQ(shell.mainDialogs, 0) << c.name;
        EXPECT_EQ(shell.languageDialogs, 0) << c.name;
        EXPECT_EQ(exitStatus, 1) << c.name << ": a failed start";
        // A leftover second.INI would make the next case report two ini files. Removing a file
        // that is not there is no error.
        std::filesystem::remove(program.path() + "second.INI");
        std::filesystem::remove(program.path() + "loop.ini");
    }
}

TEST_F(Start, SecondCopyShowsAlreadyRunning)
{
    // The first copy holds the lock while its main dialog runs; a second
    // copy (another process in real life) is told and ends.
    struct Nested : FakeShell {
        std::function<void()> during;
        void RunMainDialog(CNELKApp& a, CAppSettings* s) override
        {
            FakeShell::RunMainDialog(a, s);
            during();
        }
    } holder;
    holder.during = [&] {
        // The child plays the second copy on the same two folders, while the parent waits inside
        // its main dialog and so still holds the lock.
        pid_t pid = fork();
        if (pid == 0) {
            // The running copy is found before the ini file is looked at.
            std::filesystem::remove(program.path() + "nelk.ini");
            FakeShell second;
            CNELKApp app(second, program.path(), "nelk", locks.path());
            app.InitInstance({"-J"});
            // A failed expectation in the child would not reach the parent's test result, so the
            // outcome is folded into one flag and returned as the exit code.
            const bool ok = second.boxes == std::vector<std::string>{"own nelk 16 0 Nelk is already running."} &&
                            second.mainDialogs == 0 && app.ExitInstance() == 1;
            // Leaves without running destructors, exit handlers or the remaining tests, which
            // would otherwise act a second time on what the parent still uses.
            _exit(ok ? 0 : 1);
        }
        // If waitpid fails, -1 reads as exit status 255 and the check below fails.
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    };
    CNELKApp app(holder, program.path(), "nelk", locks.path());
    app.InitInstance({"-E"});
    EXPECT_EQ(holder.mainDialogs, 1);
    EXPECT_EQ(app.ExitInstance(), 0);
    // Released at exit: the next start runs.
    writeIni(program.path() + "nelk.ini");
    // The first application object still exists here, so the lock must have been given back by
    // ExitInstance and not by the destructor. The ini file was rewritten because the child deleted
    // it from the shared folder.
    start({"-E"});
    EXPECT_EQ(shell.mainDialogs, 1);
}

TEST(AppObject, MessagesGoThroughTheBoxSwitchWithTheAppName)
{
    FakeShell shell;
    TempFolder program, locks;
    CNELKApp app(shell, program.path(), "nelk", locks.path());
    EXPECT_EQ(app.programFolder(), program.path());
    // The custom box gets the whole code, 0x23014001 or 587284481. The standard box further down
    // gets only its low 16 bits, 0x4001 or 16385.
    EXPECT_EQ(app.DoMessageBox("t", 0x21, 0x23014001), 1);
    UseStandardMessageBox();
    app.DoMessageBox("u", 0x04, 0x23014001);
    // The switch is shared by the whole process, so it has to be set back for the tests that
    // follow.
    UseCustomMessageBox();
    // Before any context, the program-wide helpers use the running application.
    ShowSystemError();
    EXPECT_EQ(shell.boxes, (std::vector<std::string>{
                               "own nelk 33 587284481 t",
                               "std nelk 4 16385 u",
                               "own nelk 16 0 System error has occurred. Exit the tool and execute it once again.",
                           }));
    // The folder and an ".exe" ending are dropped, and the case of the name is kept.
    EXPECT_EQ(applicationNameOf("/opt/nelk/bin/nelk"), "nelk");
    EXPECT_EQ(applicationNameOf("/x/NELK.exe"), "NELK");
}
