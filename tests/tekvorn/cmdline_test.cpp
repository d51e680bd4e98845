// The command line: verdict messages, exit statuses and the usage, through the program, and
// the acceptance rules of single options through qmr_checkargs.
#include "support/handle.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>

using tektest::Argv;
using tektest::InstallDir;
using tektest::runTool;
using tektest::TestHandle;

namespace {

const std::string kHelp = "tekvorn: Please refer to the help.\n";

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
};

// Runs with faults of the command line: nothing is sent, the session file stays untouched.
TEST(TekvornCommandLine, FaultsGiveMessageAndStatus)
{
    const std::string longWord(257, 'a');
    const std::vector<CliCase> cases = {
        {"empty", {}, 253, "tekvorn: An option is incorrect.\n" + kHelp + "tekvorn: [EW_INVARG] Invalid argument.\n"},
        {"unknown option",
         {"-foo"},
         252,
         "tekvorn: Arguments of an option is incorrect. '(-foo)'\n" + kHelp + "tekvorn: [EW_UNWOPT] Unknown option.\n"},
        {"two unknown options",
         {"-foo", "-bar"},
         252,
         "tekvorn: Arguments of an option is incorrect. '(-foo)(-bar)'\n" + kHelp +
             "tekvorn: [EW_UNWOPT] Unknown option.\n"},
        {"object first",
         {"report", "add", "-servername", "h"},
         230,
         "tekvorn: Argument is unknown command. '(add)'\n" + kHelp + "tekvorn: [EW_UNWCMD] Unknown command.\n"},
        {"report with reportinfo",
         {"get", "reportinfo", "-servername", "h", "-report", "x"},
         131,
         "tekvorn: An option or arguments of an option are incorrect. '-report'\n" + kHelp +
             "tekvorn: [EW_INVOPT] Invalid option.\n"},
        {"download without folder",
         {"download", "report", "-servername", "h", "-report", "r"},
         131,
         "tekvorn: The argument necessary for the command is not input.\n" + kHelp +
             "tekvorn: [EW_REQOPT] Required option list.\n"},
        {"download with fill",
         {"download", "report", "-servername", "h", "-report", "r", "-targetfolder", "/", "-fill"},
         131,
         "tekvorn: An option or arguments of an option are incorrect. '-fill'\n" + kHelp +
             "tekvorn: [EW_INVOPT] Invalid option.\n"},
        {"word too long", {"get", longWord}, 131, kHelp + "tekvorn: [EW_LNGARG] Argument too long.\n"},
        {"-h after a long word", {longWord, "-h"}, 131, kHelp + "tekvorn: [EW_LNGARG] Argument too long.\n"},
        {"eleventh item",
         {"-login", "u", "p", "-servername", "h", "-port", "1", "-serial", "2", "-fill", "x"},
         131,
         kHelp + "tekvorn: [EW_MAXARG] Maximum argument.\n"},
        {"byte 0x80 in a user name",
         {"-login", "us\x80r", "p", "-servername", "h"},
         131,
         "tekvorn: An option or arguments of an option are incorrect.\n" + kHelp +
             "tekvorn: [EW_INVOPT] Invalid option.\n"},
        {"missing folder",
         {"download", "report", "-servername", "h", "-report", "r", "-targetfolder", "/no/such/dir"},
         131,
         "tekvorn: Folder is not exist. '(/no/such/dir)'\n" + kHelp + "tekvorn: [EW_ENFILE] No such folder.\n"},
        {"port without login",
         {"get", "reportinfo", "-servername", "h", "-port", "1"},
         131,
         "tekvorn: An option or arguments of an option are incorrect. '-port'\n" + kHelp +
             "tekvorn: [EW_INVOPT] Invalid option.\n"},
        {"control byte in a server name",
         {"-logout", "-servername", "h\r\nX: y"},
         131,
         "tekvorn: An option or arguments of an option are incorrect. '-servername'\n" + kHelp +
             "tekvorn: [EW_INVOPT] Invalid option.\n"},
    };
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        InstallDir dir;
        const auto r = runTool(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// Words in the user-name and password places never reach the screen, whatever they look like.
TEST(TekvornCommandLine, LoginWordsNeverEchoed)
{
    InstallDir dir;
    const auto r = runTool(dir, {"-login", "-Secret1", "-Pw0rdXYZq9", "-servername", "h"});
    EXPECT_EQ(r.status, 252);
    EXPECT_EQ(r.err.find("Secret1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Pw0rdXYZq9"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'(<user_name>)(<password>)'"), std::string::npos) << r.err;
    const std::string log = tektest::readFile(dir.file("log/tekvorn.log"));
    EXPECT_EQ(log.find("Pw0rdXYZq9"), std::string::npos);
    EXPECT_EQ(log.find("Secret1"), std::string::npos);
}

TEST(TekvornCommandLine, HelpPrintsUsageAndExitsZero)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"},
          {"get", "-h", "-bogus"},
          {"-login", "u", "p", "-servername", "h", "-port", "1", "-serial", "2", "-fill", "-h"}}) {
        InstallDir dir;
        const auto r = runTool(dir, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const std::string out = r.out;
        ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 40);
        EXPECT_EQ(out.substr(0, 52), "\nModel  : TEKVORN/Linux\nVer&Rev: 01-02-03/12\n\nUsage:");
        EXPECT_NE(out.find("\n  -logname       <logname>                   Specify the Relocation Log Name.\n\n"),
                  std::string::npos);
        // No header or footer for a run with "-h".
        const auto lines = tektest::ringLogLines(dir.file("log/tekvorn.log"));
        for (const auto& l : lines) EXPECT_EQ(l.find("Start ****"), std::string::npos) << l;
    }
}

TEST(TekvornCommandLine, UsageInJapaneseUnderAJapaneseLocale)
{
    InstallDir dir;
    const auto ja = runTool(dir, {"-h"}, {{"LANG", "ja_JP.UTF-8"}});
    EXPECT_NE(ja.out.find("使用法"), std::string::npos);
    const auto en = runTool(dir, {"-h"}, {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}});
    EXPECT_NE(en.out.find("Usage:"), std::string::npos);
    const auto err = runTool(dir, {}, {{"LC_MESSAGES", "ja_JP.UTF-8"}});
    EXPECT_EQ(err.err, "tekvorn: オプションが正しくありません。\ntekvorn: ヘルプを参照してください。\n"
                       "tekvorn: [EW_INVARG] 引数が不正です。\n");
}

