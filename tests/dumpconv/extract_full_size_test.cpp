// Full-size conversions with the configuration step: every configuration
// file and the log, by digest, against the digests kept beside the fixture.
#include "tests/dumpconv/support.h"

#include "tests/fixtures/dumpgen/config_dumps.h"

#include <sstream>

namespace dctest {
namespace {

// Runs a complete conversion of each generated dump and compares the digests of the configuration
// folder and of the log with a recorded list. The test writes the dump, converts it, deletes it
// and digests what the conversion left. On a mismatch it keeps this run's digests and log in files
// and reports the lines found in only one of the two lists.
class ExtractFullSizeTest : public ConverterTest, public ::testing::WithParamInterface<const dumpgen::ConfigDump*> {
protected:
    // The log's messages with the scratch folder written as "DIR".
    std::string normalisedLog() const
    {
        std::string text;
        for (std::string line : log()) {
            // The search restarts at the beginning of the line after each replacement, so the path
            // must not be empty or a part of "DIR", or the loop would not end.
            for (size_t at; (at = line.find(dir.path())) != std::string::npos;)
                line.replace(at, dir.path().size(), "DIR");
            text += line + "\n";
        }
        return text;
    }
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_P(ExtractFullSizeTest, FilesAndLogAreTheRecordedOnes)
{
    const dumpgen::ConfigDump* dump = GetParam();
    fs::create_directories(out());
    ASSERT_TRUE(dumpgen::writeConfigSystemDump(*dump, dumpPath()));
    ASSERT_EQ(convert(0x10002), 0) << code;
    fs::remove(dumpPath());
    const std::string logText = normalisedLog();
    const std::string actual = dumpgen::folderDigests(out() + "/dkc200/config") +
                               dumpgen::sha256Hex(reinterpret_cast<const uint8_t*>(logText.data()), logText.size()) +
                               "  (log)\n";
    const std::string expectedPath = dumpgen::expectedDigestsPath(NELK_SOURCE_DIR, *dump);
    const std::string expected = readText(expectedPath);
    // This comparison includes the order of the lines; the sorting below serves only the report.
    if (actual == expected) return;
    // What this run gave, to look at beside the recorded digests.
    const std::string kept = std::string(NELK_TEST_BIN_DIR) + dump->name + ".sha256.actual";
    std::ofstream(kept) << actual;
    std::ofstream(kept + ".log") << logText;
    std::vector<std::string> want = lines(expected), got = lines(actual);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    std::vector<std::string> differ;
    // Both ranges must be sorted for this. A file whose digest changed counts twice, once with
    // each digest, and lists that differ only in order give 0 lines and "none".
    std::set_symmetric_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(differ));
    ADD_FAILURE() << differ.size() << " lines differ from " << expectedPath << " (this run's in " << kept
                  << "), first: " << (differ.empty() ? std::string("none") : differ.front());
}

INSTANTIATE_TEST_SUITE_P(Dumps, ExtractFullSizeTest,
                         ::testing::Values(&dumpgen::kConfigDump31, &dumpgen::kConfigDump11),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace dctest
