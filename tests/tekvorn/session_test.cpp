// The session file and the run's session lifecycle, with a scripted exchange in place of the
// server. Every run logs in with the same distinctive password; no log may ever hold it.
#include "support/scripted_exchange.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tektest::ExchangeCall;
using tektest::InstallDir;
using tektest::ScriptedExchange;
using tektest::ScriptedReply;

namespace {

constexpr const char* kPassword = "Pw0rdXYZq9";
constexpr long long kT0 = 1800000000;                        // a fixed "now"
const std::string kSid = "S3ss10nIdAbCdEfGhIjKlMnOpQrStUvW"; // 32 characters

struct RunOut {
    int status;
    std::string err;
};

class TekvornSession : public ::testing::Test {
protected:
    InstallDir dir;
    // A test that hands out another session id must add it here, or TearDown will not look for it
    // in the log. kSid is there from the start because loginOk uses it by default.
    std::vector<std::string> sessionIds{kSid};

    std::string cfile() const { return dir.file("tekvorncer"); }

    // Runs the whole program inside the test process, with clock, console and server supplied by
    // the test. A session belongs to a console, so a different console value plays another shell,
    // and a later now plays the passing of time.
    RunOut run(std::vector<std::string> words, ScriptedExchange& ex, int console = 4242, long long now = kT0)
    {
        // The program name must go in before the pointers are taken, since growing the vector can
        // move the strings.
        words.insert(words.begin(), "tekvorn");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        QmrRunContext ctx;
        ctx.installDir = dir.path();
        // Every lookup finds nothing, so settings in the tester's own environment cannot change
        // the result.
        ctx.getenv = [](const char*) -> const char* { return nullptr; };
        ctx.now = [now] { return now; };
        ctx.consoleHandle = [console] { return console; };
        ctx.exchange = &ex;
        char* errbuf = nullptr;
        std::size_t errlen = 0;
        FILE* err = open_memstream(&errbuf, &errlen);
        FILE* out = std::fopen("/dev/null", "w");
        ctx.err = err;
        ctx.out = out;
        const int status = qmr_qmrtmain(static_cast<int>(words.size()), argv.data(), ctx);
        // The buffer and length of open_memstream are only valid after a flush or close, so the
        // stream is closed before they are read.
        std::fclose(err);
        std::fclose(out);
        RunOut r{status, std::string(errbuf, errlen)};
        // The buffer belongs to the caller of open_memstream; r already holds a copy.
        std::free(errbuf);
        return r;
    }

    RunOut login(ScriptedExchange& ex, int console = 4242, long long now = kT0, const char* server = "127.0.0.1")
    {
        return run({"-login", "admin", kPassword, "-servername", server}, ex, console, now);
    }

    // Records are counted from 1 and are 624 bytes each, so record 4 is bytes 1872 to 2495. The
    // file must be at least n * 624 bytes long, because the range is not checked.
    std::vector<unsigned char> record(int n) const
    {
        const std::string data = tektest::readFile(cfile());
        return std::vector<unsigned char>(data.begin() + (n - 1) * 624, data.begin() + n * 624);
    }

    void pokeRecord(int n, const std::vector<unsigned char>& rec)
    {
        // Opening with r+b changes the bytes in place; mode w would empty the file and destroy the
        // other nine records.
        FILE* f = std::fopen(cfile().c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, (n - 1) * 624, SEEK_SET);
        std::fwrite(rec.data(), 1, rec.size(), f);
        std::fclose(f);
    }

