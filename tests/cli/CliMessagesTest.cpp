// What halftone-cli says about a bad argument or file, as a careless or
// hurried person meets it: one line that says what is wrong, a name shown
// with its control characters escaped, the limit a picture broke named for
// every format, and a message written out here in full.
#include "PhotoFixtures.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/Json.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Gives a 24-bit picture 4 pixels wide and 5 high. Expected texts below are built on that size ("4
// x 5 pixels", "3 of 5 rows missing", the 55 shares), so a change here means recounting them. A
// row is 4 x 3 = 12 bytes and needs no padding.
std::vector<std::uint8_t> Small()
{
    return MakeBmp24(4, 5, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 50), 9};
    });
}

// A BMP header that declares width x height, with no pixel data.
std::vector<std::uint8_t> BmpHeaderOf(std::int32_t width, std::int32_t height)
{
    // The cases expect a refusal that quotes the declared size, so a header alone stands in for a
    // picture of hundreds of megabytes.
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    return WriteBmp(recipe);
}

// One row of the table. Paths are functions of the folder because each test makes its own TempDir,
// so no full path is known when the table is built.
struct MessageCase {
    const char* name;
    std::function<Args(const TempDir&)> arguments; // the folder's files are made by make
    // Called for every case without a check, so a case that needs no file passes Nothing; an empty
    // std::function would throw when called.
    std::function<void(const TempDir&)> make;
    int exitCode;
    std::function<std::string(const TempDir&)> err; // all of standard error
    const char* standardInput = nullptr;            // a file in the folder
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MessageCase. A failure then shows the case's name, not the bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

void Nothing(const TempDir&) { }

// A usage error: the problem, then where to read more.
std::function<std::string(const TempDir&)> Usage(const std::string& problem, const std::string& command)
{
    return [=](const TempDir&) {
        return "halftone-cli: " + problem + "\nTry 'halftone-cli " + command + " --help' for more information.\n";
    };
}

std::function<std::string(const TempDir&)> About(const std::string& file, const std::string& message)
{
    // A caller that expects an escaped name passes it already escaped: nothing is escaped here.
    return [=](const TempDir& d) { return "halftone-cli: " + d / file + ": " + message + "\n"; };
}

// Exit code 2 goes with usage errors, found in the arguments, and 1 with failures met on a file or
// its contents. The one case with 0 is a warning.
const MessageCase Cases[] = {
    // X and Y of inspect.
    {"NegativeX",
     [](const TempDir& d) {
         return Args{"inspect", d / "in.bmp", "-1", "0"};
     },
     Nothing, 2, Usage("X must be 0 or more (columns count from 0): -1", "inspect")},
    {"NegativeY",
     [](const TempDir& d) {
         return Args{"inspect", d / "in.bmp", "0", "-3"};
     },
     Nothing, 2, Usage("Y must be 0 or more (rows count from 0): -3", "inspect")},
    {"XBeyondAnyPicture",
     [](const TempDir& d) {
         // 65535 is the first column refused on the argument alone: columns count from 0, so the
         // widest picture ends at 65534.
         return Args{"inspect", d / "in.bmp", "65535", "0"};
     },
     Nothing, 2, Usage("X must be at most 65534 (a picture has at most 65535 columns): 65535", "inspect")},
    {"YFarBeyondAnyPicture",
     [](const TempDir& d) {
         return Args{"inspect", d / "in.bmp", "0", "99999999999999"};
     },
     Nothing, 2, Usage("Y must be at most 65534 (a picture has at most 65535 rows): 99999999999999", "inspect")},
    {"YNotAWholeNumber",
     [](const TempDir& d) {
         // The argument starts with a digit, but all of it has to be a number: "1e3" must be taken
         // neither for 1 nor for 1000.
         return Args{"inspect", d / "in.bmp", "0", "1e3"};
     },
     Nothing, 2, Usage("Y must be a whole number, the row of a pixel from 0: '1e3'", "inspect")},
    {"XOutsideThePicture",
     [](const TempDir& d) {
         // Columns of this picture run from 0 to 3, so 4 is the first one outside. That is known
         // once the file is read, hence exit code 1 and no hint about --help.
         return Args{"inspect", d / "in.bmp", "4", "0"};
     },
     Nothing, 1, About("in.bmp", "Pixel 4, 0 lies outside the picture, which is 4 x 5 pixels.")},

    // Files that hold no picture, and names that are no files.
    {"EmptyJpeg",
     [](const TempDir& d) {
         return Args{"matrix", d / "empty.jpg", d / "out.bmp"};
     },
     [](const TempDir& d) { WriteFileBytes(d / "empty.jpg", {}); }, 1,
     About("empty.jpg", "It is empty: there is no picture in it.")},
    {"EmptyPng",
     [](const TempDir& d) {
         return Args{"matrix", d / "empty.png", d / "out.bmp"};
     },
     [](const TempDir& d) { WriteFileBytes(d / "empty.png", {}); }, 1,
     About("empty.png", "It is empty: there is no picture in it.")},
    {"EmptyStandardInput",
     [](const TempDir& d) {
         return Args{"matrix", "-", d / "out.bmp"};
     },
     [](const TempDir& d) { WriteFileBytes(d / "nothing", {}); }, 1,
     [](const TempDir&) {
         return std::string("halftone-cli: standard input: It is empty: there is no picture in it.\n");
     },
     "nothing"},
    {"FolderAsIn",
     [](const TempDir& d) {
         return Args{"matrix", d / "pics", d / "out.bmp"};
     },
     [](const TempDir& d) { fs::create_directory(d / "pics"); }, 1,
     [](const TempDir& d) { return "halftone-cli: Cannot open file " + d / "pics" + ": Is a directory.\n"; }},
    {"FolderNamedLikeABitmap",
     [](const TempDir& d) {
         return Args{"matrix", d / "pics.bmp", d / "out.bmp"};
     },
     [](const TempDir& d) { fs::create_directory(d / "pics.bmp"); }, 1,
     [](const TempDir& d) { return "halftone-cli: Cannot open file " + d / "pics.bmp" + ": Is a directory.\n"; }},
    {"PipeAsIn",
     [](const TempDir& d) {
         // Opening a pipe for reading normally waits until something opens it for writing, and
         // nothing does here. The command has to notice the kind of file instead of waiting, or
         // the test would hang.
         return Args{"matrix", d / "fifo.bmp", d / "out.bmp"};
     },
     [](const TempDir& d) { ::mkfifo((d / "fifo.bmp").c_str(), 0600); }, 1,
     [](const TempDir& d) {
         return "halftone-cli: Cannot open file " + d / "fifo.bmp" +
             ": it is a pipe, not a file (- reads standard input)\n";
     }},
    {"MissingNameWithANewline",
     [](const TempDir& d) {
         // The argument holds a real newline; the expected text holds a backslash and an n, which
         // keeps the message on one line.
         return Args{"matrix", d / "a\nb.bmp", d / "out.bmp"};
     },
     Nothing, 1,
     [](const TempDir& d) {
         return "halftone-cli: Cannot open file " + d / "a\\nb.bmp" + ": No such file or directory.\n";
     }},
    {"WarningNamesWithControlCharactersEscaped",
     [](const TempDir& d) {
         return Args{"matrix", d / "cut\tshort\x1b.bmp", d / "out.bmp"};
     },
     [](const TempDir& d) {
         auto bytes = Small();
         // 54 bytes of header, 24 for two rows and 5 more make 83. The partial third row counts as
         // missing, so 5 - 2 = 3 rows are reported.
         bytes.resize(54 + 2 * 12 + 5); // two whole rows and a part of the third
         WriteFileBytes(d / "cut\tshort\x1b.bmp", bytes);
     },
     0, About("cut\\tshort\\x1B.bmp", "warning: pixel data cut short, 3 of 5 rows missing")},

    // The size limit, named for every format; the BMP's own message first.
    {"BmpAboveTheLimit",
     [](const TempDir& d) {
         // 11586 is the smallest side of a square over the limit: 11585 x 11585 is 134212225 and
         // still fits, 11586 x 11586 is 134235396. Both sides are far below 65535, so it is the
         // total that is exceeded.
         return Args{"matrix", d / "huge.bmp", d / "out.bmp"};
     },
     [](const TempDir& d) { WriteFileBytes(d / "huge.bmp", BmpHeaderOf(11586, 11586)); }, 1,
     About("huge.bmp",
           "Bitmap image is not valid: Picture is too large: 11586 x 11586 pixels (at most 65535 on "
           "a side and 134217728 in all)")},
    {"BmpWiderThanASide",
     [](const TempDir& d) {
         // The opposite case: 70000 pixels in all are few, but one side is over 65535.
         return Args{"convert", d / "wide.bmp", d / "out.bmp"};
     },
     [](const TempDir& d) { WriteFileBytes(d / "wide.bmp", BmpHeaderOf(70000, 1)); }, 1,
     About("wide.bmp",
           "Bitmap image is not valid: Picture is too large: 70000 x 1 pixels (at most 65535 on a "
           "side and 134217728 in all)")},
    {"PngAboveTheLimit",
     [](const TempDir& d) {
         return Args{"matrix", d / "huge.png", d / "out.bmp"};
     },
     [](const TempDir& d) {
         // Just an end chunk is added to the start of the file, with no image data between, so the
         // refusal has to rest on the declared size.
         Bytes png = PngStart(11586, 11586);
         const Bytes end = PngChunk("IEND", {});
         png.insert(png.end(), end.begin(), end.end());
         WriteFileBytes(d / "huge.png", png);
     },
     1, About("huge.png", "Picture is too large: 11586 x 11586 pixels (at most 65535 on a side and 134217728 in all)")},
    {"JpegAboveTheLimit",
     [](const TempDir& d) {
         // 20000 x 7000 is 140000000 pixels, over 134217728, while each side is allowed. The
         // picture underneath is a 16 x 16 JPEG.
         return Args{"matrix", d / "huge.jpg", d / "out.bmp"};
     },
     [](const TempDir& d) { WriteFileBytes(d / "huge.jpg", WithDeclaredSize(MakeJpeg(16, 16, false), 20000, 7000)); },
     1, About("huge.jpg", "Picture is too large: 20000 x 7000 pixels (at most 65535 on a side and 134217728 in all)")},
};

class CliMessages : public testing::TestWithParam<MessageCase> { };

TEST_P(CliMessages, SayWhatIsWrongInOneLine)
{
    const MessageCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", Small());
    c.make(dir);
    CliOptions options;
    if (c.standardInput) options.standardInput = dir / c.standardInput;
    const CliRun run = Cli(dir, c.arguments(dir), options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err(dir));
    // The warning case succeeds, so the check below does not apply to it. It is for refusals,
    // which must leave no output behind.
    if (c.exitCode == 0) return;
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

// GoogleTest wants test names unique and made of letters, digits and underscores, so the names in
// Cases must keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, CliMessages, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliArguments, CoordinatesWithLeadingZerosAreTheNumbers)
{
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", Small());
    // Row 4 is the last of the five. Ten zeros must count as plain 0, so the length of an argument
    // cannot decide whether it is in range.
    const CliRun zeros = Cli(dir, {"inspect", dir / "in.bmp", "0000000000", "0004"});
    const CliRun plain = Cli(dir, {"inspect", dir / "in.bmp", "0", "4"});
    ASSERT_EQ(zeros.exitCode, 0) << zeros.err;
    EXPECT_EQ(zeros.out.rfind("pixel 0, 4: ", 0), 0u) << zeros.out;
    EXPECT_EQ(zeros.out, plain.out);
}

TEST(CliBatch, AnOutputThatWouldReplaceItsInputIsRefused)
{
    TempDir dir;
    fs::create_directory(dir / "pics");
    WriteFileBytes(dir / "pics/1x1.bmp", MakeBmp24(1, 1, [](int, int) {
                       return std::array<std::uint8_t, 3>{7, 8, 9};
                   }));
    const auto before = ReadBytes(dir / "pics/1x1.bmp");
    // Through a link to the folder too: the same file by another name.
    fs::create_directory_symlink("pics", dir / "same");
    // The message names the input by the path given, also when the output folder is reached
    // through "same", so one text serves both rounds.
    const std::string problem = std::string(1, '\'').append(dir / "pics/1x1.bmp") +
        "' would be replaced by its own output; nothing was written (choose another --output-dir or --format)";
    for (const std::string folder : {"pics", "same"}) {
        const CliRun run = Cli(dir, {"wraps", "--output-dir", dir / folder, dir / "pics/1x1.bmp", "--format", "bmp"});
        EXPECT_EQ(run.exitCode, 2) << folder;
        EXPECT_EQ(run.err, Usage(problem, "wraps")(dir)) << folder;
        // The exit code alone would not show that the input had already been overwritten before
        // the refusal.
        EXPECT_EQ(ReadBytes(dir / "pics/1x1.bmp"), before) << folder;
    }
}

TEST(CliBatch, FiguresNameTheirFileOnOneLine)
{
    TempDir dir;
    WriteFileBytes(dir / "two\nlines.bmp", Small());
    const CliRun run = Cli(dir, {"wraps", "--output-dir", dir / "o", dir / "two\nlines.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string prefix = dir / "two\\nlines.bmp: ";
    // 4 x 5 pixels: 3 x 5 shares to the right, 4 x 4 below, 3 x 4 each below
    // left and below right.
    EXPECT_EQ(run.out,
              prefix + "shares inside the picture: 55\n" + prefix + "carried: 0 (into 0 pixels)\n" + prefix +
                  "borrowed: 0 (into 0 pixels)\n" + prefix + "negative: 0 (into 0 pixels)\n" + prefix +
                  "pixels where the halftones differ: 0; by their own wrapped share 0 (0.0000 %), downstream of a "
                  "wrap 0 (0.0000 %), with no wrap upstream 0 (0.0000 %)\n");
}

// A file name on Linux is bytes. Each byte that is not part of well-formed
// UTF-8 is written as \uDCXX, XX the byte (the escape Python's
// "surrogateescape" reads back as that byte); the rest as JSON writes it.
TEST(CliBatch, JsonIsValidWhateverBytesANameHolds)
{
    TempDir dir;
    const std::pair<std::string, std::string> names[] = {
        {"caf\xE9.bmp", "caf\\udce9.bmp"},                      // Latin-1, not UTF-8
        {"cut\xE2\x82.bmp", "cut\\udce2\\udc82.bmp"},           // a sequence cut short
        {"over\xC0\xAF.bmp", "over\\udcc0\\udcaf.bmp"},         // an overlong form of '/'
        {"caf\xC3\xA9 \"q\".bmp", "caf\xC3\xA9 \\\"q\\\".bmp"}, // UTF-8 and quotes, as they are
    };
    Args arguments{"wraps", "--json", "--output-dir", dir / "o"};
    for (const auto& [name, json] : names) {
        WriteFileBytes(dir / name, Small());
        arguments.push_back(dir / name);
    }
    const CliRun run = Cli(dir, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    // Collects the text up to each newline. Anything after the last newline is dropped, so the
    // count below also catches a last line left unfinished.
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(run.out.substr(start, end - start));
    // The loop below uses a line's number as an index into names, so there must be one line for
    // each picture, in the order of the arguments.
    ASSERT_EQ(lines.size(), std::size(names));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string error;
        EXPECT_TRUE(ParseJson(lines[i], &error)) << error << ": " << lines[i];
        EXPECT_EQ(lines[i].rfind("{\"file\":\"" + dir / names[i].second + "\",\"shares\":55,", 0), 0u) << lines[i];
    }
}

} // namespace
