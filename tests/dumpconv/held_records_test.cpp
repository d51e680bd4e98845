// Records held until their turn: given back lowest SeqNum first, equal ones in
// their arrival order, whether the index stays in memory, goes to the file in
// runs or is merged, and whether the data sit in the file or in memory.
#include "tests/dumpconv/support.h"

#include "dumpconv/held_records.h"
#include "dumpconv/output_file.h"

#include <cstdint>
#include <map>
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
};

TEST(HeldRecords, GiveBackWhatAReferenceListGivesBack) {
    const HeldCase cases[] = {
        {"index in memory", {}, true},
        {"a run per record, merged every second", {1, 2, 1}, true},
        {"small runs read one entry at a time", {3, 2, 1}, true},
        {"runs read in pieces", {4, 3, 3}, true},
        {"no file", {1, 2, 1}, false},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        HeldRecords held(c.withFile ? dir.path() : std::string(), c.limits);
        DumpOutputFile out;
        ASSERT_TRUE(out.Create(dir.path(), "out.dmp"));
        std::multimap<uint32_t, Bytes> reference;
        Bytes expected;
        std::mt19937 random(7);
        uint32_t serial = 0;
        for (int step = 0; step < 600; ++step) {
            const unsigned op = random() % 10;
            if (op < 6 || reference.empty()) {
                // Few distinct SeqNums, so that equal ones meet across runs.
                const uint32_t seq = random() % 40;
                Bytes data(random() % 5, 0);
                for (uint8_t& b : data) b = uint8_t(++serial);
                ASSERT_TRUE(held.hold(seq, ByteView(data.data(), data.size())));
                reference.emplace(seq, data);
            } else if (op < 9) {
                ASSERT_TRUE(held.writeHead(out));
                expected.insert(expected.end(), reference.begin()->second.begin(), reference.begin()->second.end());
                reference.erase(reference.begin());
            } else {
                held.dropHead();
                reference.erase(reference.begin());
            }
            ASSERT_EQ(held.size(), reference.size()) << "step " << step;
            if (!reference.empty()) {
                ASSERT_EQ(held.headSeqNum(), reference.begin()->first) << "step " << step;
            }
        }
        while (!held.empty()) {
            ASSERT_TRUE(held.writeHead(out));
            expected.insert(expected.end(), reference.begin()->second.begin(), reference.begin()->second.end());
            reference.erase(reference.begin());
        }
        EXPECT_FALSE(held.failed());
        ASSERT_TRUE(out.Close());
        EXPECT_EQ(readFile(dir / "out.dmp"), expected);
        // The held copies leave no file behind.
        EXPECT_EQ(tree(dir.path()), std::vector<std::string>{"out.dmp"});
    }
}

} // namespace
} // namespace dctest
