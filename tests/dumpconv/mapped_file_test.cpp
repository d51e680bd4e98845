// Mapped images: a release gives back only pages of mapped files, and they
// read the same afterwards; a file written from many pieces, of the heap or
// of a mapped file, holds them all.
#include "dumpconv/mapped_file.h"
#include "dumpconv/output_file.h"
#include "tests/dumpconv/support.h"

#include <fcntl.h>
#include <unistd.h>

namespace dctest {
namespace {

// The first term repeats every 256 bytes and so would make all pages alike. i / 4096 shifts each
// page by one: byte 0 is 0, byte 4096 is 1, so a page put in its neighbour's place shows.
Bytes counting(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 13 + i / 4096);
    return b;
}

// The file at path, written with bytes and mapped.
std::unique_ptr<dmpcnv::MappedFile> mapFile(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary, flushed and closed at the end of this statement, so the open
    // below sees the whole file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A mapping outlives the descriptor it was made from, so the descriptor can be closed whether
    // or not this succeeded.
    auto mapped = dmpcnv::MappedFile::map(fd, bytes.size());
    ::close(fd);
    return mapped;
}

TEST_F(ConverterTest, ReleasedPagesReadTheSameAndOtherMemoryIsLeftAlone)
{
    const Bytes bytes = counting(3u << 20);
    auto mapped = mapFile(dir / "image.dmp", bytes);
    ASSERT_TRUE(mapped);
    const dmpcnv::ByteView view = mapped->view();
    ASSERT_EQ(Bytes(view.data(), view.data() + view.size()), bytes);
    // Neither end lies on a page boundary: the range runs from 5000 to 1053576, so its first and
    // last pages are covered in part.
    dmpcnv::ReleaseMappedPages(view.data() + 5000, 1u << 20);
    // The last range starts at 63 * 40000 = 2520000 and ends at 2550000, still inside the 3145728
    // bytes of the image.
    for (size_t i = 0; i < 64; ++i) dmpcnv::NoteMappedRead(view.data() + i * 40000, 30000);
    EXPECT_EQ(Bytes(view.data(), view.data() + view.size()), bytes);

    // Heap memory handed to a release keeps its bytes.
    Bytes heap = counting(1u << 20);
    // Dropped pages of a file are read from it again, but dropped heap pages would come back as
    // zeros, which the comparison below would show.
    dmpcnv::ReleaseMappedPages(heap.data(), heap.size());
    dmpcnv::NoteMappedRead(heap.data(), heap.size());
    EXPECT_EQ(heap, counting(1u << 20));
}

TEST_F(ConverterTest, AFileOfManyPiecesHoldsThemInOrderAsOneWrite)
{
    dmpcnv::DmpcnvSetLogSwitch(true, logPath());
    const Bytes bytes = counting(3000 * 7);
    std::vector<dmpcnv::FilePiece> pieces;
    // Each fifth piece, from the first on, is empty, which leaves 2400 * 7 = 16800 bytes. 3000
    // pieces are also more than the 1024 that Linux takes in one writev call.
    for (size_t i = 0; i < 3000; ++i) pieces.push_back({bytes.data() + 7 * i, i % 5 ? size_t(7) : size_t(0)});
    Bytes expected;
    for (const auto& p : pieces) expected.insert(expected.end(), p.data, p.data + p.length);
    dmpcnv::DumpOutputFile file;
    ASSERT_TRUE(file.Create(dir.path(), "pieces.dat"));
    ASSERT_TRUE(file.WritePieces(pieces.data(), pieces.size(), expected.size()));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(readFile(dir / "pieces.dat"), expected);
    char line[80];
    // However the pieces are passed on, the log must show one write of the total, here 0x000041A0.
    std::snprintf(line, sizeof line, "Write pieces.dat, WriteSize=0x%08X", unsigned(expected.size()));
    EXPECT_EQ(log(), (std::vector<std::string>{"Create pieces.dat", line, "Close pieces.dat"}));
}

TEST_F(ConverterTest, PiecesOfAMappedFileLandInOrderAmongOtherBytes)
{
    dmpcnv::DmpcnvSetLogSwitch(true, logPath());
    const Bytes bytes = counting(2u << 20);
    auto mapped = mapFile(dir / "image.dmp", bytes);
    ASSERT_TRUE(mapped);
    // Borrowed from the mapping, so mapped has to live until the pieces are written.
    const uint8_t* image = mapped->view().data();
    const Bytes own = counting(300);
    // Long and short ranges of the image, touched and untouched, its last
    // byte, and bytes of the heap between them.
    const std::vector<dmpcnv::FilePiece> pieces{
        {image + 12345, 700000},
        {own.data(), 3},
        {own.data() + 3, 297},
        {image + 5, 70},
        {image + 1000000, 1u << 20},
        {image + (2u << 20) - 1, 1},
        {image + 777, 0},
        {own.data(), 100},
        {image, 65536},
    };
    volatile uint8_t touched = image[1000000];
    (void)touched;
    Bytes expected;
    for (const auto& p : pieces) expected.insert(expected.end(), p.data, p.data + p.length);
    dmpcnv::DumpOutputFile file;
    ASSERT_TRUE(file.Create(dir.path(), "copied.dat"));
    ASSERT_TRUE(file.WritePieces(pieces.data(), pieces.size(), expected.size()));
    // A plain write after the pieces must land right behind them, which shows that the file's
    // position was left at their end.
    ASSERT_TRUE(file.Write(own.data(), 10));
    ASSERT_TRUE(file.Close());
    expected.insert(expected.end(), own.begin(), own.begin() + 10);
    EXPECT_EQ(readFile(dir / "copied.dat"), expected);
    char line[80];
    // expected already holds the ten bytes of the second write, so they are taken off again: the
    // pieces alone make 1814583 bytes, 0x001BB037.
    std::snprintf(line, sizeof line, "Write copied.dat, WriteSize=0x%08X", unsigned(expected.size() - 10));
    EXPECT_EQ(log(), (std::vector<std::string>{"Create copied.dat", line, "Write copied.dat, WriteSize=0x0000000A",
                                               "Close copied.dat"}));
}

} // namespace
} // namespace dctest
