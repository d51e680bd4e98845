// tekvorn against real peers on loopback: the bytes on the wire, the replies, the
// downloads, the transport's failures. Every case is a row of a table.
#include "tests/tekvorn_net/harness.h"

#include "tekvorn/qmr_net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <ctime>
#include <filesystem>

using loopback::ConnectProxy;
using loopback::MgmtServer;
using loopback::ProxyOptions;
using loopback::Reply;
using loopback::ServerOptions;
using tknet::RunResult;
using tknet::Tekvorn;

namespace {

// The id a server with default options hands out. Expected request bodies and the leak check in
// Peers both depend on it, so a test whose server has another id cannot use them unchanged.
const std::string kSid = ServerOptions{}.sessionId;

// Gives the authority as it appears in Host and CONNECT lines, with the port read from the running
// server. The host goes in as given, so an IPv6 address would have to arrive with its brackets.
std::string hostport(const MgmtServer& s, const std::string& host = "127.0.0.1")
{
    return host + ":" + std::to_string(s.port());
}

// The first list is taken by value, so the caller's own list stays as it was.
std::vector<std::string> cat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both outputs are cut, stdout at 600 bytes and stderr at 1500, to keep a failure message readable
// when a run printed a large listing.
std::string describe(const RunResult& r)
{
    return "status " + std::to_string(r.status) + " signal " + std::to_string(r.signal) + "\n--- stdout\n" +
           r.out.substr(0, 600) + "--- stderr\n" + r.err.substr(0, 1500);
}

// Long texts compare by size and first difference, not by dumping both.
::testing::AssertionResult sameText(const std::string& got, const std::string& want)
{
    if (got == want) return ::testing::AssertionSuccess();
    // If one text is the beginning of the other, the scan stops at the shorter length. Got "ab"
    // and want "abc" give i = 2, and substr(2) on "ab" is valid and empty, so the message shows an
    // empty string against "c".
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size()
                                         << ", first difference at " << i << ": got \"" << got.substr(i, 40)
                                         << "\" want \"" << want.substr(i, 40) << "\"";
}

// The peers of one test: a server, maybe a proxy, and the tool set up for them.
struct Peers {
    // The mode settles two independent things: whether the server speaks TLS, and whether the tool
    // reaches it through a CONNECT proxy.
    enum class Mode { Http, Https, ProxyHttp, ProxyHttps };
    Mode mode;
    std::unique_ptr<MgmtServer> server;
    // Null in the modes without a proxy, so tests that run in several modes check it before use.
    std::unique_ptr<ConnectProxy> proxy;
    Tekvorn tool;

