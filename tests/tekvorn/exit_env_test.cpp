// Exit messages by result code and first recorded error; the environment settings.
#include "support/handle.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <map>

#include "tekvorn/qmr_texts.h"

using tektest::InstallDir;
using tektest::TestHandle;

namespace {

TEST(TekvornExitMessage, CodeAndFirstErrorChooseTheTexts)
{
    struct Case {
        int code;
        int firstError; // 0: none recorded
        std::string err;
        int status;
        std::string logLine;
    };
    const Case cases[] = {
        {101, 0, "tekvorn: [EX_CMDRJE] The control command rejected.\n", 221,
         "tekvorn: (221-101) [EX_CMDRJE] The control command rejected."},
        {61, 202, "tekvorn: Please check target file permission.\ntekvorn: [EW_SYSERR] Certificate file invalid.\n",
         131, "tekvorn: (131-202) [EW_SYSERR] Certificate file invalid."},
        {61, 206,
         "tekvorn: Please move 'tekvorncer' or 'log' file from the installation directory.\n"
         "tekvorn: [EW_SYSERR] The file is illegal.\n",
         131, "tekvorn: (131-206) [EW_SYSERR] The file is illegal."},
        {16, 240,
         "tekvorn: Please confirm the setting of HTTP_PROXY.\ntekvorn: [EW_UNWOPT] Invalid environment value.\n", 252,
         "tekvorn: (252-240) [EW_UNWOPT] Invalid environment value."},
        {81, 231, "tekvorn: Please confirm the setting of proxy server.\ntekvorn: [EW_WEBERR] Web access error.\n", 131,
         "tekvorn: (131-231) [EW_WEBERR] Web access error."},
        // 229 is no sub-error: the main row stays.
        {82, 229,
         "tekvorn: Input argument server is incorrect or server is not ready.\ntekvorn: [EW_WEBERR] Server is no "
         "response.\n",
         131, "tekvorn: (131-82) [EW_WEBERR] Server is no response."},
        {255, 0, "tekvorn: Please call to service center.\ntekvorn: [EW_SYSERR] System error.\n", 131,
         "tekvorn: (131-255) [EW_SYSERR] System error."},
        {99, 0, "tekvorn: Please call to service center.\ntekvorn: [EW_SYSERR] System error.\n", 131,
         "tekvorn: (131-99) [EW_SYSERR] System error."},
        {20, 0, "tekvorn: Please refer to the help.\ntekvorn: [EW_INVARG] Invalid argument.\n", 253,
         "tekvorn: (253-20) [EW_INVARG] Invalid argument."},
        {28, 0, "tekvorn: Please refer to the help.\ntekvorn: [EW_UNWCMD] Unknown command.\n", 230,
         "tekvorn: (230-28) [EW_UNWCMD] Unknown command."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.firstError));
        TestHandle h;
        h->out[QMR_OUT_RINGLOG].hdlp = h.get();
        if (c.firstError != 0) qmr_setSysErrorInfo(h.get(), c.firstError, "text", nullptr);
        EXPECT_EQ(qmr_OutputExitMessage(h.get(), c.code), c.status);
        EXPECT_EQ(h->resultc, c.status);
        EXPECT_EQ(h.err(), c.err);
        ASSERT_GE(h->logq.count, 1);
        EXPECT_EQ(std::string(h->logq.lines[h->logq.count - 1]), c.logLine);
    }
}

TEST(TekvornExitMessage, FirstRecordedErrorStaysFirst)
{
    TestHandle h;
    QMR_TRACE(h.get(), QMR_TR_ERROR, 202, "first");
    QMR_TRACE(h.get(), QMR_TR_ERROR, 231, "second");
    EXPECT_EQ(h->firsterr.code, 202);
    EXPECT_STREQ(h->firsterr.msg, "first");
    // Levelled traces below the level and screen lines record nothing.
    TestHandle g;
    QMR_TRACE(g.get(), QMR_TR_INOUT, 0, "IN.");
    EXPECT_EQ(g->firsterr.recorded, 0);
}

