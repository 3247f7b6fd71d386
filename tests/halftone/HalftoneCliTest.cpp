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
#include <cstdlib>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class HalftoneCli : public testing::Test {
protected:
    fs::path Path(const std::string& name) const { return dir_.Path() / name; }

    // Takes the grey the commands are to see, not the bytes to store: NeutralForGrey gives the
    // neutral colour that greys to it, so grey 10 is stored as (11, 11, 11). Greys must lie in 0
    // to 254, because even pure white only reaches 254.
    fs::path WriteGreys(const std::string& name, int width, int height, const std::function<int(int, int)>& greyAt)
    {
        const fs::path path = Path(name);
        WriteFileBytes(path.string(), MakeBmp24(width, height, [&](int x, int y) {
                           const Bgr bgr = NeutralForGrey(greyAt(x, y));
                           return std::array<std::uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
                       }));
        return path;
    }

    // The leading colons are needed: inside the class the plain name finds this member, which
    // hides the free function of the same name. Tests put fs::path values straight into the
    // argument list, which relies on a path converting to std::string, as it does on POSIX
    // systems.
    CliRun Cli(const std::vector<std::string>& arguments) const { return ::Cli(dir_, arguments); }

    // The grey bytes of a binary .pgm file.
    static std::string PgmPixels(const fs::path& path, int width, int height)
    {
        const std::string bytes = ReadText(path);
        // The header is matched byte for byte, so a comment line or different spacing in it would
        // fail. The pixels start right after the newline behind 255; taking them by length rather
        // than by searching keeps a pixel byte from being read as header text.
        const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        EXPECT_EQ(bytes.substr(0, header.size()), header);
        return bytes.substr(header.size());
    }

private:
    TempDir dir_;
};

