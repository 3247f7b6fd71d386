// halftone-cli's halftone commands, run as the built program on files made
// here.
#include "HalftoneFixtures.h"

#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class HalftoneCli : public testing::Test {
protected:
    fs::path Path(const std::string& name) const { return dir_.Path() / name; }

    fs::path WriteGreys(const std::string& name, int width, int height, const std::function<int(int, int)>& greyAt)
    {
        const fs::path path = Path(name);
        WriteFileBytes(path.string(), MakeBmp24(width, height, [&](int x, int y) {
                           const Bgr bgr = NeutralForGrey(greyAt(x, y));
                           return std::array<std::uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
                       }));
        return path;
    }

    CliRun Cli(const std::vector<std::string>& arguments) const { return ::Cli(dir_, arguments); }

    // The grey bytes of a binary .pgm file.
    static std::string PgmPixels(const fs::path& path, int width, int height)
    {
        const std::string bytes = ReadText(path);
        const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        EXPECT_EQ(bytes.substr(0, header.size()), header);
        return bytes.substr(header.size());
    }

private:
    TempDir dir_;
};

std::string AsBlackWhite(const std::string& greys)
{
    std::string text;
    for (unsigned char g : greys) text += g == 0 ? 'B' : g == 255 ? 'W' : '?';
    return text;
}

TEST_F(HalftoneCli, MatrixAndPixelWriteTheirHalftones)
{
    // Borrow across the red byte: the two commands part on the second pixel.
    const fs::path in = WriteGreys("in.bmp", 2, 1, [](int x, int) { return x == 0 ? 129 : 10; });
    CliRun run = Cli({"matrix", in, Path("m.pgm")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(AsBlackWhite(PgmPixels(Path("m.pgm"), 2, 1)), "WB");
    run = Cli({"pixel", in, Path("p.pgm")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(AsBlackWhite(PgmPixels(Path("p.pgm"), 2, 1)), "WW");
}

TEST_F(HalftoneCli, BmpOutputHoldsExactlyWhatTheWindowWouldShow)
{
    const fs::path in = Path("photo.bmp");
    WriteFileBytes(in.string(), MakeBmp24(45, 31, [](int x, int y) {
                       const Bgr bgr = PhotoLike(x, y);
                       return std::array<std::uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
                   }));
    TPicture source;
    source.LoadFromFile(in.string());
    using Command = bool (*)(TPicture&, TPicture&);
    const std::pair<std::string, Command> commands[] = {{"matrix", MatrixHalftone}, {"pixel", PixelColorHalftone}};
    for (const auto& [command, halftone] : commands) {
        const fs::path out = Path(command + ".bmp");
        const CliRun run = Cli({command, in, out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        TPicture written, expected;
        written.LoadFromFile(out.string());
        EXPECT_EQ(written.Bitmap()->BitsPerPixel(), 1) << command;
        written.Bitmap()->ConvertTo24Bit();
        ASSERT_TRUE(halftone(source, expected));
        EXPECT_EQ(PixelBytes(written), PixelBytes(expected)) << command;
    }
}

TEST_F(HalftoneCli, CompareColorsWhereTheHalftonesPartAndCountsThem)
{
    // Light band over a dark band: rows 2 and 3 gain white in the pixel-colour
    // halftone only.
    const fs::path in = WriteGreys("bands.bmp", 8, 4, [](int, int y) { return y < 2 ? 230 : 12; });
    const CliRun run = Cli({"compare", in, Path("c.ppm")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "matrix white: 16\npixel white: 31\ndiffering: 15\n");

    const std::string bytes = ReadText(Path("c.ppm"));
    const std::string header = "P6\n8 4\n255\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    const std::string rgb = bytes.substr(header.size());
    ASSERT_EQ(rgb.size(), 8u * 4 * 3);
    auto at = [&](int x, int y) { return rgb.substr(static_cast<std::size_t>(3 * (y * 8 + x)), 3); };
    const std::string white("\xFF\xFF\xFF", 3), black("\0\0\0", 3), red("\xFF\0\0", 3);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(at(x, 0), white);
        EXPECT_EQ(at(x, 1), white);
        EXPECT_EQ(at(x, 2), red);
        EXPECT_EQ(at(x, 3), x == 0 ? black : red);
    }
}

TEST_F(HalftoneCli, CompareShowsTheMatrixOnlyWhiteInBlue)
{
    // Carry across the red byte: only the matrix halftone keeps the second
    // pixel white.
    const fs::path in = WriteGreys("carry.bmp", 2, 1, [](int x, int) { return x == 0 ? 128 : 200; });
    const CliRun run = Cli({"compare", in, Path("c.ppm")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "matrix white: 1\npixel white: 0\ndiffering: 1\n");
    const std::string bytes = ReadText(Path("c.ppm"));
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\0\0\0\0\0\xFF", 6));
}

TEST_F(HalftoneCli, WithoutABitmapTheNoticeGoesToStandardErrorAndNothingIsWritten)
{
    const fs::path empty = Path("empty.bmp");
    WriteFileBytes(empty.string(), {});
    for (const char* command : {"matrix", "pixel", "compare"}) {
        const fs::path out = Path(std::string(command) + ".bmp");
        const CliRun run = Cli({command, empty, out});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.err, "halftone-cli: " + empty.string() + ": 請載入圖檔!!\n") << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_FALSE(fs::exists(out)) << command;
    }
}

TEST_F(HalftoneCli, FailuresAndUsageErrors)
{
    const fs::path in = WriteGreys("in.bmp", 3, 3, [](int x, int y) { return 40 * x + 30 * y; });
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{"matrix", in}, 2},
        {{"pixel", in, Path("a.bmp"), "extra"}, 2},
        {{"compare", in, Path("a.gif")}, 2},
        {{"matrix", Path("missing.bmp"), Path("a.bmp")}, 1},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(c.arguments);
        EXPECT_NE(run.err, "") << testing::PrintToString(c.arguments);
        EXPECT_FALSE(fs::exists(Path("a.bmp"))) << testing::PrintToString(c.arguments);
    }
}

} // namespace