    // These checks run after every test of the fixture, so a new test gets them without asking, as
    // long as its ids are in sessionIds.
    void TearDown() override
    {
        // Whatever the run did, neither the password nor a session id lands in a log, and the
        // session file never holds the password.
        const std::string log = tektest::readFile(dir.file("log/tekvorn.log"));
        EXPECT_EQ(log.find(kPassword), std::string::npos);
        for (const auto& id : sessionIds) EXPECT_EQ(log.find(id), std::string::npos) << id;
        EXPECT_EQ(tektest::readFile(cfile()).find(kPassword), std::string::npos);
    }
};

// The defaults describe an exchange that works: no failure code, a 200 status line and no delay. A
// failCode such as 82 becomes the result of the run, while the bits in contents tell what the
// answer held.
ScriptedReply reply(unsigned bits, const std::string& sid = "", int failCode = 0,
                    const std::string& status = "HTTP/1.0 200 OK", int delayMs = 0)
{
    ScriptedReply r;
    r.contents = bits;
    r.sessionid = sid;
    r.failCode = failCode;
    r.statusLine = status;
    r.delayMs = delayMs;
    return r;
}

ScriptedReply loginOk(const std::string& sid = kSid)
{
    return reply(QMR_CONT_200OK, sid);
}

// A logout without a session ends with 0 and never reaches the server, but still creates the
// files. Other tests use the same run to lay them out.
TEST_F(TekvornSession, FileCreatedWithTenFreeRecords)
{
    ScriptedExchange ex;
    const RunOut r = run({"-logout", "-servername", "127.0.0.1"}, ex);
    EXPECT_EQ(r.status, 0); // nothing to log out
    EXPECT_TRUE(ex.calls.empty());
    struct stat st {};
    ASSERT_EQ(stat(cfile().c_str(), &st), 0);
    // Ten records of 624 bytes.
    EXPECT_EQ(st.st_size, 6240);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (int n = 1; n <= 10; ++n) {
        const auto rec = record(n);
        // A state of -1 marks a free record; a logged in session has 0.
        EXPECT_EQ(qmr_rec::state(rec.data()), -1);
        EXPECT_EQ(qmr_rec::serial(rec.data()), -1);
    }
    struct stat lst {};
    ASSERT_EQ(stat(dir.file("log").c_str(), &lst), 0);
    EXPECT_EQ(lst.st_mode & 0777, 0700u);
    EXPECT_EQ(stat(dir.file("log/tekvorn.log").c_str(), &lst), 0);
    EXPECT_EQ(lst.st_mode & 0777, 0600u);
}

TEST_F(TekvornSession, LoginThenCommandUsesTheSession)
{
    ScriptedExchange ex;
    ex.replies = {loginOk()};
    ASSERT_EQ(login(ex).status, 0);
    auto rec = record(1);
    EXPECT_EQ(qmr_rec::state(rec.data()), 0);
    EXPECT_EQ(qmr_rec::console(rec.data()), 4242);
    EXPECT_EQ(qmr_rec::user(rec.data()), "admin");
    EXPECT_EQ(qmr_rec::sessionid(rec.data()), kSid); // 32 characters, no terminator
    // The login names no port, so this is the default.
    EXPECT_EQ(qmr_rec::port(rec.data()), 5443);
    // A session lasts 180 seconds from its last use. The command below runs at kT0 + 100 and moves
    // the end to kT0 + 280.
    EXPECT_EQ(qmr_rec::expiry(rec.data()), kT0 + 180);
    const unsigned char localhost[4] = {127, 0, 0, 1};
    // The server address is kept as four bytes at offset 32, in the order in which it is written.
    EXPECT_EQ(std::memcmp(rec.data() + 32, localhost, 4), 0);

    ScriptedExchange ex2;
    ex2.replies = {reply(QMR_CONT_200OK)};
    EXPECT_EQ(run({"get", "reportinfo", "-servername", "127.0.0.1"}, ex2, 4242, kT0 + 100).status, 0);
    ASSERT_EQ(ex2.calls.size(), 1u);
    EXPECT_EQ(ex2.calls[0].sessionid, kSid);
    // The command writes the record again to move the expiry, so the fields it has no new value
    // for must come through unchanged.
    rec = record(1);
    EXPECT_EQ(qmr_rec::expiry(rec.data()), kT0 + 280);
    EXPECT_EQ(std::memcmp(rec.data() + 32, localhost, 4), 0); // still names its server
    EXPECT_EQ(qmr_rec::user(rec.data()), "admin");
    EXPECT_EQ(qmr_rec::sessionid(rec.data()), kSid);
}

TEST_F(TekvornSession, NoUsableSessionMeansLoginAgain)
{
    ScriptedExchange ex;
    ex.replies = {loginOk()};
    ASSERT_EQ(login(ex, 4242, kT0, "127.0.0.1").status, 0);
    struct Case {
        const char* name;
        int console;
        long long now;
        const char* server;
        bool cleared;
    };
    // Console, server and time must all fit before a session is used. The expired case has to stay
    // last because it clears the record; the two before it need the session alive and must leave
    // it so.
    const Case cases[] = {
        {"another shell", 5151, kT0 + 10, "127.0.0.1", false},
        {"another server", 4242, kT0 + 10, "127.0.0.2", false},
        {"expired", 4242, kT0 + 181, "127.0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedExchange ex2;
        const RunOut r = run({"get", "reportinfo", "-servername", c.server}, ex2, c.console, c.now);
        EXPECT_EQ(r.status, 131);
        EXPECT_EQ(r.err, "tekvorn: Please login again.\ntekvorn: [EW_COMERR] Login is necessary.\n");
        // The run is refused before anything is sent to the server.
        EXPECT_TRUE(ex2.calls.empty());
        EXPECT_EQ(qmr_rec::state(record(1).data()), c.cleared ? -1 : 0);
    }
}

TEST_F(TekvornSession, TenForeignSessionsLeaveNoRoom)
{
    // Each login comes from a new console and takes the first free record, so console n ends up in
    // record n.
    for (int console = 1; console <= 10; ++console) {
        ScriptedExchange ex;
        ex.replies = {loginOk("sid" + std::to_string(console) + "xyz")};
        sessionIds.push_back("sid" + std::to_string(console) + "xyz");
        ASSERT_EQ(login(ex, console).status, 0);
        EXPECT_EQ(qmr_rec::console(record(console).data()), console);
    }
    ScriptedExchange ex;
    const RunOut r = login(ex, 11, kT0 + 10);
    EXPECT_EQ(r.status, 131);
    EXPECT_EQ(r.err, "tekvorn: Please check starting application.\ntekvorn: [EW_MAXAPP] Maximum application start.\n");
    // With ten live sessions of other shells the login is turned down without asking the server,
    // as a new session could not be stored.
    EXPECT_TRUE(ex.calls.empty());

    // Once one of them has expired, its record is logged out and reused.
    auto rec = record(4);
    // Moving the expiry in the file makes just this one session old. At kT0 + 10 the other nine
    // are still valid until kT0 + 180.
    qmr_rec::setExpiry(rec.data(), kT0 - 1);
    pokeRecord(4, rec);
    ScriptedExchange ex2;
    // Replies are used in order, so the logout of the old session takes the first and the new
    // login the second.
    ex2.replies = {reply(QMR_CONT_200OK), loginOk("newsid11")};
    sessionIds.push_back("newsid11");
    ASSERT_EQ(login(ex2, 11, kT0 + 10).status, 0);
    ASSERT_EQ(ex2.calls.size(), 2u);
    EXPECT_EQ(ex2.calls[0].command, "-logout");
    // The id comes from the old record, so it has to be read before the new login overwrites it.
    EXPECT_EQ(ex2.calls[0].sessionid, "sid4xyz");
    EXPECT_EQ(ex2.calls[1].command, "-login");
    EXPECT_EQ(qmr_rec::console(record(4).data()), 11);
    EXPECT_EQ(qmr_rec::sessionid(record(4).data()), "newsid11");
}

// An expired session of another server is reused without sending its id to this server.
TEST_F(TekvornSession, ExpiredSessionOfAnotherServerIsNotSentHere)
{
    for (int console = 1; console <= 10; ++console) {
        ScriptedExchange ex;
        ex.replies = {loginOk("other" + std::to_string(console))};
        sessionIds.push_back("other" + std::to_string(console));
        ASSERT_EQ(login(ex, console, kT0, "10.0.0.1").status, 0);
    }
    ScriptedExchange ex;
    ex.replies = {loginOk()};
    ASSERT_EQ(login(ex, 11, kT0 + 500, "127.0.0.1").status, 0);
    ASSERT_EQ(ex.calls.size(), 1u);
    EXPECT_EQ(ex.calls[0].command, "-login");
    EXPECT_EQ(qmr_rec::console(record(1).data()), 11);
}

TEST_F(TekvornSession, LoginOverOwnLiveSessionLogsItOutAndReusesTheRecord)
{
    ScriptedExchange ex;
    ex.replies = {loginOk("firstsid")};
    sessionIds.push_back("firstsid");
    ASSERT_EQ(login(ex).status, 0);
    ScriptedExchange other;
    other.replies = {loginOk("othersid")};
    sessionIds.push_back("othersid");
    // The second session has the same server but another console, to show that the login below
    // touches only its own shell's record.
    ASSERT_EQ(login(other, 777).status, 0); // record 2, another shell

    ScriptedExchange ex2;
    ex2.replies = {reply(QMR_CONT_200OK), loginOk("secondsid")};
    sessionIds.push_back("secondsid");
    ASSERT_EQ(login(ex2, 4242, kT0 + 20).status, 0);
    ASSERT_EQ(ex2.calls.size(), 2u);
    EXPECT_EQ(ex2.calls[0].command, "-logout");
    EXPECT_EQ(ex2.calls[0].server, "127.0.0.1");
    EXPECT_EQ(ex2.calls[0].sessionid, "firstsid");
    EXPECT_EQ(ex2.calls[1].command, "-login");
    // The login must go out without an id, even though the same run has just used the old one for
    // the logout.
    EXPECT_EQ(ex2.calls[1].sessionid, "");
    EXPECT_EQ(qmr_rec::sessionid(record(1).data()), "secondsid");
    EXPECT_EQ(qmr_rec::sessionid(record(2).data()), "othersid");
    // The new session replaced the old one in record 1; had it taken a further record, one of
    // these would be in use.
    for (int n = 3; n <= 10; ++n) EXPECT_EQ(qmr_rec::state(record(n).data()), -1);
}

TEST_F(TekvornSession, FailedLoginFreesItsRecord)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        int status;
        std::string err;
    };
    // An HTTP refusal still exits with 0 and prints the status line without its protocol part. A
    // missing answer exits with 131, and a 200 answer flagged as text/error counts as a rejected
    // command and exits with 221.
    const Case cases[] = {
        {"refused", reply(QMR_CONT_403, "", 0, "HTTP/1.0 403 Forbidden"), 0, "403 Forbidden\n"},
        {"no 200", reply(0, "", 0, "HTTP/1.0 500 Internal Server Error"), 0, "500 Internal Server Error\n"},
        {"no response", reply(0, "", 82), 131,
         "tekvorn: Input argument server is incorrect or server is not ready.\ntekvorn: [EW_WEBERR] Server is no "
         "response.\n"},
        {"rejected in text/error", reply(QMR_CONT_200OK | QMR_CONT_TEXTERROR), 221,
         "tekvorn: [EX_CMDRJE] The control command rejected.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedExchange ex;
        ex.replies = {c.reply};
        const RunOut r = login(ex);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // The cases share one folder, so each login finds record 1 free only because the failure
        // before it gave the record back.
        EXPECT_EQ(qmr_rec::state(record(1).data()), -1);
        EXPECT_EQ(qmr_rec::user(record(1).data()), "");
    }
}

TEST_F(TekvornSession, LogoutClearsTheRecordAndRejectedCommandExits221)
{
    ScriptedExchange ex;
    ex.replies = {loginOk()};
    ASSERT_EQ(login(ex).status, 0);
    ScriptedExchange rej;
    rej.replies = {reply(QMR_CONT_200OK | QMR_CONT_TEXTERROR)};
    const RunOut r = run({"delete", "report", "-servername", "127.0.0.1", "-report", "r"}, rej);
    EXPECT_EQ(r.status, 221);
    EXPECT_EQ(r.err, "tekvorn: [EX_CMDRJE] The control command rejected.\n");
    // A rejected command does not end the session, so the logout below still finds one to send.
    EXPECT_EQ(qmr_rec::state(record(1).data()), 0);

    // No reply is scripted for this logout; it must still end with 0 and clear the record.
    ScriptedExchange out;
    const RunOut lo = run({"-logout", "-servername", "127.0.0.1"}, out);
    EXPECT_EQ(lo.status, 0) << lo.err;
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].sessionid, kSid);
    const auto rec = record(1);
    EXPECT_EQ(qmr_rec::state(rec.data()), -1);
    EXPECT_EQ(qmr_rec::sessionid(rec.data()), "");
}

