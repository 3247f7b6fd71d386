// A JPEG cut at a known band of blocks: the warning counts the rows the file
// lacks, and exactly those rows are black; every row before the cut keeps
// its pixels. A band is 16 rows with 4:2:0 sampling, where libjpeg decodes
// the next band before it outputs a band's last two rows, and 8 without.
#include "PhotoFixtures.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr int Width = 64, Height = 80;

struct CutCase {
    const char* name;
    bool subsampled;
    int bands;       // whole bands before the cut
    bool insideBand; // cut half-way through the next band's data
    int wholeRows;   // worked out: bands x 16 (4:2:0) or x 8 (4:4:4)
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

// The rows of a P6 file, each as its bytes.
std::vector<std::string> PpmRows(const std::string& ppm)
{
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    EXPECT_EQ(magic, "P6");
    std::vector<std::string> rows(static_cast<std::size_t>(height),
                                  std::string(3 * static_cast<std::size_t>(width), '\0'));
    for (std::string& row : rows) in.read(row.data(), static_cast<std::streamsize>(row.size()));
    return rows;
}

bool AllBlack(const std::string& row)
{
    return row.find_first_not_of('\0') == std::string::npos;
}

// The picture is light: no byte of a decoded row comes near 0.
bool AllLight(const std::string& row)
{
    for (const char c : row)
        if (static_cast<unsigned char>(c) < 100) return false;
    return true;
}

class CliCutJpeg : public testing::TestWithParam<CutCase> { };

TEST_P(CliCutJpeg, WarnsOfTheRowsItLacksAndClearsExactlyThose)
{
    const CutCase& c = GetParam();
    TempDir dir;
    const std::string in = dir / "cut.jpg";
    WriteFileBytes(in, CutAtBand(MakeBandedJpeg(Width, Height, c.subsampled), c.bands, c.insideBand));
    const CliRun run = Cli(dir, {"convert", in, dir / "out.ppm"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "halftone-cli: " + in + ": warning: pixel data cut short, " + std::to_string(Height - c.wholeRows) +
                  " of 80 rows missing\n");
    const std::vector<std::string> rows = PpmRows(ReadText(dir / "out.ppm"));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Height));
    for (int y = 0; y < Height; ++y) {
        if (y < c.wholeRows)
            EXPECT_TRUE(AllLight(rows[static_cast<std::size_t>(y)])) << "row " << y << " lost its pixels";
        else
            EXPECT_TRUE(AllBlack(rows[static_cast<std::size_t>(y)])) << "row " << y << " is not cleared";
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, CliCutJpeg,
                         testing::Values(CutCase{"Subsampled_NoBand", true, 0, false, 0},
                                         CutCase{"Subsampled_OneBand", true, 1, false, 16},
                                         CutCase{"Subsampled_InsideTheSecondBand", true, 1, true, 16},
                                         CutCase{"Subsampled_FourOfFiveBands", true, 4, false, 64},
                                         CutCase{"Full_OneBand", false, 1, false, 8},
                                         CutCase{"Full_InsideTheFifthBand", false, 4, true, 32},
                                         CutCase{"Full_NineOfTenBands", false, 9, false, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