// Accepted or refused by the check alone (0: accepted), with what an accepted value leaves.
struct CheckCase {
    std::vector<std::string> args;
    int code;
    const char* port = "5443";
    const char* serial = "";
};

TEST(TekvornCommandLine, OptionValues)
{
    InstallDir dir;
    const std::string folder = dir.path() + "target";
    const std::string hiFolder = dir.path() + "tekvorn-\xe3\x81\x82";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(hiFolder);
    const std::vector<CheckCase> cases = {
        {{"-login", "u", "p", "-servername", "h", "-port", "65535"}, 0, "65535"},
        {{"-login", "u", "p", "-servername", "h", "-port", "0000000000000080"}, 0, "80"},
        {{"-login", "u", "p", "-servername", "h", "-port", "65536"}, 22},
        {{"-login", "u", "p", "-servername", "h", "-port", "12a"}, 22},
        {{"-login", "u", "p", "-servername", "h", "-port", "00000000000000080"}, 22},
        {{"-login", "u", "p", "-servername", "h", "-serial", "2147483647"}, 0, "5443", "2147483647"},
        {{"-login", "u", "p", "-servername", "h", "-serial", "0000000001"}, 0, "5443", "0000000001"},
        {{"-login", "u", "p", "-servername", "h", "-serial", "2147483648"}, 22},
        {{"-login", "u", "p", "-servername", "h", "-serial", "12345678901"}, 22},
        {{"-login", "u", "p", "-servername", "h", "-port", "1", "-serial", "2"}, 0, "1", "2"},
        {{"-login", "u", "-servername", "h"}, 22},
        {{"-servername", "h", "-login", "u", "p"}, 22},
        {{"-logout", "-servername", "h"}, 0},
        {{"-logout", "-servername", "h", "-servername", "g"}, 22},
        {{"delete", "report", "-servername", "h", "-report_id", "7", "-fill"}, 0},
        {{"delete", "report", "-servername", "h", "-report", "r"}, 0},
        {{"add", "report", "-servername", "h"}, 0},
        {{"add", "report", "-servername", "h", "-report", std::string(40, 'r')}, 0},
        {{"get", "relocationloginfo", "-servername", "h"}, 0},
        {{"add", "relocationlog", "-servername", "h", "-logname", ""}, 27},
        {{"download", "relocationlog", "-servername", "h", "-logname", "LatestLog", "-targetfolder", folder}, 0},
        {{"download", "report", "-servername", "h", "-report_id", "3", "-targetfolder", hiFolder}, 0},
        {{"get", "report", "-servername", "h"}, 28},
        {{"get", "reportinfo"}, 27},
        {{"-servername", "h"}, 20},
    };
    for (const CheckCase& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        TestHandle h;
        Argv argv(c.args);
        const int r = qmr_checkargs(h.get(), static_cast<unsigned>(argv.argc()), argv.argv());
        EXPECT_EQ(r == 0 ? 0 : static_cast<int>(h->resultc), c.code);
        if (c.code == 0) {
            EXPECT_STREQ(h->porttext, c.port);
            EXPECT_STREQ(h->serialtext, c.serial);
        }
    }
}

TEST(TekvornCommandLine, ReportNameCutTo32ForReports)
{
    TestHandle h;
    Argv argv({"add", "report", "-servername", "h", "-report", std::string(40, 'r')});
    ASSERT_EQ(qmr_checkargs(h.get(), static_cast<unsigned>(argv.argc()), argv.argv()), 0);
    ASSERT_EQ(h->args.itemcnt, 6);
    EXPECT_EQ(std::string(h->args.items[5].text), std::string(32, 'r'));
    EXPECT_EQ(h->args.action, QMR_ACT_ADD);
    EXPECT_EQ(h->args.object, QMR_OBJ_REPORT);
}

// The password no longer shows in the process's argument area once the run has read it.
TEST(TekvornCommandLine, PasswordWipedFromArgumentArea)
{
    InstallDir dir;
    Argv argv({"-login", "admin", "Pw0rdXYZq9", "-servername", "127.0.0.1"});
    QmrRunContext ctx;
    ctx.installDir = dir.path();
    ctx.getenv = [](const char*) -> const char* { return nullptr; };
    FILE* sink = std::fopen("/dev/null", "w");
    ctx.out = sink;
    ctx.err = sink;
    qmr_qmrtmain(argv.argc(), argv.argv(), ctx);
    std::fclose(sink);
    EXPECT_EQ(std::string(argv.argv()[3]), "");
    EXPECT_EQ(std::string(argv.argv()[2]), "admin");
}

} // namespace
