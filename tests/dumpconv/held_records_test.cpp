// Records held until their turn: given back lowest SeqNum first, equal ones in
// their arrival order, whether the index stays in memory, goes to the file in
// runs or is merged, and whether the data sit in the file, in memory or ahead
// in the output, where a place foreseen wrongly must never show.
#include "tests/dumpconv/support.h"

#include "dumpconv/held_records.h"
#include "dumpconv/output_file.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>

namespace dctest {
namespace {

using dmpcnv::ByteView;
using dmpcnv::DumpOutputFile;
using dmpcnv::HeldRecords;

struct HeldCase {
    const char* what;
    HeldRecords::Limits limits;
    bool withFile;
    bool placing; // records offered a place in the output, right or wrong
};

// Random holds, head writes and drops, writes of the current record and
// restarts, against a reference list and the output they must give.
TEST(HeldRecords, GiveBackWhatAReferenceListGivesBack)
{
    const HeldCase cases[] = {
        {"index in memory", {}, true, false},
        {"a run per record, merged every second", {1, 2, 1, 4096}, true, false},
        {"small runs read one entry at a time", {3, 2, 1, 4096}, true, false},
        {"runs read in pieces", {4, 3, 3, 4096}, true, false},
        {"no file", {1, 2, 1, 4096}, false, false},
        {"placed ahead", {}, true, true},
        {"placed ahead, index in runs", {2, 2, 1, 4096}, true, true},
        {"placed ahead, few places", {2, 2, 1, 3}, true, true},
        {"placed ahead, no file", {}, false, true},
    };
    constexpr size_t kStride = 3;
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        DumpOutputFile out;
        ASSERT_TRUE(out.Create(dir.path(), "out.dmp"));
        HeldRecords held(c.withFile ? dir.path() : std::string(), &out, c.limits);
        std::multimap<uint32_t, Bytes> reference;
        Bytes expected;
        std::mt19937 random(7);
        uint32_t serial = 0;
        auto bytes = [&] {
            // Mostly one length, so that many foreseen places are right.
            const std::size_t length = random() % 4 ? kStride : random() % 5;
            Bytes data;
            while (data.size() < length) data.push_back(uint8_t(++serial));
            return data;
        };
        auto writeHead = [&] {
            ASSERT_TRUE(held.writeHead());
            expected.insert(expected.end(), reference.begin()->second.begin(), reference.begin()->second.end());
            reference.erase(reference.begin());
        };
        for (int step = 0; step < 800; ++step) {
            const unsigned op = random() % 20;
            if (op < 11 || reference.empty()) {
                // Few distinct SeqNums, so that equal ones meet across runs.
                const uint32_t seq = random() % 40;
                const Bytes data = bytes();
                std::optional<uint64_t> place;
                if (c.placing) place = out.position() + (random() % 6) * kStride;
                ASSERT_TRUE(held.hold(seq, ByteView(data.data(), data.size()), place));
                reference.emplace(seq, data);
            } else if (op < 16) {
                writeHead();
            } else if (op < 18) {
                held.dropHead();
                reference.erase(reference.begin());
            } else if (op < 19) {
                const Bytes data = bytes();
                ASSERT_TRUE(held.beforeWrite(data.size()));
                ASSERT_TRUE(out.Write(data.data(), data.size()));
                expected.insert(expected.end(), data.begin(), data.end());
            } else if (step % 2 == 0) {
                ASSERT_TRUE(held.beforeTruncate());
                ASSERT_TRUE(out.Truncate());
                expected.clear();
            }
            ASSERT_EQ(held.size(), reference.size()) << "step " << step;
            if (!reference.empty()) {
                ASSERT_EQ(held.headSeqNum(), reference.begin()->first) << "step " << step;
            }
        }
        while (!held.empty()) writeHead();
        EXPECT_FALSE(held.failed());
        ASSERT_TRUE(out.Close());
        EXPECT_EQ(readFile(dir / "out.dmp"), expected);
        // The held copies leave no file behind.
        EXPECT_EQ(tree(dir.path()), std::vector<std::string>{"out.dmp"});
    }
}

} // namespace
} // namespace dctest