TEST_F(TekvornSession, ConcurrentLoginsGetDistinctRecords)
{
    ScriptedExchange seed; // lay the files out first
    ASSERT_EQ(run({"-logout", "-servername", "127.0.0.1"}, seed).status, 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ScriptedExchange ex;
            // The 300 ms delay keeps one login waiting for its answer while the other picks a
            // record. If a record were not claimed before the exchange, both could choose the same
            // one.
            ex.replies = {reply(QMR_CONT_200OK, "kid" + std::to_string(k), 0, "HTTP/1.0 200 OK", 300)};
            // Different consoles keep the second login from replacing the first as a session of
            // its own shell.
            const RunOut r = login(ex, 9000 + k);
            // _exit leaves the child without going through TearDown or the other tests; the parent
            // does the checking.
            _exit(r.status);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int st = 0;
        waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    // The children ran on their own copies of the fixture, so the parent has to add the ids before
    // TearDown searches the log.
    sessionIds.push_back("kid0");
    sessionIds.push_back("kid1");
    std::set<std::string> ids;
    for (int n = 1; n <= 10; ++n) {
        const auto rec = record(n);
        if (qmr_rec::state(rec.data()) == 0) ids.insert(qmr_rec::sessionid(rec.data()));
    }
    // Two logins in one record would leave only the later id, and the set would have one member.
    EXPECT_EQ(ids, (std::set<std::string>{"kid0", "kid1"}));
}

TEST_F(TekvornSession, BrokenFileIsIllegal)
{
    ScriptedExchange seed;
    ASSERT_EQ(run({"-logout", "-servername", "127.0.0.1"}, seed).status, 0);
    const std::string good = tektest::readFile(cfile());
    const std::string illegal = "tekvorn: Please move 'tekvorncer' file from the installation directory.\ntekvorn: "
                                "[EW_SYSERR] The file is illegal.\n";
    auto badMarker = [&](int n) {
        std::string d = good;
        // Byte 610 of a record is part of its marker; for record 10 that is offset 9 * 624 + 610 =
        // 6226. An exclusive or with a value other than zero always changes the byte.
        d[static_cast<std::size_t>((n - 1) * 624 + 610)] ^= 0x5A;
        return d;
    };
    struct Case {
        const char* name;
        std::string data;
        bool fails;
    };
    // A wrong size and a broken marker in the first or last record are refused. Damage to the
    // marker of record 5 goes through, since a run looks only at both ends of the file.
    const Case cases[] = {
        {"one record", good.substr(0, 624), true},   {"empty", "", true},
        {"marker of record 1", badMarker(1), true},  {"marker of record 10", badMarker(10), true},
        {"marker of record 5", badMarker(5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the whole content anew, so no damage is left over from the one before.
        tektest::writeFile(cfile(), c.data);
        ScriptedExchange ex;
        const RunOut r = run({"-logout", "-servername", "127.0.0.1"}, ex);
        EXPECT_EQ(r.status, c.fails ? 131 : 0);
        EXPECT_EQ(r.err, c.fails ? illegal : "");
    }
}

TEST_F(TekvornSession, FileMustBeThisUsersOwnAndNoLink)
{
    ScriptedExchange seed;
    ASSERT_EQ(run({"-logout", "-servername", "127.0.0.1"}, seed).status, 0);
    const std::string target = dir.file("elsewhere");
    ASSERT_EQ(rename(cfile().c_str(), target.c_str()), 0);
    // Content, owner and mode of the file are still good, so the link alone causes the refusal.
    ASSERT_EQ(symlink(target.c_str(), cfile().c_str()), 0);
    ScriptedExchange ex;
    RunOut r = run({"-logout", "-servername", "127.0.0.1"}, ex);
    EXPECT_EQ(r.status, 131);
    EXPECT_EQ(r.err, "tekvorn: Please check target file statement.\ntekvorn: [EW_SYSERR] Certificate file invalid.\n");

    ASSERT_EQ(unlink(cfile().c_str()), 0);
    ASSERT_EQ(rename(target.c_str(), cfile().c_str()), 0);
    // The real file is back under its name, and now only the mode is wrong. The second line of the
    // message stays the same, but the hint changes from statement to permission.
    ASSERT_EQ(chmod(cfile().c_str(), 0644), 0);
    r = run({"-logout", "-servername", "127.0.0.1"}, ex);
    EXPECT_EQ(r.status, 131);
    EXPECT_EQ(r.err, "tekvorn: Please check target file permission.\ntekvorn: [EW_SYSERR] Certificate file invalid.\n");
    // The ring log gathers lines from all three runs, so the message is searched for rather than
    // expected in a fixed place. Its number is the recorded error 202, not the exit code.
    const auto lines = tektest::ringLogLines(dir.file("log/tekvorn.log"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l == "tekvorn: (131-202) [EW_SYSERR] Certificate file invalid."; }),
              lines.end());
}

// A run started with standard output closed must not print into the session file or the
// ring log, which would otherwise take that descriptor.
TEST(TekvornSessionFile, ClosedStandardOutputLeavesTheFilesWhole)
{
    InstallDir dir;
    // Help is the run that prints most, and it is also the first in this folder, so the files are
    // created while descriptor 1 is free.
    EXPECT_EQ(tektest::runTool(dir, {"-h"}, {}, true).status, 0);
    EXPECT_EQ(tektest::runTool(dir, {"-logout", "-servername", "127.0.0.1"}, {}, true).status, 0);
    // This run has standard output open again and reads what the two before it left. It would fail
    // with an illegal file if either had damaged the session file.
    const auto r = tektest::runTool(dir, {"-logout", "-servername", "127.0.0.1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tektest::readFile(dir.file("tekvorncer")).find("Usage"), std::string::npos);
    EXPECT_TRUE(tektest::readRingLog(dir.file("log/tekvorn.log")).wellFormed);
}

TEST(TekvornSessionRecord, FieldsRoundTripAndExpiryPast2038)
{
    unsigned char rec[624];
    qmr_rec::fresh(rec, 3);
    EXPECT_EQ(qmr_rec::state(rec), -1);
    // This is 4294979641; a 32-bit field would drop the upper half and read back 12345.
    const long long later = (1LL << 32) + 12345; // beyond 2106, beyond any 32-bit field
    qmr_rec::setExpiry(rec, later);
    EXPECT_EQ(qmr_rec::expiry(rec), later);
    // A record written before 2038 reads the same: the upper half is zero.
    qmr_rec::setExpiry(rec, 1800000000);
    // Bytes 20 to 23 hold the upper half of the expiry, and 1800000000 fits in the lower one.
    EXPECT_EQ(rec[20] | rec[21] | rec[22] | rec[23], 0);
    EXPECT_EQ(qmr_rec::expiry(rec), 1800000000);
    // The largest port would come back as -1 from a signed 16-bit read.
    qmr_rec::setPort(rec, 65535);
    EXPECT_EQ(qmr_rec::port(rec), 65535);
    qmr_rec::setSessionid(rec, kSid.c_str());
    // The id fills its field completely, so the reader must stop at 32 bytes instead of looking
    // for a terminator.
    EXPECT_EQ(qmr_rec::sessionid(rec), kSid);
    qmr_rec::setUser(rec, std::string(300, 'u').c_str());
    // A name of 300 characters is cut to 255 and does not run on into the fields behind it.
    EXPECT_EQ(qmr_rec::user(rec).size(), 255u);
}

} // namespace
