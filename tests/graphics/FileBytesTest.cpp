// Reading runs of pieces (the BMP reader's rows) from a file in one call:
// the same bytes and the same count as reading the pieces one by one, at the
// end of the file too.
#include "platform/graphics/foundation/FileBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

struct PiecesCase {
    const char* name;
    std::uint64_t offset;
    std::size_t pieces;
    std::size_t pieceBytes;
};

void PrintTo(const PiecesCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr std::size_t FileBytes = 5000;

std::vector<std::uint8_t> Contents()
{
    std::vector<std::uint8_t> bytes(FileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// What a run reads: the pieces laid end to end, 0xEE where nothing was read.
struct ReadOut {
    std::vector<std::uint8_t> bytes;
    std::size_t got = 0;
};

ReadOut ReadRun(const ByteSource& source, const PiecesCase& c)
{
    ReadOut run;
    run.bytes.assign(c.pieces * c.pieceBytes, 0xEE);
    std::vector<std::uint8_t*> pieces;
    // Backwards in memory, as the rows of a bottom-up picture are.
    for (std::size_t k = 0; k < c.pieces; ++k) pieces.push_back(run.bytes.data() + (c.pieces - 1 - k) * c.pieceBytes);
    run.got = source.ReadPiecesAt(c.offset, pieces, c.pieceBytes);
    return run;
}

ReadOut ReadPieceByPiece(const std::vector<std::uint8_t>& bytes, const PiecesCase& c)
{
    ReadOut run;
    run.bytes.assign(c.pieces * c.pieceBytes, 0xEE);
    for (std::size_t k = 0; k < c.pieces; ++k) {
        const std::uint64_t at = c.offset + k * c.pieceBytes;
        std::uint8_t* const into = run.bytes.data() + (c.pieces - 1 - k) * c.pieceBytes;
        for (std::size_t i = 0; i < c.pieceBytes && at + i < bytes.size(); ++i, ++run.got) into[i] = bytes[at + i];
    }
    return run;
}

class ReadPieces : public testing::TestWithParam<PiecesCase> { };

TEST_P(ReadPieces, GiveWhatPieceByPieceReadsGive)
{
    const PiecesCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = Contents();
    TempDir folder;
    std::ofstream(folder / "f", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), FileBytes);
    const ReadOut expected = ReadPieceByPiece(bytes, c);

    const OpenedFile file(folder / "f");
    const ReadOut fromFile = ReadRun(file, c);
    EXPECT_EQ(fromFile.got, expected.got);
    EXPECT_EQ(fromFile.bytes, expected.bytes);

    const MemoryBytes memory(bytes);
    const ReadOut fromMemory = ReadRun(memory, c);
    EXPECT_EQ(fromMemory.got, expected.got);
    EXPECT_EQ(fromMemory.bytes, expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(Runs, ReadPieces,
                         testing::Values(PiecesCase{"Inside", 10, 7, 12}, PiecesCase{"EndingInsideAPiece", 4950, 5, 12},
                                         PiecesCase{"EndingBetweenPieces", 4940, 6, 12},
                                         PiecesCase{"StartingAtTheEnd", FileBytes, 3, 12},
                                         // More pieces than one system call takes.
                                         PiecesCase{"ThreeThousandBytePieces", 100, 3000, 1},
                                         PiecesCase{"ManyPiecesPastTheEnd", 0, 2600, 2}),
                         [](const testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });

} // namespace