    explicit Peers(Mode m, ServerOptions options = {}, ProxyOptions proxyOptions = {}) : mode(m)
    {
        // The mode decides about TLS, whatever the caller put in options.tls.
        options.tls = m == Mode::Https || m == Mode::ProxyHttps;
        options.lifetime = std::chrono::seconds(120);
        server = std::make_unique<MgmtServer>(options);
        if (m == Mode::ProxyHttp || m == Mode::ProxyHttps) {
            proxyOptions.lifetime = std::chrono::seconds(120);
            proxy = std::make_unique<ConnectProxy>(proxyOptions);
            // The proxy must already exist here, as its port is part of the variable's value.
            tool.baseEnv["HTTP_PROXY"] = "http://127.0.0.1:" + std::to_string(proxy->port());
        }
        // The tool uses TLS unless this variable asks for plain HTTP, so the two TLS modes leave
        // it unset.
        if (m == Mode::Http || m == Mode::ProxyHttp) tool.baseEnv["TEKVORN_PROTOCOL"] = "HTTP";
    }
    // The result is returned unchecked because several tests expect the login to fail. After a
    // success, later runs name only the server: the port and the session come from what the login
    // stored in the installation folder.
    RunResult login(const std::string& host = "127.0.0.1") { return tool.run(tknet::loginWords(server->port(), host)); }
    ~Peers()
    {
        // No run may leave the password or a session id where anyone can read it.
        const std::string seen = tool.everythingSeen();
        EXPECT_EQ(seen.find(tknet::kPassword), std::string::npos) << "password leaked";
        // The session id is searched for in the ring log alone, while the password must also be
        // absent from the outputs and the session file.
        EXPECT_EQ(tool.ringLog().find(kSid), std::string::npos) << "session id in the ring log";
    }
};

const char* modeName(Peers::Mode m)
{
    // There is no default label, so a compiler that warns about switches points out a new mode
    // without a name. The names become part of test names, which may hold only letters, digits and
    // underscores.
    switch (m) {
    case Peers::Mode::Http: return "Http";
    case Peers::Mode::Https: return "Https";
    case Peers::Mode::ProxyHttp: return "ProxyHttp";
    case Peers::Mode::ProxyHttps: return "ProxyHttps";
    }
    return "";
}

// ---- the ten commands, end to end, in every mode ------------------------------------------

struct CommandCase {
    // Goes into the generated test name, so it has to be unique and free of spaces.
    const char* name;
    // An empty list means that the login itself is the command under test.
    std::vector<std::string> words;            // after a login; "-servername" and the folder added here
    // Only these fields are compared; further fields in the request do not fail the test.
    std::map<std::string, std::string> fields; // form fields the server must see
    const char* out;                           // expected stdout
    const char* file;                          // downloaded file name, or null
};

// A word "@" stands for the target folder, which is not known until the test has created its
// Tekvorn object.
const CommandCase kCommands[] = {
    {"login", {}, {{"act", "login"}, {"user", "admin"}, {"pass", tknet::kPassword}}, "", nullptr},
    {"logout", {"-logout"}, {{"act", "logout"}, {"GlobalSessionID", kSid}}, "Logout completed.\n", nullptr},
    {"get_reportinfo",
     {"get", "reportinfo"},
     {{"act", "get"}, {"obj", "reportinfo"}},
     "No.  Name\n1    261221-CreateConfigurationReport\n",
     nullptr},
    {"add_report",
     {"add", "report", "-report", "r1"},
     {{"act", "add"}, {"obj", "report"}, {"report", "r1"}},
     "The request was accepted.\n",
     nullptr},
    {"download_report",
     {"download", "report", "-report", "r1", "-targetfolder", "@"},
     {{"act", "download"}, {"obj", "report"}, {"report", "r1"}},
     "",
     "r1.tgz"},
    {"delete_report",
     {"delete", "report", "-report_id", "7"},
     {{"act", "delete"}, {"report_id", "7"}},
     "Deleted.\n",
     nullptr},
    {"get_relocationloginfo",
     {"get", "relocationloginfo"},
     {{"act", "get"}, {"obj", "relocationloginfo"}},
     "No.  Name\n1    relocation-001\n",
     nullptr},
    {"add_relocationlog",
     {"add", "relocationlog", "-logname", "L1"},
     {{"act", "add"}, {"logname", "L1"}},
     "The request was accepted.\n",
     nullptr},
    {"download_relocationlog",
     {"download", "relocationlog", "-logname", "L1", "-targetfolder", "@"},
     {{"act", "download"}, {"obj", "relocationlog"}, {"logname", "L1"}},
     "",
     "L1.tgz"},
    {"delete_relocationlog",
     {"delete", "relocationlog", "-logname", "L1"},
     {{"act", "delete"}, {"obj", "relocationlog"}, {"logname", "L1"}},
     "Deleted.\n",
     nullptr},
};

// The parameter is a mode and an index into kCommands; 4 modes and 10 commands give 40 tests.
class Commands : public ::testing::TestWithParam<std::tuple<Peers::Mode, int>> {};

// Logs in, runs the row's command as a second process, and then compares four views of it: exit
// status and output, the form the server received, the downloaded file, and the tunnel request if
// there is a proxy.
TEST_P(Commands, RunEndToEnd)
{
    const auto [mode, index] = GetParam();
    const CommandCase& c = kCommands[index];
    Peers s(mode);
    RunResult login = s.login();
    ASSERT_EQ(login.status, 0) << describe(login);
    // The login row has no second run, so the checks below then apply to the login's own result.
    RunResult r = login;
    if (!c.words.empty()) {
        std::vector<std::string> words;
        for (const std::string& w : c.words) words.push_back(w == "@" ? s.tool.targetDir() : w);
        words.push_back("-servername");
        words.push_back("127.0.0.1");
        r = s.tool.run(words);
    }
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    auto requests = s.server->requests();
    // One request for each run: a retry or an extra exchange would raise the count and fail here.
    ASSERT_EQ(requests.size(), c.words.empty() ? 1u : 2u);
    const auto& last = requests.back();
    for (const auto& [k, v] : c.fields) EXPECT_EQ(last.form.count(k) ? last.form.at(k) : "<none>", v) << k;
    if (c.file) {
        const std::string path = s.tool.targetDir() + "/" + c.file;
        EXPECT_EQ(loopback::fileSha256Hex(path), loopback::patternSha256Hex(1, 4096));
        // Comparing the whole listing also shows that no temporary file was left beside the
        // download.
        EXPECT_EQ(tknet::listDir(s.tool.targetDir()), std::vector<std::string>{c.file});
    }
    if (s.proxy) {
        auto connects = s.proxy->connectRequests();
        ASSERT_FALSE(connects.empty());
        // The login opened a tunnel too, so the last CONNECT is the one that belongs to the
        // command. Plain HTTP is tunnelled in the same way as TLS.
        EXPECT_EQ(connects.back(),
                  "CONNECT " + hostport(*s.server) + " HTTP/1.0\r\nHost: " + hostport(*s.server) + "\r\n\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, Commands,
                         ::testing::Combine(::testing::Values(Peers::Mode::Http, Peers::Mode::Https,
                                                              Peers::Mode::ProxyHttp, Peers::Mode::ProxyHttps),
                                            ::testing::Range(0, static_cast<int>(std::size(kCommands)))),
                         [](const auto& info) {
                             // Builds names such as ProxyHttp_get_reportinfo, so one mode or one
                             // command can be picked with a test filter.
                             return std::string(modeName(std::get<0>(info.param))) + "_" +
                                    kCommands[std::get<1>(info.param)].name;
                         });

// ---- the request bytes ---------------------------------------------------------------------

struct RequestCase {
    const char* name;
    // Words such as -serial are given at login, and the tool has to remember them for later
    // commands.
    std::vector<std::string> login; // extra words of the login
    std::vector<std::string> words; // the command, empty: check the login itself
    std::string body;               // "$SID" stands for the session id
};

// Each pass replaces one "$SID" and searches again from the start. The loop ends only because kSid
// does not itself contain "$SID".
std::string withSid(std::string s)
{
    for (std::size_t at = s.find("$SID"); at != std::string::npos; at = s.find("$SID")) s.replace(at, 4, kSid);
    return s;
}

// Gives the local date as six digits, matching the start of the default report name. A tm_year of
// 131, tm_mon of 2 and tm_mday of 5 give "310305", since years count from 1900 and months from 0.
std::string today()
{
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    return text;
}

TEST(Requests, BytesOnTheWire)
{
    // The bodies fix the order of fields as well as their values. The session id comes before act,
    // except in a logout, where it follows. A serial number goes in front of everything, and an
    // option without a value, such as -fill, is sent as "fill=". In names a space stays as it is
    // while "&" becomes "%26".
    const RequestCase cases[] = {
        {"login", {}, {}, std::string("act=login&user=admin&pass=") + tknet::kPassword},
        {"login with serial",
         {"-serial", "0000000001"},
         {},
         std::string("sn=0000000001&act=login&user=admin&pass=") + tknet::kPassword},
        {"logout", {}, {"-logout"}, "act=logout&GlobalSessionID=$SID"},
        {"get reportinfo", {}, {"get", "reportinfo"}, "GlobalSessionID=$SID&act=get&obj=reportinfo"},
        {"add report, name encoded",
         {},
         {"add", "report", "-report", "a b&c"},
         "GlobalSessionID=$SID&act=add&obj=report&report=a b%26c"},
        {"add report, default name",
         {},
         {"add", "report"},
         "GlobalSessionID=$SID&act=add&obj=report&report=" + today() + "-CreateConfigurationReport"},
        {"add report, one character",
         {},
         {"add", "report", "-report", "x"},
         "GlobalSessionID=$SID&act=add&obj=report&report=x"},
        {"delete report with fill",
         {},
         {"delete", "report", "-report", "r", "-fill"},
         "GlobalSessionID=$SID&act=delete&obj=report&report=r&fill="},
        {"delete report by id",
         {},
         {"delete", "report", "-report_id", "7"},
         "GlobalSessionID=$SID&act=delete&obj=report&report_id=7"},
        {"download report",
         {},
         {"download", "report", "-report", "r.x", "-targetfolder", "@"},
         "GlobalSessionID=$SID&act=download&obj=report&report=r.x"},
        {"get relocationloginfo",
         {},
         {"get", "relocationloginfo"},
         "GlobalSessionID=$SID&act=get&obj=relocationloginfo"},
        {"add relocationlog without name",
         {},
         {"add", "relocationlog"},
         "GlobalSessionID=$SID&act=add&obj=relocationlog&logname="},
        {"add relocationlog",
         {},
         {"add", "relocationlog", "-logname", "l_1-2"},
         "GlobalSessionID=$SID&act=add&obj=relocationlog&logname=l_1-2"},
        {"download relocationlog",
         {},
         {"download", "relocationlog", "-logname", "l", "-targetfolder", "@"},
         "GlobalSessionID=$SID&act=download&obj=relocationlog&logname=l"},
        {"delete relocationlog",
         {},
         {"delete", "relocationlog", "-logname", "l"},
         "GlobalSessionID=$SID&act=delete&obj=relocationlog&logname=l"},
        {"serial prefix on later commands",
         {"-serial", "123"},
         {"get", "reportinfo"},
         "sn=123&GlobalSessionID=$SID&act=get&obj=reportinfo"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh peers for each row, so no session or serial number carries over from the row
        // before.
        Peers s(Peers::Mode::Http);
        RunResult login = s.tool.run(cat(tknet::loginWords(s.server->port()), c.login));
        ASSERT_EQ(login.status, 0) << describe(login);
        if (!c.words.empty()) {
            std::vector<std::string> words;
            for (const std::string& w : c.words) words.push_back(w == "@" ? s.tool.targetDir() : w);
            RunResult r = s.tool.run(cat(words, {"-servername", "127.0.0.1"}));
            ASSERT_EQ(r.status, 0) << describe(r);
        }
        auto requests = s.server->requests();
        ASSERT_FALSE(requests.empty());
        // The last request is the command, or the login where the row has no command. Comparing
        // raw bytes catches changes in the headers that a comparison of parsed fields would miss.
        EXPECT_EQ(requests.back().raw, tknet::expectedPost(hostport(*s.server), withSid(c.body)));
    }
}

TEST(Requests, LoginFieldsAreEncoded)
{
    // A password with form characters reaches the server intact and adds no field.
    Peers s(Peers::Mode::Http);
    const std::string pass = "a&b=c%d+e";
    RunResult r =
        s.tool.run({"-login", "us er", pass, "-servername", "127.0.0.1", "-port", std::to_string(s.server->port())});
    ASSERT_EQ(r.status, 0) << describe(r);
    auto req = s.server->requests().at(0);
    // The characters & = % + are percent-encoded and the space is sent as it is, in the user name
    // as well.
    EXPECT_EQ(req.body, "act=login&user=us er&pass=a%26b%3Dc%25d%2Be");
    EXPECT_EQ(req.form.at("pass"), pass);
    // Sent unencoded, the password would split at its "&" and add a fourth field named b.
    EXPECT_EQ(req.form.size(), 3u);
}

// On a direct connection the Host line carries the address written out in full, with eight groups
// of four digits in brackets, although the short form was typed. Through a proxy the typed form is
// kept, as the next test shows.
TEST(Requests, HostOfAnIpv6Server)
{
    ServerOptions o;
    o.addresses = {"::1"};
    Peers s(Peers::Mode::Https, o);
    RunResult r = s.login("::1");
    ASSERT_EQ(r.status, 0) << describe(r);
    auto req = s.server->requests().at(0);
    EXPECT_EQ(req.peer, "::1");
    EXPECT_NE(req.head.find("\r\nHost: [0000:0000:0000:0000:0000:0000:0000:0001]:" + std::to_string(s.server->port()) +
                            "\r\n"),
              std::string::npos)
        << req.head;
    // The next command finds the session by the IPv6 address.
    RunResult next = s.tool.run({"get", "reportinfo", "-servername", "::1"});
    EXPECT_EQ(next.status, 0) << describe(next);
}

TEST(Requests, Ipv6ServerThroughTheProxy)
{
    // The tunnel names the server as typed, in brackets; TLS inside checks the address.
    ServerOptions o;
    o.addresses = {"::1"};
    Peers s(Peers::Mode::ProxyHttps, o);
    RunResult r = s.login("::1");
    ASSERT_EQ(r.status, 0) << describe(r);
    const std::string authority = "[::1]:" + std::to_string(s.server->port());
    EXPECT_EQ(s.proxy->connectRequests().at(0),
              "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n");
    // The inner request uses the same bracketed authority as the tunnel, not the written-out form
    // of a direct connection.
    EXPECT_NE(s.server->requests().at(0).head.find("\r\nHost: " + authority + "\r\n"), std::string::npos);
    RunResult next = s.tool.run({"get", "relocationloginfo", "-servername", "::1"});
    EXPECT_EQ(next.status, 0) << describe(next);
}

// Both logins run with the same console value, so the second one finds the first one's session and
// ends it before logging in anew.
TEST(Requests, ImplicitLogoutOfThisShellsSession)
{
    Peers s(Peers::Mode::Https);
    ASSERT_EQ(s.login().status, 0);
    RunResult again = s.login();
    ASSERT_EQ(again.status, 0) << describe(again);
    auto requests = s.server->requests();
    // The sequence is login, logout, login: the old session must be closed before the new one is
    // requested.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].raw, tknet::expectedPost(hostport(*s.server), "act=logout&GlobalSessionID=" + kSid));
    EXPECT_EQ(requests[2].form.at("act"), "login");
    EXPECT_EQ(again.out, ""); // the old session's reply is not shown
}

TEST(Requests, OldSessionIdGoesOnlyToItsOwnServer)
{
    // Ten sessions of other shells on server A, all expired; a login to server B reuses one
    // of their records without sending A's session id to B. A login to A logs it out on A.
    ServerOptions a;
    Peers s(Peers::Mode::Https, a);
    ServerOptions bo;
    bo.tls = true;
    bo.addresses = {"::1"};
    // An id unlike A's lets the checks below tell whose session was sent where. B is also reached
    // at another address than A, so the tool can tell the two servers apart.
    bo.sessionId = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
    MgmtServer b(bo);
    for (int shell = 0; shell < 10; ++shell) {
        // Each console value counts as a shell of its own, so these logins add ten records and do
        // not log one another out.
        s.tool.console = 1000 + shell;
        ASSERT_EQ(s.login().status, 0);
    }
    s.tool.console = 2000;
    // Moves the tool's clock 400 seconds ahead, which ages the records without any waiting.
    s.tool.nowOffset = 400;
    RunResult r = s.tool.run(tknet::loginWords(b.port(), "::1"));
    ASSERT_EQ(r.status, 0) << describe(r);
    auto seenByB = b.requests();
    // A single request means that no logout for the reused record was sent to B.
    ASSERT_EQ(seenByB.size(), 1u);
    EXPECT_EQ(seenByB[0].form.at("act"), "login");
    EXPECT_EQ(seenByB[0].raw.find(kSid), std::string::npos);

    s.tool.console = 2001;
    RunResult onA = s.login();
    ASSERT_EQ(onA.status, 0) << describe(onA);
    auto seenByA = s.server->requests();
    // Ten logins, one logout and one login make 12, so index 10 is the logout. The login to B in
    // between is not counted here.
    ASSERT_EQ(seenByA.size(), 12u);
    EXPECT_EQ(seenByA[10].form.at("act"), "logout");
    EXPECT_EQ(seenByA[10].form.at("GlobalSessionID"), kSid);
}

// ---- replies ---------------------------------------------------------------------------------

struct ReplyCase {
    const char* name;
    Peers::Mode mode;
    Reply reply; // the server's answer to `get reportinfo`
    // A status of 131 also selects the looser check of stderr in the loop below.
    int status;
    std::string out;
    std::string err; // expected stderr, exactly
    int code = 0;    // for a failed run: the result code its exit line in the ring log names
};

// Sends the head exactly as written, so a case can use bare line feeds, too many headers or a
// block that breaks off, none of which a well-formed reply would have.
Reply raw(const std::string& head, const std::string& body = "")
{
    Reply r;
    r.head = head;
    r.body = body;
    return r;
}

// Makes the server send the reply in pieces of the given size with a pause after each, so that the
// tool needs several reads to collect it.
Reply pieces(Reply r, size_t size, int pauseMs)
{
    r.pieceSize = size;
    r.pauseMs = pauseMs;
    return r;
}

// Line i repeats one letter, starting again at "a" after 26 lines, so a lost or doubled chunk
// shifts the text and shows up as a difference. Each line takes width + 1 bytes.
std::string manyLines(int n, size_t width)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(width, static_cast<char>('a' + i % 26)) + "\n";
    return s;
}

// n counts the status line and Content-Type as the first two lines, so the loop adds n - 2 more:
// 15 gives 13 padding lines. The blank line that ends the block is not counted.
std::string headerLines(int n, size_t width)
{
    std::string s = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n";
    for (int i = 2; i < n; ++i) s += "X-Pad-" + std::to_string(i) + ": " + std::string(width, 'p') + "\r\n";
    return s + "\r\n";
}

// Ends the stderr of the failed runs below; a more specific message may stand in front of it.
const std::string kWebErr = "tekvorn: [EW_WEBERR] Web access error.\n";

TEST(Replies, Table)
{
    const std::string big = manyLines(300, 60); // 18 300 bytes of text
    // The header rows probe a limit on lines, not on bytes. Fifteen lines pass and sixteen fail
    // with code 51, while fourteen lines that add up to more than 7000 bytes are accepted. A reply
    // that stops inside its header block also gives 51, but one without any bytes gives 50. With a
    // Content-Length of 4, "abc" and its line end are printed and the rest is dropped.
    const ReplyCase cases[] = {
        {"text/plain to stdout", Peers::Mode::Https, Reply::ok("text/plain", "one\ntwo\r\nthree\n"), 0,
         "one\ntwo\r\nthree\n", ""},
        {"status line HTTP/1.1", Peers::Mode::Http, raw("HTTP/1.1 200 OK\nContent-Type: text/plain\n\n", "x\ny\nz\n"),
         0, "x\ny\nz\n", ""},
        {"text/error to stderr", Peers::Mode::Https, Reply::ok("text/error", "No such report.\n"), 221, "",
         "No such report.\ntekvorn: [EX_CMDRJE] The control command rejected.\n"},
        {"server error", Peers::Mode::Https, Reply::status("500 Internal Server Error"), 131, "",
         "500 Internal Server Error\n", 50},
        {"fifteen header lines", Peers::Mode::Http, raw(headerLines(15, 10), "ok\n"), 0, "ok\n", ""},
        {"sixteen header lines", Peers::Mode::Http, raw(headerLines(16, 10), "ok\n"), 131, "", "", 51},
        {"reply ends inside its header block", Peers::Mode::Https,
         raw("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n"), 131, "", "", 51},
        {"header block beyond 4096 bytes", Peers::Mode::Https, raw(headerLines(14, 600), "ok\n"), 0, "ok\n", ""},
        {"text longer than one chunk", Peers::Mode::Https, Reply::ok("text/plain", big), 0, big, ""},
        {"plain text in slow pieces", Peers::Mode::Http, pieces(Reply::ok("text/plain", big), 1000, 150), 0, big, ""},
        {"content length ends the text", Peers::Mode::Http,
         raw("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\n", "abc\nIGNORED"), 0, "abc\n",
         ""},
        {"no reply at all", Peers::Mode::Http, raw(""), 131, "", "", 50},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Peers s(c.mode);
        ASSERT_EQ(s.login().status, 0);
        // Scripted after the login, which would otherwise receive this reply itself.
        s.server->script(c.reply);
        RunResult r = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
        EXPECT_EQ(r.status, c.status) << describe(r);
        EXPECT_EQ(r.signal, 0);
        EXPECT_TRUE(sameText(r.out, c.out));
        if (c.status == 131) {
            EXPECT_NE(r.err.find(kWebErr), std::string::npos) << r.err;
            // For failed web access the row's text may stand anywhere in stderr, and an empty text
            // matches at once. The other rows need stderr to be equal.
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            // A code of 50 gives "(131-50)": the exit status first, then the inner result code,
            // which tells apart failures that share one status.
            const std::string exitLine = "tekvorn: (131-" + std::to_string(c.code) + ") [EW_WEBERR] Web access error.";
            EXPECT_NE(s.tool.ringLog().find(exitLine), std::string::npos) << exitLine;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

TEST(Replies, TextThatCannotBePrintedFails)
{
    // A listing that never reached its reader is no success.
    Peers s(Peers::Mode::Http);
    ASSERT_EQ(s.login().status, 0);
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the server's reply
    // is good and only the printing goes wrong.
    s.tool.stdoutPath = "/dev/full";
    RunResult r = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
    EXPECT_EQ(r.status, 131) << describe(r);
    EXPECT_NE(r.err.find(kWebErr), std::string::npos) << r.err;
    // Code 56 sets a failed write of the text apart from codes 50 and 51 for bad replies.
    EXPECT_NE(s.tool.ringLog().find("tekvorn: (131-56) [EW_WEBERR] Web access error."), std::string::npos);
}

struct LoginCase {
    const char* name;
    Peers::Mode mode;
    Reply reply;
    int status;
    // Looked for anywhere in stderr; an empty string skips the check.
    std::string errHas;
    bool session; // the next command finds a session
};

TEST(Replies, LoginOutcomes)
{
    // The successful rows vary how the id arrives: after bare line feeds, with a line end behind
    // it, or with extra characters. The check of the following request then requires exactly kSid,
    // so the line end and "EXTRA" must have been dropped before the id was stored.
    const LoginCase cases[] = {
        {"refused", Peers::Mode::Https, Reply::status("403 Forbidden"), 131, "403 Forbidden\n", false},
        {"refused through the proxy", Peers::Mode::ProxyHttps, Reply::status("403 Forbidden"), 131, "403 Forbidden\n",
         false},
        {"no session id", Peers::Mode::Http, Reply::ok("text/plain", "welcome\n"), 131, kWebErr, false},
        {"id after LF LF", Peers::Mode::Http, raw("HTTP/1.0 200 OK\nContent-Type: text/sessionid\n\n", kSid), 0, "",
         true},
        {"id with a line end", Peers::Mode::Https, Reply::ok("text/sessionid", kSid + "\r\n"), 0, "", true},
        {"id longer than 32", Peers::Mode::Https, Reply::ok("text/sessionid", kSid + "EXTRA"), 0, "", true},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        Peers s(c.mode);
        // The script is set before the login here, because the login's own reply is under test.
        s.server->script(c.reply);
        RunResult r = s.login();
        EXPECT_EQ(r.status, c.status) << describe(r);
        if (!c.errHas.empty()) {
            EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
        }
        // A second process shows whether the login stored a session, which its exit status alone
        // would not prove.
        RunResult next = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
        if (c.session) {
            EXPECT_EQ(next.status, 0) << describe(next);
            EXPECT_EQ(s.server->requests().back().form.at("GlobalSessionID"), kSid);
        } else {
            EXPECT_EQ(next.status, 131) << describe(next);
            // The tool refuses by itself here, as it has no session id to send.
            EXPECT_NE(next.err.find("Login is necessary."), std::string::npos) << next.err;
        }
    }
}

TEST(Replies, ServerStatusThroughTheProxy)
{
    // The tunnel's answer (with header lines of its own) is not the reply: the server's
    // status decides and is the one shown, and its fifteen lines still fit.
    ProxyOptions po;
    // This answer has four header lines. Added to the server's fifteen they would make nineteen,
    // over the limit, so the tool has to start counting again once the tunnel stands.
    po.grant = "HTTP/1.0 200 Connection established\r\nProxy-Agent: loop\r\nX-A: 1\r\nX-B: 2\r\n\r\n";
    for (Peers::Mode mode : {Peers::Mode::ProxyHttp, Peers::Mode::ProxyHttps}) {
        SCOPED_TRACE(modeName(mode));
        Peers s(mode, {}, po);
        ASSERT_EQ(s.login().status, 0);
        s.server->script(Reply::status("500 Internal Server Error"));
        RunResult r = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
        EXPECT_EQ(r.status, 131) << describe(r);
        EXPECT_NE(r.err.find("500 Internal Server Error\n"), std::string::npos) << r.err;
        // The tunnel's status text must not be shown in place of the server's.
        EXPECT_EQ(r.err.find("Connection established"), std::string::npos) << r.err;
        s.server->script(raw(headerLines(15, 10), "fits\n"));
        RunResult full = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
        EXPECT_EQ(full.status, 0) << describe(full);
        EXPECT_EQ(full.out, "fits\n");
    }
}

// ---- downloads -------------------------------------------------------------------------------

Reply namedDownload(const std::string& dispositionValue, const std::string& body)
{
    // The value is inserted as given, so a case can supply quotes, path parts or nothing. The
    // length comes from the body: "abc" gives Content-Length: 3.
    return raw(
        "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Disposition-sn: attachment; filename=" +
            dispositionValue + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n",
        body);
}

struct DownloadCase {
    const char* name;
    Reply reply;
    int status;
    const char* file;    // expected file in the target folder, or null for none
    std::string content; // its bytes
};

TEST(Downloads, Table)
{
    // The length is passed explicitly because the data contains a NUL byte, at which a plain C
    // string would end.
    const std::string binary("\r\n\0\x01\xff payload\0", 13);
    Reply cut = Reply::download("cut.tgz", 100000);
    // The server stops halfway through the announced 100000 bytes, so the tool can notice the loss
    // from the length.
    cut.cutAfter = 50000;
    // The tool picks the local file name from the server's header. Only the part after the last
    // slash or backslash counts, so "../x" is saved as "x". A name that is empty or starts with a
    // dot fails the run, and so does a non-200 status, even if the rest of the reply is a complete
    // download. An empty body is valid and creates an empty file.
    const DownloadCase cases[] = {
        {"quoted name", namedDownload("\"cfg.tgz\"", "abc"), 0, "cfg.tgz", "abc"},
        {"unquoted name", namedDownload("cfg.tgz", "abc"), 0, "cfg.tgz", "abc"},
        {"leading line ends and NUL bytes kept", namedDownload("b.bin", binary), 0, "b.bin", binary},
        {"path parts dropped", namedDownload("\"../x\"", "xx"), 0, "x", "xx"},
        {"backslash parts dropped", namedDownload("\"..\\\\..\\\\y\"", "yy"), 0, "y", "yy"},
        {"empty name", namedDownload("\"\"", "zz"), 131, nullptr, ""},
        {"dot", namedDownload(".", "zz"), 131, nullptr, ""},
        {"dot dot", namedDownload("\"..\"", "zz"), 131, nullptr, ""},
        {"hidden name", namedDownload(".bashrc", "zz"), 131, nullptr, ""},
        {"cut short", cut, 131, nullptr, ""},
        {"error status",
         raw("HTTP/1.0 500 Internal Server Error\r\nContent-Type: application/octet-stream\r\n"
             "Content-Disposition-sn: attachment; filename=cfg.tgz\r\nContent-Length: 3\r\n\r\n",
             "err"),
         131, nullptr, ""},
        {"empty file", namedDownload("e.tgz", ""), 0, "e.tgz", ""},
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Peers s(Peers::Mode::Https);
        ASSERT_EQ(s.login().status, 0);
        s.server->script(c.reply);
        RunResult r = s.tool.run(
            {"download", "report", "-report", "r", "-targetfolder", s.tool.targetDir(), "-servername", "127.0.0.1"});
        EXPECT_EQ(r.status, c.status) << describe(r);
        if (c.file) {
            // The name must match and be the only entry, so a file saved under a second name would
            // also fail.
            EXPECT_EQ(tknet::listDir(s.tool.targetDir()), std::vector<std::string>{c.file});
            EXPECT_EQ(tknet::readFile(s.tool.targetDir() + "/" + c.file), c.content);
        } else {
            EXPECT_TRUE(tknet::listDir(s.tool.targetDir()).empty()); // no part file, no temporary
            EXPECT_NE(r.err.find(kWebErr), std::string::npos) << r.err;
        }
    }
}

TEST(Downloads, ReplacesButNeverDestroysOnFailure)
{
    Peers s(Peers::Mode::Https);
    ASSERT_EQ(s.login().status, 0);
    const std::string path = s.tool.targetDir() + "/cfg.tgz";
    // Longer than either download that follows, so a file overwritten in place would show leftover
    // old bytes at its end.
    const std::string old(10000, 'o');
    tknet::writeFile(path, old);
    std::vector<std::string> words = {"download",      "report",           "-report",     "r",
                                      "-targetfolder", s.tool.targetDir(), "-servername", "127.0.0.1"};
    // A broken download leaves the earlier file as it was.
    Reply cut = Reply::download("cfg.tgz", 8000);
    cut.cutAfter = 3000;
    s.server->script(cut);
    EXPECT_EQ(s.tool.run(words).status, 131);
    EXPECT_EQ(tknet::readFile(path), old);
    // A whole one replaces it, shorter as it is.
    s.server->script(namedDownload("cfg.tgz", "new"));
    EXPECT_EQ(s.tool.run(words).status, 0);
    EXPECT_EQ(tknet::readFile(path), "new");
    // A link at the name is replaced, its target left alone.
    const std::string victim = s.tool.installDir() + "victim";
    // The link's target lies outside the target folder; writing through the link would change
    // "keep" to "data".
    tknet::writeFile(victim, "keep");
    std::filesystem::remove(path);
    std::filesystem::create_symlink(victim, path);
    s.server->script(namedDownload("cfg.tgz", "data"));
    EXPECT_EQ(s.tool.run(words).status, 0);
    EXPECT_EQ(tknet::readFile(victim), "keep");
    // The name must now be a regular file with the new data, not a link to it.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(tknet::readFile(path), "data");
    EXPECT_EQ(tknet::listDir(s.tool.targetDir()), std::vector<std::string>{"cfg.tgz"});
}

TEST(Downloads, LargeFilesMatchTheirHash)
{
    // 64 << 20 is 67108864 bytes, far more than arrives in a single read.
    const uint64_t size = 64ull << 20;
    for (Peers::Mode mode : {Peers::Mode::Http, Peers::Mode::Https}) {
        SCOPED_TRACE(modeName(mode));
        Peers s(mode);
        // Raised from the default of 3000 so that a slow machine does not run into the wait limit
        // during the transfer.
        s.tool.waitMs = 20000;
        ASSERT_EQ(s.login().status, 0);
        // The 7 selects the byte pattern the server generates, and the expected hash below must be
        // made with the same number and size.
        s.server->script(Reply::download("big.bin", size, 7));
        RunResult r = s.tool.run(
            {"download", "report", "-report", "big", "-targetfolder", s.tool.targetDir(), "-servername", "127.0.0.1"});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_EQ(loopback::fileSha256Hex(s.tool.targetDir() + "/big.bin"), loopback::patternSha256Hex(7, size));
    }
}

TEST(Downloads, EndOfTlsWithoutCloseNotify)
{
    // A download whose length is complete needs no close_notify; a text reply without
    // a length ends only with one, else it may be cut and counts as failed.
    Peers s(Peers::Mode::Https);
    ASSERT_EQ(s.login().status, 0);
    // The header announces five bytes and all five arrive, so the end of the file is known without
    // any closing message.
    Reply d = namedDownload("n.bin", "12345");
    d.closeNotify = false;
    s.server->script(d);
    EXPECT_EQ(s.tool
                  .run({"download", "report", "-report", "r", "-targetfolder", s.tool.targetDir(), "-servername",
                        "127.0.0.1"})
                  .status,
              0);
    EXPECT_EQ(tknet::readFile(s.tool.targetDir() + "/n.bin"), "12345");
    Reply t = Reply::ok("text/plain", "partial\n");
    // Without that message the tool cannot tell a finished text from a connection cut off early.
    t.closeNotify = false;
    s.server->script(t);
    RunResult r = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
    EXPECT_EQ(r.status, 131) << describe(r);
}

// ---- transport failures ----------------------------------------------------------------------

uint16_t closedPort()
{
    // Finds a port on which nothing listens. Binding to port 0, as the zeroed address asks, lets
    // the system choose a free one, getsockname reads it back, and closing the socket without a
    // listen leaves connections to it refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

struct CertCase {
    const char* name;
    loopback::CertKind cert;
    // The name the tool is told to connect to, and so the name the certificate is checked against.
    std::string host;
};

TEST(Transport, CertificatesThatMustFail)
{
    // Two rows share the wrong-name certificate and differ in the host typed, once an address and
    // once a name, so both kinds of comparison are covered.
    const CertCase cases[] = {
        {"wrong name", loopback::CertKind::WrongName, "127.0.0.1"},
        {"untrusted issuer", loopback::CertKind::SelfSigned, "127.0.0.1"},
        {"expired", loopback::CertKind::Expired, "127.0.0.1"},
        {"name not in the certificate", loopback::CertKind::WrongName, "localhost"},
    };
    // Through the proxy the TLS handshake runs inside the tunnel, and the certificate must be
    // checked there just as on a direct connection.
    for (Peers::Mode mode : {Peers::Mode::Https, Peers::Mode::ProxyHttps}) {
        for (const CertCase& c : cases) {
            SCOPED_TRACE(std::string(modeName(mode)) + " " + c.name);
            ServerOptions o;
            o.cert = c.cert;
            Peers s(mode, o);
            RunResult r = s.login(c.host);
            EXPECT_EQ(r.status, 131) << describe(r);
            EXPECT_NE(r.err.find("tekvorn: Please confirm the setting of proxy server.\n" + kWebErr), std::string::npos)
                << r.err;
            // The server may have recorded a connection, but the handshake must fail before any
            // request, and with it the password, is sent.
            for (const auto& req : s.server->requests()) EXPECT_TRUE(req.raw.empty());
        }
    }
}

// The counterpart of the failing cases: with the default certificate "localhost" is accepted, so
// the refusal of that name above is due to the certificate and not to the name.
TEST(Transport, TrustedByName)
{
    Peers s(Peers::Mode::Https);
    RunResult r = s.login("localhost");
    EXPECT_EQ(r.status, 0) << describe(r);
}

TEST(Transport, PeersThatFail)
{
    struct Case {
        const char* name;
        Peers::Mode mode;
        // Sets up the server after it has started. Null for cases that need nothing there or that
        // are arranged through the proxy options or the port.
        std::function<void(Peers&)> arrange;
        std::string errHas;
    };
    // Each peer breaks off at another stage: no listener, no answer, a close before the request is
    // read, a proxy that says no, and a tunnel that drops once granted.
    const Case cases[] = {
        {"refused", Peers::Mode::Https, nullptr, "Server is no response.\n"},
        {"silent", Peers::Mode::Https,
         [](Peers& s) {
             Reply r;
             r.mode = Reply::Mode::Silent;
             s.server->script(r);
         },
         kWebErr},
        {"silent plain", Peers::Mode::Http,
         [](Peers& s) {
             Reply r;
             r.mode = Reply::Mode::Silent;
             s.server->script(r);
         },
         kWebErr},
        {"closes at once", Peers::Mode::Http,
         [](Peers& s) {
             Reply r;
             r.mode = Reply::Mode::CloseBeforeReading;
             s.server->script(r);
         },
         kWebErr},
        {"closes after the handshake", Peers::Mode::Https,
         [](Peers& s) {
             Reply r;
             r.mode = Reply::Mode::CloseBeforeReading;
             s.server->script(r);
         },
         kWebErr},
        {"proxy refuses", Peers::Mode::ProxyHttps, nullptr,
         "tekvorn: Please confirm the setting of server.\n" + kWebErr},
        {"tunnel dies", Peers::Mode::ProxyHttp, nullptr, kWebErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProxyOptions po;
        // The proxy takes its options when Peers constructs it, so these two cases cannot wait for
        // arrange.
        if (std::string(c.name) == "proxy refuses") po.refusal = "HTTP/1.0 403 Forbidden\r\n\r\n";
        if (std::string(c.name) == "tunnel dies") po.dropAfterGrant = true;
        Peers s(c.mode, {}, po);
        s.tool.waitMs = 1500; // short, yet room for a sanitized handshake on a busy machine
        std::vector<std::string> words = tknet::loginWords(s.server->port());
        // Relies on loginWords putting the port last; another order there would overwrite the
        // wrong word.
        if (std::string(c.name) == "refused") words.back() = std::to_string(closedPort());
        if (c.arrange) c.arrange(s);
        auto start = std::chrono::steady_clock::now();
        RunResult r = s.tool.run(words);
        // A peer that closes early can raise SIGPIPE in the writer, so the run has to end by an
        // exit and not by a signal.
        EXPECT_EQ(r.signal, 0) << "the tool died";
        EXPECT_EQ(r.status, 131) << describe(r);
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
        // Well above the wait of 1.5 seconds, so it catches a run that hangs without failing on a
        // slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // The failed login leaves no session behind.
        RunResult next = s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"});
        EXPECT_EQ(next.status, 131);
    }
}

TEST(Transport, HandshakeWithASilentPeerIsBounded)
{
    // A peer that takes the connection but never answers the handshake.
    ServerOptions o;
    Peers s(Peers::Mode::Http, o);
    // The server speaks plain HTTP, and without this variable the tool starts a TLS handshake with
    // it. The silent script then leaves that handshake unanswered, whereas the silent TLS server
    // above completes it and goes quiet afterwards.
    s.tool.baseEnv.erase("TEKVORN_PROTOCOL");
    s.tool.waitMs = 1500; // short, yet room for a sanitized handshake on a busy machine
    Reply silent;
    silent.mode = Reply::Mode::Silent;
    s.server->script(silent);
    auto start = std::chrono::steady_clock::now();
    RunResult r = s.login();
    EXPECT_EQ(r.status, 131) << describe(r);
    EXPECT_NE(r.err.find("tekvorn: Please confirm the setting of proxy server.\n" + kWebErr), std::string::npos)
        << r.err;
    // The wait limit has to cover the handshake too, not just the reading of a reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The host name carries a line end and a header of its own. Copied into a Host or CONNECT line it
// would add that header, so the run has to fail before anything is sent to the server.
TEST(Transport, ControlBytesNeverReachTheWire)
{
    for (Peers::Mode mode : {Peers::Mode::Http, Peers::Mode::ProxyHttp}) {
        SCOPED_TRACE(modeName(mode));
        Peers s(mode);
        RunResult r = s.login("127.0.0.1\r\nX-Injected: 1");
        EXPECT_NE(r.status, 0) << describe(r);
        EXPECT_TRUE(s.server->requests().empty());
        if (s.proxy) {
            // A CONNECT may have been made, but it must not contain the added header.
            for (const std::string& c : s.proxy->connectRequests()) EXPECT_EQ(c.find("X-Injected"), std::string::npos);
        }
    }
}

TEST(Transport, TraceOnKeepsSecretsOut)
{
    // With every trace on, requests and replies are dumped; the password and the
    // session id still stay out (checked by Peers).
    for (Peers::Mode mode : {Peers::Mode::Http, Peers::Mode::ProxyHttps}) {
        Peers s(mode);
        s.tool.baseEnv["TEKVORN_LOG"] = "1005";
        ASSERT_EQ(s.login().status, 0);
        ASSERT_EQ(s.tool.run({"get", "reportinfo", "-servername", "127.0.0.1"}).status, 0);
        const std::string log = s.tool.ringLog();
        // The dump keeps the shape of the login body and puts placeholders where the user name and
        // password were, so the test proves both that tracing was on and that the values were
        // replaced.
        EXPECT_NE(log.find("act=login&user=<user_name>&pass=<password>"), std::string::npos);
        // The session id is left out after its "=", while the fields behind it stay readable.
        EXPECT_NE(log.find("GlobalSessionID=&act=get&obj=reportinfo"), std::string::npos);
    }
}

} // namespace

namespace {

// Runs in a child process because a SIGPIPE would otherwise end the whole test program. The child
// reports through its exit code: 0 when the write returned an error, 2 when the setup failed, 3
// when the write claimed success.
TEST(Transport, WriteToAClosedSocketIsAnError)
{
    // As a shell starts the tool: SIGPIPE at its default, which would end the process.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        auto handle = std::make_unique<QmrHandle>();
        QmrHandle* hdlp = handle.get();
        // Called after SIGPIPE is back at its default, so whatever shields the write from the
        // signal must come from the tool's own code.
        if (QmrTransMgr_Init(hdlp, 0) != 0) _exit(2);
        int pair[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
        // With the other end closed, a write to pair[0] fails with EPIPE and by default raises
        // SIGPIPE.
        close(pair[1]);
        hdlp->net.trans.sock = pair[0];
        const char data[] = "POST / HTTP/1.0\r\n\r\n";
        // One less than sizeof leaves out the terminating NUL.
        int r = QmrDrvWeb_Write(hdlp, data, sizeof data - 1);
        QmrTransMgr_Exit(hdlp, 0);
        // _exit keeps the child from returning into the test framework and running the remaining
        // tests a second time.
        _exit(r < 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Checked first, because WEXITSTATUS has a meaning only for a child that exited.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