TEST(TekvornExitMessage, EveryTextHasBothLanguages)
{
    for (int id = 0; id < QMR_T_COUNT; ++id) {
        EXPECT_STRNE(qmr_text_lang(id, false), "") << id;
        EXPECT_STRNE(qmr_text_lang(id, true), "") << id;
        EXPECT_STRNE(qmr_text_lang(id, false), qmr_text_lang(id, true)) << id;
    }
    EXPECT_TRUE(qmr_locale_is_japanese(nullptr, nullptr, "ja_JP.UTF-8"));
    EXPECT_FALSE(qmr_locale_is_japanese("C", "ja_JP", "ja_JP"));
    EXPECT_TRUE(qmr_locale_is_japanese("", "ja", "en_US"));
    EXPECT_FALSE(qmr_locale_is_japanese(nullptr, nullptr, nullptr));
}

struct EnvCase {
    std::map<std::string, std::string> env;
    int level, conv, rows, plain;
};

TEST(TekvornEnvironment, LogAndProtocolSettings)
{
    const EnvCase cases[] = {
        {{}, 0, 1, 5000, 0},
        {{{"TEKVORN_LOG", "10000"}}, 0, 1, 5000, 0},
        {{{"TEKVORN_LOG", "-1"}}, 0, 1, 5000, 0},
        {{{"TEKVORN_LOG", "1003"}}, 1003, 1, 5000, 0},
        {{{"TEKVORN_LOG", "abc"}}, 0, 1, 5000, 0},
        {{{"TEKVORN_LOG_CONV", "0"}}, 0, 0, 5000, 0},
        {{{"TEKVORN_LOG_CONV", "no"}}, 0, 0, 5000, 0},
        {{{"TEKVORN_LOG_CONV", "2"}}, 0, 1, 5000, 0},
        {{{"TEKVORN_LOG_ROW", "999"}}, 0, 1, 5000, 0},
        {{{"TEKVORN_LOG_ROW", "65535"}}, 0, 1, 65535, 0},
        {{{"TEKVORN_LOG_ROW", "65536"}}, 0, 1, 5000, 0},
        {{{"TEKVORN_PROTOCOL", "HTTP"}}, 0, 1, 5000, 1},
        {{{"TEKVORN_PROTOCOL", "http"}}, 0, 1, 5000, 0},
    };
    for (const EnvCase& c : cases) {
        std::string label;
        for (const auto& [k, v] : c.env) label += k + "=" + v;
        SCOPED_TRACE(label);
        InstallDir dir;
        TestHandle h(dir.path());
        const auto env = c.env;
        h.ctx().getenv = [env](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        ASSERT_EQ(qmr_log_init(h.get()), 0);
        EXPECT_EQ(qmr_getenv(h.get()), 0);
        EXPECT_EQ(h->tracelevel, c.level);
        EXPECT_EQ(h->logconv, c.conv);
        EXPECT_EQ(h->logrows, c.rows);
        EXPECT_EQ(h->plainhttp, c.plain);
        EXPECT_STREQ(h->version, "01-02-03/12");
        EXPECT_STREQ(h->model, "TEKVORN/Linux");
        EXPECT_EQ(tektest::readRingLog(dir.file("log/tekvorn.log")).size, static_cast<std::size_t>(c.rows + 2) * 256);
    }
}

TEST(TekvornEnvironment, ProxySetting)
{
    struct Case {
        const char* value;
        bool ok;
        const char* host = "";
        const char* port = "";
    };
    const Case cases[] = {
        {"http://proxy", true, "proxy", "80"},
        {"http://proxy:8080", true, "proxy", "8080"},
        {"HTTP://proxy:3128", true, "proxy", "3128"},
        {"x=http://proxy:3128", true, "proxy", "3128"},
        {"http://proxy:065535", true, "proxy", "065535"},
        {"proxy:8080", false},
        {"http://proxy:1234567", false},
        {"http://proxy:65536", false},
        {"http://proxy:12a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TestHandle h;
        const std::string v = c.value;
        h.ctx().getenv = [v](const char* name) -> const char* {
            return std::string(name) == "HTTP_PROXY" ? v.c_str() : nullptr;
        };
        EXPECT_EQ(qmr_getenv(h.get()) == 0, c.ok);
        if (c.ok) {
            EXPECT_STREQ(h->proxyhost, c.host);
            EXPECT_STREQ(h->proxyport, c.port);
            EXPECT_NE(qmr_GetObject_status(h.get(), QMR_OBJ_TRANSPORT) & QMR_TRANS_PROXY, 0);
        } else {
            EXPECT_EQ(h->resultc, 16);
            EXPECT_EQ(h->firsterr.code, 240);
        }
    }
}

// Whatever part of the value a fault names, the user information of a proxy value never
// reaches the trace: a password holding ":" would otherwise be taken for the port.
TEST(TekvornEnvironment, ProxyFaultNeverShowsUserInformation)
{
    const std::string longUser(300, 'U');
    const char* values[] = {
        "http://prxuser:Sec:ret99@proxy:3128",
        "http://prxuser:Secret99@proxy:3128",
        "http://prxuser:Secret99@proxy",
        "prxuser:Secret99@proxy:3128",
    };
    std::vector<std::string> all(std::begin(values), std::end(values));
    all.push_back("http://" + longUser + ":Secret99@proxy:1");
    for (const std::string& v : all) {
        SCOPED_TRACE(v);
        TestHandle h;
        h->out[QMR_OUT_RINGLOG].hdlp = h.get();
        h.ctx().getenv = [v](const char* name) -> const char* {
            return std::string(name) == "HTTP_PROXY" ? v.c_str() : nullptr;
        };
        EXPECT_EQ(qmr_getenv(h.get()), -1);
        EXPECT_EQ(h->firsterr.code, 240);
        const std::string msg = h->firsterr.msg;
        EXPECT_NE(msg.find("proxy"), std::string::npos) << msg;
        for (const char* secret : {"Sec", "ret99", "prxuser", "UUUU"})
            EXPECT_EQ(msg.find(secret), std::string::npos) << msg;
        for (int i = 0; i < h->logq.count; ++i) EXPECT_EQ(std::string(h->logq.lines[i]).find("Sec"), std::string::npos);
    }
}

TEST(TekvornEnvironment, BadProxyEndsTheRunWith252WithoutItsPassword)
{
    InstallDir dir;
    const auto r = tektest::runTool(dir, {"-logout", "-servername", "127.0.0.1"},
                                    {{"HTTP_PROXY", "http://user:Pw0rdXYZq9@proxy:3128"}});
    EXPECT_EQ(r.status, 252);
    EXPECT_EQ(r.err,
              "tekvorn: Please confirm the setting of HTTP_PROXY.\ntekvorn: [EW_UNWOPT] Invalid environment value.\n");
    EXPECT_EQ(tektest::readFile(dir.file("log/tekvorn.log")).find("Pw0rdXYZq9"), std::string::npos);
}

TEST(TekvornEnvironment, MissingInstallationFolder)
{
    InstallDir dir;
    QmrRunContext ctx;
    ctx.installDir = dir.path() + "missing/";
    ctx.getenv = [](const char*) -> const char* { return nullptr; };
    FILE* sink = std::fopen("/dev/null", "w");
    ctx.out = sink;
    char* errbuf = nullptr;
    std::size_t errlen = 0;
    ctx.err = open_memstream(&errbuf, &errlen);
    tektest::Argv argv({"-h"});
    EXPECT_EQ(qmr_qmrtmain(argv.argc(), argv.argv(), ctx), 131);
    std::fclose(ctx.err);
    std::fclose(sink);
    EXPECT_EQ(
        std::string(errbuf, errlen),
        "tekvorn: Specify the install path with up to 240 bytes.\ntekvorn: [EW_SYSERR] Install path is too long.\n");
    std::free(errbuf);
}

// The released program is fixed on its own folder: pointing the test variable elsewhere does
// not move it.
TEST(TekvornEnvironment, ReleasedProgramIgnoresTheTestFolder)
{
    const std::string bin = TEKVORN_RELEASE_BIN;
    const std::string data = tektest::readFile(bin);
    EXPECT_NE(data.find(std::string("/TEKVORN/\0", 10)), std::string::npos);
    EXPECT_EQ(data.find("TEKVORN_TEST_INSTALL_DIR"), std::string::npos);
}

} // namespace
