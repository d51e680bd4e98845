// The dump reader: file header check, record sizes, payload decoding.
#include "tests/dumpconv/support.h"

#include "dumpconv/data_manager.h"
#include "dumpconv/error.h"
#include "dumpconv/util.h"

namespace dctest {
namespace {

using dumpgen::Compression;
using dumpgen::Dump;
using dumpgen::Record;

// logLine is null for accepted headers, where the loop doesn't read it.
struct HeaderCase {
    const char* what;
    Bytes file;
    int result;
    int typeOrCode; // model type on success, error code on failure
    const char* logLine;
};

TEST_F(ConverterTest, CheckSystemDumpTellsTheModelTypeOrRefuses)
{
    auto header = [](uint32_t family, uint32_t sub) { return dumpgen::fileHeader(family, sub); };
    Bytes cgx = header(4, 5);
    // Byte 6 belongs to the magic and byte 7 is the zero that ends it. Each is changed in a header
    // that is otherwise accepted, so the refusal can come from that byte alone.
    cgx[6] = 'X';
    Bytes unterminated = header(4, 5);
    unterminated[7] = '!';
    const HeaderCase cases[] = {
        {"empty file", {}, -1, 14, "!!! Error !!! Not System dump file.(Illegal header(EOF))"},
        {"10 bytes", Bytes(10, 'D'), -1, 14, "!!! Error !!! Not System dump file.(Illegal header)"},
        {"wrong magic", cgx, -1, 14, "!!! Error !!! Not System dump file.(Illegal header)"},
        {"magic not ended by zero", unterminated, -1, 14, "!!! Error !!! Not System dump file.(Illegal header)"},
        {"family 0", header(0, 5), -1, 14, "!!! Error !!! Not System dump file.(Not JOVA Bxxx)"},
        {"family 5", header(5, 5), -1, 14, "!!! Error !!! Not System dump file.(Not JOVA Bxxx)"},
        {"family 2 sub 4", header(2, 4), -1, 14, "!!! Error !!! Not System dump file.(Illegal model)"},
        {"family 1 sub 0", header(1, 0), -1, 14, "!!! Error !!! Not System dump file.(Illegal model)"},
        {"family 4 sub 2", header(4, 2), -1, 14, "!!! Error !!! Not System dump file.(Illegal model)"},
        {"PARVO 5", header(1, 5), 0, 1, nullptr},
        {"PARVO 3", header(1, 3), 0, 2, nullptr},
        {"PARVO 1", header(1, 1), 0, 3, nullptr},
        {"SORNA 5", header(2, 5), 0, 11, nullptr},
        {"SORNA 3", header(2, 3), 0, 12, nullptr},
        {"SORNA 2", header(2, 2), 0, 13, nullptr},
        {"SORNA 1", header(2, 1), 0, 14, nullptr},
        {"SORNA 0", header(2, 0), 0, 15, nullptr},
        {"enterprise any", header(3, 77), 0, 21, nullptr},
        {"newer 5 (HN)", header(4, 5), 0, 31, nullptr},
        {"newer 3", header(4, 3), 0, 32, nullptr},
        {"newer 1", header(4, 1), 0, 33, nullptr},
        {"newer 0", header(4, 0), 0, 34, nullptr},
    };
    // A logged conversion first: the check then logs to the same file.
    writeDump(Dump(4, 5).add(smRecord(1, 1)));
    ASSERT_EQ(convert(0x2), 0);
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Dump(4, 5).write(dumpPath());
        {
            // The inner block closes the stream, so the row's bytes are in the file before the
            // check opens it.
            std::ofstream f(dumpPath(), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        }
        // No row expects -7 as a type or a code, so finding it afterwards proves that the argument
        // was not written.
        int type = -7, err = -7;
        EXPECT_EQ(dmpcnv::RunCheckSystemDump(dumpPath().c_str(), &type, &err), c.result);
        if (c.result == 0) {
            EXPECT_EQ(type, c.typeOrCode);
            EXPECT_EQ(err, -7) << "the error argument stays untouched on success";
        } else {
            EXPECT_EQ(err, c.typeOrCode);
            EXPECT_EQ(type, -7) << "the type argument stays untouched on failure";
            const auto lines = log();
            ASSERT_GE(lines.size(), 2u);
            // The log goes on from row to row, so the line is looked up from its end: the last one
            // is the Close, the one before it the error. The size check above keeps the unsigned
            // subtraction from wrapping.
            EXPECT_EQ(lines[lines.size() - 2], c.logLine) << "the line before the input file's Close";
        }
    }
}

// Opening failures and null arguments have different codes: a missing file and a folder give
// kOpenFile, a null path gives kEssentialOption. With both result pointers null the call still has
// to return -1, having nowhere to put a code.
TEST_F(ConverterTest, CheckSystemDumpOfAMissingFileOrNullArgumentsFails)
{
    int type = -7, err = -7;
    EXPECT_EQ(dmpcnv::RunCheckSystemDump((dir / "none.dmp").c_str(), &type, &err), -1);
    EXPECT_EQ(err, dmpcnv::kOpenFile);
    EXPECT_EQ(dmpcnv::RunCheckSystemDump(dir.path().c_str(), &type, &err), -1) << "a folder is no dump";
    EXPECT_EQ(err, dmpcnv::kOpenFile);
    EXPECT_EQ(dmpcnv::RunCheckSystemDump(nullptr, &type, &err), -1);
    EXPECT_EQ(err, dmpcnv::kEssentialOption);
    EXPECT_EQ(dmpcnv::RunCheckSystemDump(dumpPath().c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(type, -7);
}

TEST_F(ConverterTest, TheLogFollowsEveryStepOfARecord)
{
    // The fields get different values, so that two swapped in the log would show. 0x80000005 is
    // expected back as 0x00000005 and in the name dkcsm05, without its top bit. The payload's four
    // bytes and the 192 of the header make the logged size 0xC4.
    Record r = smRecord(2, 0xAB, 4, 0x80000005, true);
    r.transSta = 0x11;
    r.addInfo1 = 0x22;
    writeDump(Dump(4, 5).add(r));
    ASSERT_EQ(convert(0x2), 0);
    // The whole record is encoded, but the log line shows just its first 192 bytes, the header.
    const Bytes header = dumpgen::encodeRecord(r);
    const std::string sm = "dkc200/dump/dkcsm05.dmp";
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "Making the dump files.", "Open " + dumpPath(), "Close " + dumpPath(), "Open " + dumpPath(),
                         "DataRead : Offset=0x00000000_00000040, Size=0x000000C4, Compress=false, Data=" +
                             dmpcnv::HexDump(header.data(), 192),
                         "DumpData : TransSta=0x00000011, APID=0x00000001, SubCode=0x00000011, AddInfo=[0x00000005, "
                         "0x00000022], SeqNum=0x00000002",
                         "Create " + sm, "DataWrite: " + sm + ", SeqNum=0x00000002, WriteLen=0x00000004",
                         "Write " + sm + ", WriteSize=0x00000004", "Close " + sm, "Close " + dumpPath()}));

