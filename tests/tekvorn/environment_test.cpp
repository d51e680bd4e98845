// The environment settings (trace level, protocol, proxy) and the installation folder.
#include "support/handle.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <map>

using tektest::InstallDir;
using tektest::TestHandle;

namespace {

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
