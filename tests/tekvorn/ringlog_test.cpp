// The ring log: layout, wrapping, cutting of long lines, routing by trace level, and
// concurrent writers.
#include "support/handle.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

using tektest::InstallDir;
using tektest::TestHandle;

namespace {

// A handle whose ring log is set up in dir with the given rows.
void setUpLog(TestHandle& h, const InstallDir& dir, int rows)
{
    // The row count must be in the handle before the attach, which lays out a new file by it.
    h->logrows = rows;
    std::snprintf(h->out[QMR_OUT_RINGLOG].desc.path, sizeof h->out[0].desc.path, "%s", dir.file("tekvorn.log").c_str());
    h->out[QMR_OUT_RINGLOG].hdlp = h.get();
    // A failed assertion leaves only this helper, not the calling test. The status below is
    // therefore set only after a successful attach.
    ASSERT_EQ(QmrOutMgr_Attach(h.get(), QMR_OUT_RINGLOG), 0);
    qmr_SetObject_status(h.get(), QMR_OBJ_RINGLOG, QMR_RINGLOG_OPENED);
}

void writeLines(TestHandle& h, const std::vector<std::string>& lines)
{
    // Writing may only put a line in logq; a full queue or the detach below brings the lines to
    // the file.
    for (const auto& l : lines)
        ASSERT_EQ(QmrDrvLog_Write(h.get(), &h->out[QMR_OUT_RINGLOG].desc, l.c_str(), l.size(), &h->logq), 0);
    // The tests read the file right after this call, so the queue has to be emptied here. The
    // handle can still be used afterwards: the wrap test calls writeLines twice on the same one.
    ASSERT_EQ(QmrOutMgr_Detach(h.get(), QMR_OUT_RINGLOG), 0);
}

TEST(TekvornRingLog, FreshLayout)
{
    InstallDir dir;
    TestHandle h;
    setUpLog(h, dir, 1000);
    const auto log = tektest::readRingLog(dir.file("tekvorn.log"));
    // Every line takes 256 bytes: one index line, 1000 rows and one spare line at the end make
    // 1002 * 256 = 256512.
    EXPECT_EQ(log.size, 256512u);
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(log.index, "00001");
    // The index line is 5 digits, 250 blanks and a newline, 256 bytes in all. It holds the number
    // of the row to be written next, counted from 1, so an unused log says 00001.
    EXPECT_EQ(tektest::readFile(dir.file("tekvorn.log")).substr(0, 256), "00001" + std::string(250, ' ') + "\n");
}

TEST(TekvornRingLog, WrapsAfterItsRows)
{
    InstallDir dir;
    TestHandle h;
    setUpLog(h, dir, 1000);
    std::vector<std::string> lines;
    for (int i = 1; i <= 1000; ++i) lines.push_back("line " + std::to_string(i));
    writeLines(h, lines);
    auto log = tektest::readRingLog(dir.file("tekvorn.log"));
    // The index may stand one past the last row. The wrap is done by the next write, not by the
    // one that fills row 1000.
    EXPECT_EQ(log.index, "01001");
    EXPECT_EQ(log.rows[0], "line 1");
    EXPECT_EQ(log.rows[999], "line 1000");
    writeLines(h, {"line 1001"});
    log = tektest::readRingLog(dir.file("tekvorn.log"));
    EXPECT_EQ(log.index, "00002");
    EXPECT_EQ(log.rows[0], "line 1001");
    EXPECT_EQ(log.rows[1], "line 2");
    EXPECT_EQ(log.size, 256512u);
    EXPECT_EQ(log.rows[1000], ""); // the last line is never written
}

TEST(TekvornRingLog, LongAndBrokenLinesAreCut)
{
    const std::string kana = "\xe3\x81\x82"; // three bytes
    struct Case {
        const char* name;
        std::string text;
        std::string row;
    };
    // A row holds 255 bytes plus its newline. Longer text ends in three dots, which leaves 252
    // bytes for whole characters: 90 characters of three bytes are 270 bytes, so 84 of them (252)
    // and the dots remain. A line break ends the text without dots.
    const Case cases[] = {
        {"300 ASCII bytes", std::string(300, 'x'), std::string(252, 'x') + "..."},
        {"255 bytes stay", std::string(255, 'y'), std::string(255, 'y')},
        {"character cut at the limit", std::string(254, 'z') + kana + "tail", std::string(252, 'z') + "..."},
        {"whole characters",
         [&] {
             std::string s;
             for (int i = 0; i < 90; ++i) s += kana;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 84; ++i) s += kana;
             return s + "...";
         }()},
        {"line break", "first part\r\nsecond part", "first part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case makes its line land in row 1, which is rows[0].
        InstallDir dir;
        TestHandle h;
        setUpLog(h, dir, 1000);
        writeLines(h, {c.text});
        EXPECT_EQ(tektest::readRingLog(dir.file("tekvorn.log")).rows[0], c.row);
    }
}

// A log that can no longer be opened makes the flush trace its error, which is queued while
// the full queue is being written: it must neither overrun the queue nor flush again.
TEST(TekvornRingLog, ErrorWhileFlushingAFullQueue)
{
    InstallDir dir;
    TestHandle h;
    setUpLog(h, dir, 1000);
    const std::string log = dir.file("tekvorn.log");
    ASSERT_EQ(std::rename(log.c_str(), dir.file("moved").c_str()), 0);
    // The moved file still exists and the link leads to it, so it is the link itself that makes
    // the open fail, not a missing file.
    ASSERT_EQ(symlink(dir.file("moved").c_str(), log.c_str()), 0);
    int failed = 0;
    for (int i = 0; i < 3 * QMR_LOG_QUEUE; ++i) {
        const std::string line = "line " + std::to_string(i);
        if (QmrDrvLog_Write(h.get(), &h->out[QMR_OUT_RINGLOG].desc, line.c_str(), line.size(), &h->logq) != 0) ++failed;
        // The error line queued during the flush also takes a slot, so the bound is checked after
        // every single write.
        ASSERT_LE(h->logq.count, QMR_LOG_QUEUE);
    }
    // Only the write that sets off a flush reports the failure. Three queues' worth of lines give
    // three flushes, and the writes in between just queue.
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(h->firsterr.code, 201);
}

TEST(TekvornRingLog, ConcurrentWritersLoseNoLine)
{
    InstallDir dir;
    {
        // This handle is gone before the forks, so the writers find a log already laid out and
        // inherit no handle from the parent. With 5000 rows for 2000 lines nothing wraps, and no
        // line is lost by being overwritten.
        TestHandle h;
        setUpLog(h, dir, 5000);
    }
    std::vector<pid_t> kids;
    for (int k = 0; k < 4; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TestHandle h;
            setUpLog(h, dir, 5000);
            std::vector<std::string> lines;
            for (int i = 0; i < 500; ++i) lines.push_back("writer " + std::to_string(k) + " line " + std::to_string(i));
            writeLines(h, lines);
            // Assertion failures in the child stay in its own memory, so the exit status has to
            // carry them. _exit also keeps the child from running the remaining tests and the
            // destructor of dir, which the parent still uses.
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int st = 0;
        waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    const auto log = tektest::readRingLog(dir.file("tekvorn.log"));
    EXPECT_TRUE(log.wellFormed);
    std::map<std::string, int> seen;
    for (const auto& r : log.rows)
        if (!r.empty()) ++seen[r];
    // Four writers with 500 lines each give 2000 different texts. A lost line makes the map
    // smaller, a doubled one gives a count of 2, and a mixed one adds a key of its own.
    EXPECT_EQ(seen.size(), 2000u);
    for (const auto& [line, n] : seen) EXPECT_EQ(n, 1) << line;
    EXPECT_EQ(log.index, "02001");
}

// Where traces go, by TEKVORN_LOG and TEKVORN_LOG_CONV, for a whole run of the program.
TEST(TekvornRingLog, TracesRoutedByLevel)
{
    const std::string inHex = "716d725f6d61696e2e637070("; // "qmr_main.cpp("
    struct Case {
        std::map<std::string, std::string> env;
        bool inOutOnStdout;
        bool plainNames;
        bool inOutInLog;
        bool headerOnStdout;
    };
    // In these rows, 5 sends the traces to standard output and 1005 sends them to the log instead.
    // 1003 is too low for the IN. lines, and 10000 and -1 act as if nothing were set. File names
    // come out in hex unless TEKVORN_LOG_CONV is 0.
    const Case cases[] = {
        {{}, false, false, false, false},
        {{{"TEKVORN_LOG", "5"}}, true, false, false, true},
        {{{"TEKVORN_LOG", "5"}, {"TEKVORN_LOG_CONV", "0"}}, true, true, false, true},
        {{{"TEKVORN_LOG", "1005"}}, false, false, true, false},
        {{{"TEKVORN_LOG", "1003"}}, false, false, false, false},
        {{{"TEKVORN_LOG", "10000"}}, false, false, false, false},
        {{{"TEKVORN_LOG", "-1"}}, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& [k, v] : c.env) label += k + "=" + v + " ";
        SCOPED_TRACE(label);
        InstallDir dir;
        const auto r = tektest::runTool(dir, {"-logout", "-servername", "127.0.0.1"}, c.env);
        EXPECT_EQ(r.status, 0);
        const std::string name = c.plainNames ? "qmr_main.cpp(" : inHex;
        // The comparison works both ways: cases that expect no trace fail if one turns up.
        EXPECT_EQ(r.out.find(name) != std::string::npos && r.out.find(" IN.") != std::string::npos, c.inOutOnStdout)
            << r.out;
        EXPECT_EQ(r.out.find("Input parameter         : -logout -servername 127.0.0.1") != std::string::npos,
                  c.headerOnStdout);
        const auto lines = tektest::ringLogLines(dir.file("log/tekvorn.log"));
        ASSERT_GE(lines.size(), 4u);
        // Header and footer always, in this order (traces may stand between them).
        auto at = [&](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
                   lines.begin();
        };
        const auto start = at("] Start ***********************");
        const auto version = at("tekvorn version         : 01-02-03/12");
        const auto params = at("Input parameter         : -logout -servername 127.0.0.1");
        const auto end = at("] Normal End ******************");
        EXPECT_LT(start, version);
        EXPECT_LT(version, params);
        EXPECT_LT(params, end);
        EXPECT_LT(end, static_cast<long>(lines.size()));
        // Only the hex form is looked for, since no case combines plain names with traces in the
        // log.
        const bool inLog = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(inHex) != std::string::npos && l.find(" IN.") != std::string::npos;
        });
        EXPECT_EQ(inLog, c.inOutInLog);
    }
}

// Both the user name and the password begin with a dash, as options do. The two words after -login
// must be masked by their position, not by their look.
TEST(TekvornRingLog, LoginMaskedInHeaderWhateverItLooksLike)
{
    InstallDir dir;
    const auto r =
        tektest::runTool(dir, {"-login", "-admin", "-Pw0rdXYZq9", "-servername", "127.0.0.1"}, {{"TEKVORN_LOG", "5"}});
    EXPECT_EQ(r.out.find("Pw0rdXYZq9"), std::string::npos);
    const auto lines = tektest::ringLogLines(dir.file("log/tekvorn.log"));
    ASSERT_GE(lines.size(), 3u);
    // The first two lines are the start line and the version, so the parameters are the third.
    EXPECT_EQ(lines[2], "Input parameter         : -login <user_name> <password> -servername 127.0.0.1");
    for (const auto& l : lines) EXPECT_EQ(l.find("Pw0rdXYZq9"), std::string::npos) << l;
}

} // namespace