    // The same call without its input must fail at the opening and hand the code to the caller.
    fs::remove(dumpPath());
    EXPECT_EQ(convert(0x2), -1);
    EXPECT_EQ(code, dmpcnv::kOpenFile);
    EXPECT_TRUE(hasLine(log(), "!!! Error !!! Failed to open the file.(file=" + dumpPath() + ")"));
}

// logPrefix may match any line of the run's log. Failing rows have an empty expected, since
// nothing of a payload that can't be decoded may reach the output.
struct PayloadCase {
    const char* what;
    Record record;
    Bytes expected; // what lands in dkcsm05.dmp
    const char* logPrefix;
};

// Starts from an end-marked record of length 0 for dkcsm05 and puts the payload in afterwards, so
// the output file should hold this payload and nothing else.
Record withPayload(Compression c, Bytes payload)
{
    Record r = smRecord(1, 0, 0, 5, true);
    r.compression = c;
    r.payload = std::move(payload);
    return r;
}

TEST_F(ConverterTest, PayloadsOfEveryCompressionAreDecoded)
{
    const Bytes content = dumpgen::pattern(70000, 3);
    Record both = withPayload(Compression::Zlib, content);
    both.flags = 0xC; // zlib wins over LZ4
    Record otherBit = withPayload(Compression::Raw, content);
    otherBit.flags = 0x1; // not a compression bit: read raw
    Record corruptZlib = withPayload(Compression::Zlib, content);
    corruptZlib.stored = Bytes(500, 0x5A);
    Record cutZlib = withPayload(Compression::Zlib, content);
    Bytes deflated = dumpgen::compress(Compression::Zlib, content);
    // Half a stream is valid as far as it goes, so inflate reports no error and ret stays 0; the
    // cut shows in the end of the stream never being reached.
    cutZlib.stored = Bytes(deflated.begin(), deflated.begin() + long(deflated.size() / 2));
    Record corruptLz4 = withPayload(Compression::Lz4, content);
    // Read as an LZ4 block, 0xF0 announces 15 literals or more, and the next five bytes raise that
    // to 15 + 4 * 255 + 1 = 1036. Two bytes are left, so decoding must stop with an error and not
    // read past the input.
    corruptLz4.stored = Bytes{0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    // One byte more than the output room of 0xA2800 = 665600 bytes. inflate fills the room and
    // returns 0 before the stream ends, so the data are dropped and not written cut short.
    Record tooLarge = withPayload(Compression::Zlib, Bytes(0xA2800 + 1, 7));
    // A raw record's header and payload share 0x100000 bytes, which leaves 1048576 - 192 = 1048384
    // for the payload. This is the largest that is accepted; one byte more is refused in the test
    // of bad records.
    const Bytes fullBuffer = dumpgen::pattern(0x100000 - 192, 4);
    Record fullCompressed = withPayload(Compression::Zlib, content);
    // Compressed data don't share their room with the header, so here the full 0x100000 bytes are
    // accepted, as avail_in=1048576 in the log shows.
    fullCompressed.stored = Bytes(0x100000, 0x5A); // fills its buffer: read, then fails to inflate
    const PayloadCase cases[] = {
        {"raw", withPayload(Compression::Raw, content), content, "DataWrite: dkc200/dump/dkcsm05.dmp"},
        {"zlib", withPayload(Compression::Zlib, content), content, "zlib API(inflate) Success. stream.total_out=70000"},
        {"gzip", withPayload(Compression::Gzip, content), content, "zlib API(inflate) Success. stream.total_out=70000"},
        {"lz4", withPayload(Compression::Lz4, content), content, "lz4 API(decompress) Success. data_size=70000"},
        {"flags 0xC", both, content, "zlib API(inflate) Success."},
        {"other flag bit", otherBit, content, "DataRead : "},
        {"corrupt zlib", corruptZlib, {}, "!!! inflate Error !!! ret=-3"},
        {"zlib cut short", cutZlib, {}, "!!! inflate NOT Z_STREAM_END Error !!! ret=0"},
        {"corrupt lz4", corruptLz4, {}, "!!! lz4 API(decompress) Error !!! ret="},
        {"more than the output room",
         tooLarge,
         {},
         "!!! inflate NOT Z_STREAM_END Error !!! ret=0 inflate_size=0x000a2800"},
        {"raw payload filling the buffer", withPayload(Compression::Raw, fullBuffer), fullBuffer, "DataWrite: "},
        {"compressed payload filling its buffer",
         fullCompressed,
         {},
         "zlib API(inflate) Start. stream.avail_in=1048576"},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The converter keeps settings between calls, as the header test relies on for its log.
        // Each row starts from a reset state, so that it doesn't depend on the rows before it.
        dmpcnv::resetProcessStateForTest();
        writeDump(Dump(4, 5).add(c.record));
        ASSERT_EQ(convert(0x2), 0) << "a payload that fails to decode is dropped, the run goes on";
        EXPECT_EQ(outFile("dkc200/dump/dkcsm05.dmp"), c.expected);
        EXPECT_TRUE(hasLineStarting(log(), c.logPrefix));
    }
}

TEST_F(ConverterTest, CompressionFlagsOfOtherApidsAreIgnored)
{
    // The flag 0x4 asks for decompression, but with APID 5 the record must be read raw:
    // Compress=false, and a size of 192 + 40 = 232 bytes, 0xE8. Its type is unknown, so it gives a
    // warning and no file, and the record after it is still converted.
    Record r = withPayload(Compression::Raw, Bytes(40, 9));
    r.apid = 5;
    r.flags = 0x4;
    writeDump(Dump(4, 5).add(r).add(smRecord(1, 1, 4, 5, true)));
    ASSERT_EQ(convert(0x1FF), 0);
    EXPECT_TRUE(hasLine(log(), "!!! Warning !!! Type Unknown.(Check APID and SubCode.)"));
    EXPECT_TRUE(hasLineStarting(
        log(), "DataRead : Offset=0x00000000_00000040, Size=0x000000E8, Compress=false, Data=00000000"));
    EXPECT_EQ(dumpFiles(), std::vector<std::string>{"dkcsm05.dmp"});
}

// logLine is null where the message goes on with numbers the table doesn't give; the loop then
// compares the beginning of the line.
struct BadRecordCase {
    const char* what;
    Bytes file;
    int code;
    const char* logLine;
};

TEST_F(ConverterTest, RecordsThatDoNotFitOrEndEarlyAreRefused)
{
    // Changes the size the record states while its real bytes stay the same, so the refusal must
    // come from the stated number. At 0xFFFFFFFF a sum made with it could wrap around and look
    // small.
    auto sized = [](uint32_t size) {
        Record r = smRecord(1, 1, 4);
        r.recordSize = size;
        return r;
    };
    // Each is one byte over its limit: 1048385 bytes for a raw payload, 1048577 for a compressed
    // one. The sizes just below are accepted in the test of payloads.
    Record rawTooLarge = smRecord(1, 1, 0x100000 - 192 + 1);
    Record compressedTooLarge = smRecord(1, 1);
    compressedTooLarge.compression = Compression::Zlib;
    compressedTooLarge.stored = Bytes(0x100000 + 1, 0);
    // Cut in two ways below: one byte before its end, and at 64 + 192 = 256, right behind the
    // header. Both headers are whole, so the failure must be that of reading the payload, code 17.
    const Bytes good = dumpgen::encodeRecord(smRecord(1, 1, 100));
    // Offset 0x40 is the first record, right behind the 64 bytes of the file header. In the row
    // with the header cut short a good record comes first, so the offset is that of the second,
    // 0x108 = 264, where 100 bytes are too few for a header of 192.
    const BadRecordCase cases[] = {
        {"header only", Dump(4, 5).bytes(), 21, "!!! Error !!! No dump data."},
        {"size 128", Dump(4, 5).add(sized(128)).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"size 0", Dump(4, 5).add(sized(0)).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"size 129 (negative payload)", Dump(4, 5).add(sized(129)).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"size 159", Dump(4, 5).add(sized(159)).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"size 0xFFFFFFFF", Dump(4, 5).add(sized(0xFFFFFFFF)).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"raw payload over the buffer", Dump(4, 5).add(rawTooLarge).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"compressed payload over its buffer", Dump(4, 5).add(compressedTooLarge).bytes(), 15,
         "!!! Error !!! Illegal data header.(Offset=0x00000000_00000040)"},
        {"header cut short", Dump(4, 5).add(smRecord(1, 1)).addBytes(Bytes(100, 0)).bytes(), 17,
         "!!! Error !!! Failed in the reading of the data header.(Offset=0x00000000_00000108)"},
        {"payload cut short", Dump(4, 5).addBytes(good).truncate(64 + good.size() - 1).bytes(), 17, nullptr},
        {"payload missing", Dump(4, 5).addBytes(good).truncate(64 + 192).bytes(), 17, nullptr},
    };
    for (const BadRecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        dmpcnv::resetProcessStateForTest();
        {
            fs::create_directories(out());
            // Written as plain bytes, since some rows end in the middle of a record. The block
            // closes the stream before the conversion starts.
            std::ofstream f(dumpPath(), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        }
        EXPECT_EQ(convert(0x2), -1);
        EXPECT_EQ(code, c.code);
        if (c.logLine)
            EXPECT_TRUE(hasLine(log(), c.logLine));
        else
            EXPECT_TRUE(hasLineStarting(log(), "!!! Error !!! Failed to read the file.(file=" + dumpPath() + ",req="));
    }
}

TEST_F(ConverterTest, ZlibRecordsNeedZlibOthersDoNot)
{
    const Bytes content = dumpgen::pattern(5000, 8);
    Record zlibRecord = withPayload(Compression::Zlib, content);
    Record lz4Record = withPayload(Compression::Lz4, content);
    // Copies the zlib record before the sub code changes, so the two differ in nothing else: one
    // needs the library, the other is passed over without it.
    Record switchedOff = zlibRecord;
    switchedOff.subCode = 19; // dkclm, not asked for: skipped unread
    struct Case {
        const char* what;
        Record record;
        int result;
    } cases[] = {
        {"zlib record", zlibRecord, -1}, {"lz4 record", lz4Record, 0}, {"switched-off zlib record", switchedOff, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dmpcnv::resetProcessStateForTest();
        loader.absent = {"zlib1.dll"};
        // The first record completes dkcsm01 before the tested one comes. A run that failed at its
        // start for want of zlib would leave no such file.
        writeDump(Dump(4, 5).add(smRecord(1, 1, 10, 1, true)).add(c.record));
        EXPECT_EQ(convert(0x2), c.result);
        if (c.result == -1) {
            EXPECT_EQ(code, dmpcnv::kZlibLoad);
            // Kept in one vector, as the iterators below must belong to the same copy of the log.
            // The second assert keeps it + 1 from being read at the end.
            auto lines = log();
            auto it = std::find(lines.begin(), lines.end(), "!!! Error !!! Failed to load zlib library.");
            ASSERT_NE(it, lines.end());
            ASSERT_NE(it + 1, lines.end());
            EXPECT_EQ(*(it + 1), "") << "the line ends in a line break of its own";
            EXPECT_EQ(outFile("dkc200/dump/dkcsm01.dmp"), Bytes(10, 1)) << "files written so far stay";
        }
    }
}

TEST_F(ConverterTest, AMissingZlibEntryPointSetsItsCodeButTheRunGoesOn)
{
    // Each entry point has its own code, from 3 to 6, so the number tells which one was not found.
    const std::pair<const char*, int> cases[] = {
        {"zlibVersion", 3}, {"inflateInit2_", 4}, {"inflate", 5}, {"inflateEnd", 6}};
    for (const auto& [symbol, expected] : cases) {
        SCOPED_TRACE(symbol);
        dmpcnv::resetProcessStateForTest();
        loader.missing = {symbol};
        writeDump(Dump(4, 5).add(withPayload(Compression::Lz4, Bytes(64, 1))));
        // An LZ4 record needs none of these functions, so the run succeeds and the code can be
        // asked for just through DmpcnvGetLastError.
        EXPECT_EQ(convert(0x2), 0);
        EXPECT_EQ(dmpcnv::DmpcnvGetLastError(), expected);
        EXPECT_EQ(code, -99) << "the code reaches the caller only when a later step fails";
        // With zlib records, the binding is empty: code 1.
        writeDump(Dump(4, 5).add(withPayload(Compression::Zlib, Bytes(64, 1))));
        // Nothing is reset between the two runs of a pass: the entry point is still missing, and
        // now the record needs it, so the run fails and the caller gets kZlibLoad in place of the
        // entry point's own code.
        EXPECT_EQ(convert(0x2), -1);
        EXPECT_EQ(code, dmpcnv::kZlibLoad);
    }
}

} // namespace
} // namespace dctest