// Any byte but 0 and 255 becomes a question mark, so a halftone holding a grey in between cannot
// match an expected string of B and W. The loop variable must be unsigned: as a signed char the
// byte 0xFF would be -1 and would never equal 255.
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
    // Grey 129 is the lowest that turns white, so both commands begin with W and pass on the error
    // -126. Only the second letter tells them apart.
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
    // At 45 pixels a row ends inside a byte in one-bit form (5 x 8 + 5) and needs padding in
    // 24-bit form (135 bytes, stored as 136), so a mistake in the row length would shift the
    // pixels.
    WriteFileBytes(in.string(), MakeBmp24(45, 31, [](int x, int y) {
                       const Bgr bgr = PhotoLike(x, y);
                       return std::array<std::uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
                   }));
    TPicture source;
    source.LoadFromFile(in.string());
    using Command = bool (*)(TPicture&, TPicture&);
    // Pairs each command word with the function that gives its expected picture, so that a program
    // running the wrong halftone for a word fails here.
    const std::pair<std::string, Command> commands[] = {{"matrix", MatrixHalftone}, {"pixel", PixelColorHalftone}};
    for (const auto& [command, halftone] : commands) {
        const fs::path out = Path(command + ".bmp");
        const CliRun run = Cli({command, in, out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        TPicture written, expected;
        written.LoadFromFile(out.string());
        // The depth has to be checked before the conversion on the next line, which replaces it.
        // The conversion is there so that the bytes can be compared with the 24-bit result made in
        // memory.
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
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the output begins with the text. The counts fit together: all 15 differing pixels are white
    // in the pixel-colour halftone alone, and 16 + 15 = 31. The tone error figures that follow are
    // left open.
    EXPECT_EQ(run.out.rfind("matrix white: 16\npixel white: 31\ndiffering: 15\nmatrix tone error: mean ", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("\nfirst divergence: x 0, y 2\n"), std::string::npos) << run.out;
    // The place is given as x, then y, so [0,2] is the first pixel of the third row. The command
    // writes c.ppm a second time from the same input.
    EXPECT_NE(Cli({"compare", "--json", in, Path("c.ppm")}).out.find(",\"first_divergence\":[0,2]}"),
              std::string::npos);
    // Without any differing pixel the field is still present, as null. This result goes to f.ppm
    // because c.ppm is read further down and must still hold the two bands.
    const fs::path flat = WriteGreys("flat.bmp", 8, 4, [](int, int) { return 100; });
    EXPECT_NE(Cli({"compare", "--json", flat, Path("f.ppm")}).out.find(",\"first_divergence\":null}"),
              std::string::npos);

    const std::string bytes = ReadText(Path("c.ppm"));
    const std::string header = "P6\n8 4\n255\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    const std::string rgb = bytes.substr(header.size());
    ASSERT_EQ(rgb.size(), 8u * 4 * 3);
    // Three bytes a pixel, eight pixels a row from the top: (3, 2) starts at 3 x (2 x 8 + 3) = 57.
    // The size check above keeps every such offset inside the string.
    auto at = [&](int x, int y) { return rgb.substr(static_cast<std::size_t>(3 * (y * 8 + x)), 3); };
    // Red (204, 51, 0): only the pixel-colour halftone is white.
    const std::string white("\xFF\xFF\xFF", 3), black("\0\0\0", 3), red("\xCC\x33\0", 3);
    // Row 2 has eight red pixels and row 3 has seven, its first being black in both halftones.
    // That makes the 15 differing pixels counted in the text.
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
    // The second pixel reads 200 + 128 x 7/16 = 256 in the matrix command, which is white. In the
    // pixel-colour command its red byte has run over to 0, which is black.
    const CliRun run = Cli({"compare", in, Path("c.ppm")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("matrix white: 1\npixel white: 0\ndiffering: 1\n", 0), 0u) << run.out;
    // Two pixels of three bytes are the whole picture, so the last six bytes of the file are its
    // pixel data and the header need not be parsed. The expected string is built with its length
    // because it contains zero bytes, at which a plain literal would end.
    const std::string bytes = ReadText(Path("c.ppm"));
    // Blue (0, 90, 181): only the matrix halftone is white.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\0\0\0\0\x5A\xB5", 6));
}

// Worked by hand: greys 129 and 10. The matrix command's pixel 1 reads
// 10 - 55.125 -> -45; the pixel-colour command's reads 0x0A0A0A - 55.125,
// which borrowed from green: 0x0A09D2, red 210, white.
TEST_F(HalftoneCli, InspectGivesWhatEachDecisionSaw)
{
    const fs::path in = WriteGreys("borrow.bmp", 2, 1, [](int x, int) { return x == 0 ? 129 : 10; });
    const CliRun wrapped = Cli({"inspect", "--json", in, "1", "0"});
    ASSERT_EQ(wrapped.exitCode, 0) << wrapped.err;
    // Both errors are -45 although the decisions differ. The matrix command truncates -45.125
    // toward zero to -45 and, being black, passes that on. The pixel-colour command truncates a
    // positive colour, which takes a full 56 off: 10 - 56 + 256 = 210, white, and 210 - 255 is -45
    // as well.
    EXPECT_EQ(wrapped.out,
              "{\"x\":1,\"y\":0,\"source\":[11,11,11],\"grey\":10,"
              "\"matrix\":{\"value\":-45,\"white\":false,\"error\":-45},"
              "\"pixel_color\":{\"color\":\"0x0A09D2\",\"red\":210,\"white\":true,\"error\":-45,"
              "\"carried\":0,\"borrowed\":1,\"negative\":0},\"cause\":{\"kind\":\"own_wrap\"}}\n");
    // The first pixel receives no share, so its three wrap counts are 0 and both commands read the
    // plain grey, 129, which is 0x81 in each byte of the colour.
    const CliRun first = Cli({"inspect", "--json", in, "0", "0"});
    EXPECT_EQ(first.out,
              "{\"x\":0,\"y\":0,\"source\":[130,130,130],\"grey\":129,"
              "\"matrix\":{\"value\":129,\"white\":true,\"error\":-126},"
              "\"pixel_color\":{\"color\":\"0x818181\",\"red\":129,\"white\":true,\"error\":-126,"
              "\"carried\":0,\"borrowed\":0,\"negative\":0},\"cause\":{\"kind\":\"same\"}}\n");
    const CliRun words = Cli({"inspect", in, "1", "0"});
    EXPECT_NE(words.out.find("matrix: read -45, black, error -45"), std::string::npos) << words.out;
    EXPECT_NE(words.out.find("pixel: read 0x0A09D2 (red 210), white, error -45"), std::string::npos) << words.out;
    EXPECT_NE(words.out.find("cause: own_wrap (a share this pixel received carried, borrowed or gave a negative "
                             "colour)\n"),
              std::string::npos)
        << words.out;

    // The carry case: 200 + 56 runs red past 255, into green.
    const fs::path carry = WriteGreys("carry.bmp", 2, 1, [](int x, int) { return x == 0 ? 128 : 200; });
    // The carry also loses the error: a red byte of 0 is black with error 0, while the matrix
    // command's 256 would be white with error 1.
    EXPECT_NE(Cli({"inspect", "--json", carry, "1", "0"})
                  .out.find("\"color\":\"0xC8C900\",\"red\":0,\"white\":false,"
                            "\"error\":0,\"carried\":1"),
              std::string::npos);
}

// Greys 10, 254, 128: pixel 1 carries (the matrix command reads 258, the
// pixel-colour command 0xFEFF02, red 2) and so differs by its own wrap;
// pixel 2 receives 3 x 7/16 = 1.3125 in the one, 2 x 7/16 = 0.875 in the
// other, no wrap, and reads 129 against 128: it differs downstream of (1, 0).
TEST_F(HalftoneCli, InspectSaysWhyTheDecisionsDiffer)
{
    const fs::path in = WriteGreys("row.bmp", 3, 1, [](int x, int) { return std::vector{10, 254, 128}[x]; });
    const CliRun downstream = Cli({"inspect", "--json", in, "2", "0"});
    ASSERT_EQ(downstream.exitCode, 0) << downstream.err;
    // Compared from the matrix part to the end of the line, leaving out the source colour and
    // grey. Grey 128 sits right at the threshold, so a received error of 3 instead of 2 is enough
    // to flip the pixel.
    EXPECT_EQ(downstream.out.substr(downstream.out.find("\"matrix\"")),
              "\"matrix\":{\"value\":129,\"white\":true,\"error\":-126},"
              "\"pixel_color\":{\"color\":\"0x808080\",\"red\":128,\"white\":false,\"error\":128,"
              "\"carried\":0,\"borrowed\":0,\"negative\":0},\"cause\":{\"kind\":\"upstream_wrap\",\"at\":[1,0]}}\n");
    EXPECT_NE(Cli({"inspect", in, "2", "0"})
                  .out.find("cause: upstream_wrap (the nearest pixel upstream that received a wrapped share: x 1, "
                            "y 0)\n"),
              std::string::npos);
    EXPECT_NE(Cli({"inspect", "--json", in, "1", "0"}).out.find("\"cause\":{\"kind\":\"own_wrap\"}"),
              std::string::npos);
    EXPECT_NE(Cli({"inspect", "--json", in, "0", "0"}).out.find("\"cause\":{\"kind\":\"same\"}"), std::string::npos);
}

// inspect reads only the rows down to its pixel: in a file cut short its
// figures are those of the picture the whole file gives, whose missing rows
// are black, and its warning counts the rows missing from the whole picture.
TEST_F(HalftoneCli, InspectOfAFileCutShortIsTheWholePicturesAndWarnsAlike)
{
    // The remainder by 255 keeps the greys in 0 to 254, the range a neutral colour can give.
    const auto greyAt = [](int x, int y) { return (x * 37 + y * 11) % 255; };
    const fs::path whole = WriteGreys("whole.bmp", 9, 40, greyAt);
    // A bottom-up file lacks the rows stored last: the top five, and part of
    // a sixth.
    std::vector<std::uint8_t> bytes = MakeBmp24(9, 40, [&](int x, int y) {
        const Bgr bgr = NeutralForGrey(greyAt(x, y));
        return std::array<std::uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
    });
    // Nine pixels take 27 bytes, padded to 28. Five whole rows and 10 bytes of the next are cut,
    // which leaves that row 28 - 10 = 18 bytes, or six pixels.
    bytes.resize(bytes.size() - 5 * 28 - 10); // rows of 28 bytes
    WriteFileBytes(Path("cut.bmp").string(), bytes);
    const fs::path black = Path("black-top.bmp");
    WriteFileBytes(black.string(), MakeBmp24(9, 40, [&](int x, int y) {
                       // Matches the cut: rows 0 to 4 are gone, and in row 5 the pixels from x 6
                       // on. A row that is only partly there still counts as missing in the
                       // warning, hence 6 of 40.
                       const bool missing = y < 5 || (y == 5 && x >= 6);
                       const Bgr bgr = missing ? Bgr{0, 0, 0} : NeutralForGrey(greyAt(x, y));
                       return std::array<std::uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
                   }));
    const std::string warning =
        "halftone-cli: " + Path("cut.bmp").string() + ": warning: pixel data cut short, 6 of 40 rows missing\n";
    EXPECT_EQ(Cli({"convert", Path("cut.bmp"), Path("c.bmp")}).err, warning);
    // One pixel in a row that is wholly missing, one in the part of row 5 that survived, one in
    // the part that was cut, and one in the last row, which the errors of the missing rows reach
    // only through all the rows between.
    for (const auto& [x, y] : {std::pair{"8", "0"}, std::pair{"3", "5"}, std::pair{"7", "5"}, std::pair{"4", "39"}}) {
        const CliRun cut = Cli({"inspect", "--json", Path("cut.bmp"), x, y});
        EXPECT_EQ(cut.exitCode, 0) << cut.err;
        EXPECT_EQ(cut.err, warning);
        EXPECT_EQ(cut.out, Cli({"inspect", "--json", black, x, y}).out) << x << "," << y;
    }
    // Guards the comparison above against passing for nothing. The pixel (4, 39) has the same
    // source colour in both files, so its figures can differ only through errors handed down from
    // the top rows.
    EXPECT_NE(Cli({"inspect", "--json", whole, "4", "39"}).out, Cli({"inspect", "--json", black, "4", "39"}).out);
}

TEST_F(HalftoneCli, InspectAndStepsOutsideThePictureNameItsSize)
{
    const fs::path in = WriteGreys("small.bmp", 2, 1, [](int, int) { return 10; });
    for (const char* command : {"inspect", "steps"}) {
        // In a picture of 2 x 1 pixels these are the first column and the first row past the edge,
        // where a bound off by one would show.
        for (const auto& [x, y] : {std::pair{"2", "0"}, std::pair{"0", "1"}}) {
            const CliRun run = Cli({command, in, x, y});
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_EQ(run.err,
                      "halftone-cli: " + in.string() + ": Pixel " + x + ", " + y +
                          " lies outside the picture, which is 2 x 1 pixels.\n")
                << command;
            EXPECT_EQ(run.out, "");
        }
        // A negative or absent coordinate is refused as a usage error with exit code 2. A
        // well-formed place outside the picture can be told only once the picture's size is known,
        // and gives 1.
        EXPECT_EQ(Cli({command, in, "-1", "0"}).exitCode, 2) << command;
        EXPECT_EQ(Cli({command, in, "1"}).exitCode, 2) << command;
    }
}

// The 2 x 2 picture of greys 100, 60 / 200, 120, stepped by hand (the matrix
// command's steps are those of its worked example; no share leaves the red
// byte, so the pixel-colour command's red bytes follow them).
TEST_F(HalftoneCli, StepsPrintWhatBothCommandsDoAtEachPixel)
{
    const fs::path in = WriteGreys("square.bmp", 2, 2, [](int x, int y) {
        return std::vector{100, 60, 200, 120}[2 * y + x];
    });
    // Asks for nine steps of a picture with four pixels, to show that the list stops at the last
    // pixel instead of failing.
    const CliRun run = Cli({"steps", "--json", in, "0", "0", "--count", "9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // The last pixel ends the list.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Shares are listed as right, lower left, below, lower right, but a pixel in column 0 has no
    // lower-left entry at all. The values are truncated sums: 60 + 43.75 gives 103, 200 + 31.25
    // gives 231 and 120 + 6.25 gives 126. In the colours only the last byte moves, 0x3C to 0x67
    // being 60 to 103.
    EXPECT_EQ(lines[0],
              "{\"x\":0,\"y\":0,\"matrix\":{\"value\":100,\"white\":false,\"error\":100,\"shares\":["
              "{\"x\":1,\"y\":0,\"weight\":7,\"before\":60,\"after\":103},"
              "{\"x\":0,\"y\":1,\"weight\":5,\"before\":200,\"after\":231},"
              "{\"x\":1,\"y\":1,\"weight\":1,\"before\":120,\"after\":126}]},"
              "\"pixel_color\":{\"color\":\"0x646464\",\"red\":100,\"white\":false,\"error\":100,\"shares\":["
              "{\"x\":1,\"y\":0,\"weight\":7,\"before\":\"0x3C3C3C\",\"after\":\"0x3C3C67\",\"wrap\":\"none\"},"
              "{\"x\":0,\"y\":1,\"weight\":5,\"before\":\"0xC8C8C8\",\"after\":\"0xC8C8E7\",\"wrap\":\"none\"},"
              "{\"x\":1,\"y\":1,\"weight\":1,\"before\":\"0x787878\",\"after\":\"0x78787E\",\"wrap\":\"none\"}]}}");
    // The values before each share are those the first step left behind, 231 and 126, so shares
    // add up in the order of the steps: 231 + 19.3125 gives 250 and 126 + 32.1875 gives 158.
    // Places past the right edge are listed as outside, without values.
    EXPECT_EQ(
        lines[1],
        "{\"x\":1,\"y\":0,\"matrix\":{\"value\":103,\"white\":false,\"error\":103,\"shares\":["
        "{\"x\":2,\"y\":0,\"weight\":7,\"outside\":true},{\"x\":0,\"y\":1,\"weight\":3,\"before\":231,\"after\":250},"
        "{\"x\":1,\"y\":1,\"weight\":5,\"before\":126,\"after\":158},{\"x\":2,\"y\":1,\"weight\":1,\"outside\":true}]},"
        "\"pixel_color\":{\"color\":\"0x3C3C67\",\"red\":103,\"white\":false,\"error\":103,\"shares\":["
        "{\"x\":2,\"y\":0,\"weight\":7,\"outside\":true},"
        "{\"x\":0,\"y\":1,\"weight\":3,\"before\":\"0xC8C8E7\",\"after\":\"0xC8C8FA\",\"wrap\":\"none\"},"
        "{\"x\":1,\"y\":1,\"weight\":5,\"before\":\"0x78787E\",\"after\":\"0x78789E\",\"wrap\":\"none\"},"
        "{\"x\":2,\"y\":1,\"weight\":1,\"outside\":true}]}}");
    // (0, 1) reads 250, white, error -5: 158 - 2.1875 gives 155 in both.
    EXPECT_NE(lines[2].find("\"value\":250,\"white\":true,\"error\":-5,\"shares\":[{\"x\":1,\"y\":1,"
                            "\"weight\":7,\"before\":158,\"after\":155}"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find("\"color\":\"0x78789B\",\"red\":155,\"white\":true,\"error\":-100"), std::string::npos)
        << lines[3];

    // Without --json, a paragraph a step; one step unless --count says more.
    const CliRun words = Cli({"steps", in, "1", "1"});
    ASSERT_EQ(words.exitCode, 0) << words.err;
    // Starting at the last pixel still shows what the earlier ones did to it: the heading gives
    // the grey 120 of the source, the decisions read 155. All four neighbours lie outside, so its
    // error of -100 goes nowhere.
    EXPECT_EQ(words.out,
              "pixel 1, 1 (grey 120)\n"
              "  matrix: read 155, white, error -100; right 2,1: outside; lower-left 0,2: outside; "
              "below 1,2: outside; lower-right 2,2: outside\n"
              "  pixel: read 0x78789B (red 155), white, error -100; right 2,1: outside; lower-left 0,2: "
              "outside; below 1,2: outside; lower-right 2,2: outside\n");
}

// Greys 128, 200: the share 0xC8C8C8 + 56 carries into green.
TEST_F(HalftoneCli, StepsNameTheWrapOfEachShare)
{
    const fs::path in = WriteGreys("carry.bmp", 2, 1, [](int x, int) { return x == 0 ? 128 : 200; });
    const CliRun run = Cli({"steps", "--json", in, "0", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"shares\":[{\"x\":1,\"y\":0,\"weight\":7,\"before\":\"0xC8C8C8\",\"after\":\"0xC8C900\","
                           "\"wrap\":\"carried\"},{\"x\":0,\"y\":1,\"weight\":5,\"outside\":true}"),
              std::string::npos)
        << run.out;
    EXPECT_NE(Cli({"steps", in, "0", "0"}).out.find("right 1,0: 0xC8C8C8 -> 0xC8C900 (carried)"), std::string::npos);
    // A count must be a number of at least one and must not be left out, and inspect takes no
    // count. Each is refused before anything is printed. Only the first list spells out its type;
    // the loop deduces the type of the others from it.
    for (const std::vector<std::string>& usage : {std::vector<std::string>{"steps", in, "0", "0", "--count", "0"},
                                                  {"steps", in, "0", "0", "--count", "x"},
                                                  {"steps", in, "0", "0", "--count"},
                                                  {"inspect", in, "0", "0", "--count", "2"}}) {
        const CliRun refused = Cli(usage);
        EXPECT_EQ(refused.exitCode, 2) << testing::PrintToString(usage);
        EXPECT_EQ(refused.out, "");
    }
}

TEST_F(HalftoneCli, WrapsMarksTheCarryAndCountsIt)
{
    const fs::path in = WriteGreys("carry.bmp", 2, 1, [](int x, int) { return x == 0 ? 128 : 200; });
    const CliRun run = Cli({"wraps", "--json", in, Path("w.ppm")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only the share to the right falls inside a picture one row high, so one share is counted. It
    // is the one that carries, and the pixel receiving it is the single differing one, by its own
    // wrap.
    EXPECT_EQ(run.out,
              "{\"shares\":1,\"carried\":1,\"borrowed\":0,\"negative\":0,\"pixels_carried\":1,"
              "\"pixels_borrowed\":0,\"pixels_negative\":0,"
              "\"differing_causes\":{\"own_wrap\":1,\"upstream_wrap\":0,\"history\":0}}\n");
    const std::string bytes = ReadText(Path("w.ppm"));
    const std::size_t header = bytes.find("\n255\n") + 5;
    // Pixel 0: black, drawn light grey; pixel 1: the carry's blue (0, 90, 181).
    EXPECT_EQ(bytes.substr(header, 6), std::string("\xC8\xC8\xC8\0\x5A\xB5", 6));
    EXPECT_NE(Cli({"wraps", in, Path("w.ppm")}).out.find("carried: 1 (into 1 pixels)"), std::string::npos);
}

// The 64 x 64 patch of (11, 11, 11), grey 10, where the pixel-colour command
// turns more pixels white than the matrix command: each curve of
// tone-response --json is its own command's.
TEST_F(HalftoneCli, ToneResponseCurvesBelongToTheirCommands)
{
    const CliRun run = Cli({"tone-response", "--json", Path("plot.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Reads 256 numbers out of the JSON array. The 4 added to the name's length covers its two
    // quotes, the colon and the bracket; strtod stops behind each number, and one more character
    // skips the comma. The index is the level of the neutral source colour.
    const auto curve = [&](const std::string& name) {
        std::vector<double> values;
        const std::size_t start = run.out.find("\"" + name + "\":[");
        EXPECT_NE(start, std::string::npos) << name;
        const char* p = run.out.c_str() + start + name.size() + 4;
        for (char* end = nullptr; values.size() < 256; p = end + 1) values.push_back(std::strtod(p, &end));
        return values;
    };
    const std::vector<double> matrix = curve("matrix"), pixelColor = curve("pixel_color"),
                              untruncated = curve("untruncated");
    // Works out the same figure without the program: the white pixels of a 64 x 64 patch divided
    // by its 4096 pixels. Grey 10 is the colour (11, 11, 11), hence index 11 in the curves below.
    const auto shareOf = [](bool (*command)(TPicture&, TPicture&)) {
        TPicture source, result;
        FillWithGreys(source, 64, 64, [](int, int) { return 10; });
        command(source, result);
        return static_cast<double>(CountOf(BlackWhiteRows(result), 'W')) / 4096;
    };
    // One pixel more or less changes the share by 1/4096, about 0.00024, so this tolerance
    // forgives only the rounding of the printed number.
    EXPECT_NEAR(matrix[11], shareOf(MatrixHalftone), 1e-9);
    EXPECT_NEAR(pixelColor[11], shareOf(PixelColorHalftone), 1e-9);
    // A margin of 0.005 is a little over 20 pixels of the patch, so the two curves are clearly
    // apart here and swapping them would be noticed.
    EXPECT_GT(pixelColor[11], matrix[11] + 0.005);
    // Without truncation the diffusion keeps more of its error: closer to the ideal.
    EXPECT_GT(untruncated[64], matrix[64]);
    // The ideal share of white at level 64 is 64/255, about 0.251. With the line above, this
    // places the untruncated curve between the matrix command's and the ideal.
    EXPECT_LT(untruncated[64], 64 / 255.0);
}

TEST_F(HalftoneCli, WithoutABitmapTheNoticeGoesToStandardErrorAndNothingIsWritten)
{
    const fs::path empty = Path("empty.bmp");
    // A file of no bytes exists but holds no bitmap. It gives exit code 1, and the notice, which
    // asks for an image file to be loaded, is compared in full, so both sides need the same text
    // encoding.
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
    // The first three are faults of the command line itself, with exit code 2: no output, one
    // argument too many, an output ending that compare does not write. In the last the command
    // line is sound and the input file does not exist, which gives 1.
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
        // Checked after every case, since the directory is shared by all of them: an a.bmp left by
        // one refused command would show up here.
        EXPECT_FALSE(fs::exists(Path("a.bmp"))) << testing::PrintToString(c.arguments);
    }
}

} // namespace
