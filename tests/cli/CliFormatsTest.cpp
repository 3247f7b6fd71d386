// Every input and output format of halftone-cli, standard input and output,
// and --output-dir batches. PNG and JPEG inputs are made, and 1-bit outputs
// read back, by Pillow: an encoder and decoder that is not ours.
#include "tests/support/CliRun.h"

#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// RunPillow and PillowInstalled both start this interpreter by its absolute path, so the one that
// is probed is the one that later runs the script, whatever PATH says.
constexpr const char* Python = "/usr/bin/python3";

// directory_iterator gives entries in no fixed order and does not go into subfolders. The set
// sorts the names, so a test can compare the whole folder with a literal set, and a stray file
// makes the two unequal.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Runs the fixture script; its standard output, or nullopt when it failed.
std::optional<std::string> RunPillow(const TempDir& dir, const Args& arguments)
{
    std::string command = std::string(Python) + " " + PILLOW_FIXTURES;
    for (const auto& a : arguments) command += " '" + a + "'";
    // The / binds tighter than +, so dir / "pillow.txt" is joined before the quotes go around it.
    // 2>&1 comes after the redirection, which sends errors to the same file: a warning from the
    // script would therefore be part of the returned text.
    command += " > '" + dir / "pillow.txt" + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = ReadText(dir / "pillow.txt");
    // Removed before the status is looked at, so neither a good nor a failed run leaves the file
    // among a test's own.
    fs::remove(dir / "pillow.txt");
    // system() returns a wait status, not an exit code. WEXITSTATUS means something only when
    // WIFEXITED holds; a script ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return said;
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool PillowInstalled()
{
    // The import exits non-zero when the module is missing, and the shell does the same when there
    // is no interpreter, so both cases read as not installed.
    return std::system((std::string(Python) + " -c 'import PIL' 2>/dev/null").c_str()) == 0;
}

// A picture with every grey and some colour, 37 x 23: halftones of it have
// runs of both colours and rows that end part way through a byte.
std::vector<std::uint8_t> Chart()
{
    // x goes up to 36 and y to 22, so x * 7 ends at 252 and y * 11 at 242 without wrapping, while
    // x * y reaches 792 and needs the % 256. At 1 bit per pixel a row takes 37 = 4 * 8 + 5 bits,
    // which leaves its fifth byte partly filled.
    return MakeBmp24(37, 23, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                                           static_cast<std::uint8_t>((x * y) % 256)};
    });
}

// The pixels of a binary P6 file as written by halftone-cli.
struct Ppm {
    // The zeros are what a caller sees when ParsePpm does not recognise the header: a 0 x 0
    // picture with no pixels, which then fails the caller's size checks.
    int width = 0, height = 0;
    std::string rgb;
};

Ppm ParsePpm(const std::string& bytes)
{
    Ppm ppm;
    // %2s stores at most two characters and the terminating null, which fills these three bytes.
    char magic[3] = {};
    // Set by %n to the number of characters read so far; %n is not counted in sscanf's result,
    // which is why three conversions are expected and not four.
    int consumed = 0;
    if (std::sscanf(bytes.c_str(), "%2s %d %d 255%n", magic, &ppm.width, &ppm.height, &consumed) != 3 ||
        std::string(magic) != "P6")
        return {};
    // One whitespace byte separates 255 from the pixels. For "P6\n37 23\n255\n" consumed is 12 and
    // the pixels start at 13. The byte is skipped by hand because whitespace in the sscanf format
    // would also swallow leading pixels with values such as 10 or 32.
    ppm.rgb = bytes.substr(static_cast<std::size_t>(consumed) + 1);
    return ppm;
}

// The Pillow fixtures are made once per suite and shared through the static fixtures_, so tests
// must only read them. GoogleTest builds a new object for each test, so dir_ is a separate folder
// every time and is the place for whatever a test writes. CliStreams inherits the same set-up for
// its own suite.
class CliFormats : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Leaves fixtures_ null, which SetUp turns into a skip of each test instead of a failure.
        if (!PillowInstalled()) return;
        fixtures_ = std::make_unique<TempDir>();
        // A script that fails ends like a missing Pillow: the pointer is null again, and no test
        // sees a half-made set of fixtures.
        if (!RunPillow(*fixtures_, {"make", fixtures_->Path().string()})) fixtures_.reset();
    }
    // The pointer is static, so without this its TempDir would stay alive until the program ends,
    // through the suites that follow.
    static void TearDownTestSuite() { fixtures_.reset(); }

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, which is why the bodies may call
        // Fixture without checking the pointer.
        if (!fixtures_) GTEST_SKIP() << "Pillow (python3-pil) is not installed: bash scripts/install-deps.sh test";
        WriteFileBytes(dir_ / "chart.bmp", Chart());
    }

    // Dereferences fixtures_, so it may be called only once SetUp has let the test through. The
    // path lies in the shared folder: copy the file into dir_ before changing it.
    std::string Fixture(const std::string& name) const { return *fixtures_ / name; }

    // Runs halftone-cli and requires success without a word on standard error.
    CliRun Ok(const Args& arguments, const CliOptions& options = {})
    {
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
        // after a failed run the test goes on with what it got. Runs meant to fail, or to write to
        // standard error, call Cli directly.
        const CliRun run = Cli(dir_, arguments, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return run;
    }

    static std::unique_ptr<TempDir> fixtures_;
    TempDir dir_;
};

std::unique_ptr<TempDir> CliFormats::fixtures_;

// PNG: every colour type becomes 8-bit RGB, transparency over white.
TEST_F(CliFormats, PngOfEveryKindDecodesToItsRgb)
{
    for (const char* name : {"rgb.png", "rgba.png", "grey.png", "grey16.png", "greyalpha.png", "palette.png"}) {
        SCOPED_TRACE(name);
        Ok({"convert", Fixture(name), dir_ / "out.ppm"});
        const Ppm ppm = ParsePpm(ReadText(dir_ / "out.ppm"));
        EXPECT_EQ(ppm.width, 7);
        EXPECT_EQ(ppm.height, 5);
        // Comparing the whole strings checks the length as well: 7 x 5 pixels at 3 bytes are 105
        // bytes.
        EXPECT_EQ(ppm.rgb, ReadText(Fixture(std::string(name) + ".expected")));
    }
}

// Adam7 interlacing takes libspng's other road (made by ImageMagick, where
// installed: Pillow writes no interlaced PNG).
TEST_F(CliFormats, InterlacedPngDecodesToItsRgb)
{
    // The PNG32: prefix makes ImageMagick write 8-bit RGBA, so the alpha of rgba.png survives and
    // the expected pixels of the plain file hold for this one too.
    const std::string interlaced = dir_ / "interlaced.png";
    if (std::system(
            ("convert '" + Fixture("rgba.png") + "' -interlace PNG 'PNG32:" + interlaced + "' 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "ImageMagick (convert) is not installed: bash scripts/install-deps.sh test";
    // The offset is 8 bytes of signature, 4 of length, 4 of type, then 12 into IHDR: width and
    // height (8), depth, colour type, compression and filter (4). A value of 1 means Adam7.
    // Without this check a file that came out non-interlaced would pass and test nothing new.
    ASSERT_EQ(ReadText(interlaced)[28], '\1') << "the interlace method byte of the header";
    Ok({"convert", interlaced, dir_ / "out.ppm"});
    EXPECT_EQ(ParsePpm(ReadText(dir_ / "out.ppm")).rgb, ReadText(Fixture("rgba.png.expected")));
}

TEST_F(CliFormats, PictureLargerThanTheLoaderTakesIsRefusedBeforeDecoding)
{
    // 70000 x 1 is far below the limit on the total, so it is the limit on a side that refuses
    // this picture.
    const CliRun run = Cli(dir_, {"matrix", Fixture("wide.png"), dir_ / "out.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "halftone-cli: " + Fixture("wide.png") +
                  ": Picture is too large: 70000 x 1 pixels (at most 65535 on a side and 134217728 in all)\n");
}

// JPEG: the photo stands as Pillow shows it after applying its orientation.
TEST_F(CliFormats, JpegOrientationIsAppliedAsPillowAppliesIt)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string name = Fixture("oriented" + std::to_string(orientation) + ".jpg");
        Ok({"convert", name, dir_ / "out.ppm"});
        const Ppm ppm = ParsePpm(ReadText(dir_ / "out.ppm"));
        const std::string expected = ReadText(name + ".expected");
        // The expected file starts with one byte of width and one of height, then holds the RGB
        // bytes. Orientations 5 to 8 swap the sides, so the size is read per file. The cast
        // matters where char is signed: 200 would otherwise read as -56.
        ASSERT_EQ(ppm.width, static_cast<unsigned char>(expected[0]));
        ASSERT_EQ(ppm.height, static_cast<unsigned char>(expected[1]));
        // Must be an ASSERT: the loop below reads expected[i + 2] for every i in ppm.rgb and
        // relies on both having the same length.
        ASSERT_EQ(ppm.rgb.size(), expected.size() - 2);
        // The largest difference in any channel of any pixel. The unsigned casts in the loop keep
        // 127 and 128 one step apart; as signed chars they would be 255 apart.
        int worst = 0;
        for (std::size_t i = 0; i < ppm.rgb.size(); ++i)
            worst = std::max(
                worst, std::abs(static_cast<unsigned char>(ppm.rgb[i]) - static_cast<unsigned char>(expected[i + 2])));
        // The same library decodes both; a small margin for another IDCT.
        EXPECT_LE(worst, 2);
    }
}

TEST_F(CliFormats, GreyJpegIsHalftoned)
{
    Ok({"matrix", Fixture("grey.jpg"), dir_ / "out.pbm"});
    // rfind with position 0 can match only at the start, so this is a test for a prefix; the pixel
    // bytes after the header are not looked at.
    EXPECT_EQ(ReadText(dir_ / "out.pbm").rfind("P4\n64 48\n", 0), 0u);
}

TEST_F(CliFormats, CmykJpegIsRefusedWithTheReason)
{
    const CliRun run = Cli(dir_, {"matrix", Fixture("cmyk.jpg"), dir_ / "out.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "halftone-cli: " + Fixture("cmyk.jpg") +
                  ": CMYK JPEG pictures are not supported: save the picture as RGB first.\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

// A halftone written as 1-bit BMP, 1-bit PNG and PBM decodes, in Pillow, to
// exactly the halftone (as the 24-bit PPM holds it, byte for byte).
TEST_F(CliFormats, OneBitOutputsDecodeToExactlyTheHalftone)
{
    for (const char* command : {"matrix", "pixel"}) {
        Ok({command, dir_ / "chart.bmp", dir_ / "reference.ppm"});
        const Ppm reference = ParsePpm(ReadText(dir_ / "reference.ppm"));
        std::string grey;
        // Keeps the first of each pixel's three bytes, because decoded.raw holds one byte per
        // pixel: the 2553 bytes of the 37 x 23 chart become 851.
        for (std::size_t i = 0; i < reference.rgb.size(); i += 3) grey += reference.rgb[i];
        for (const char* extension : {"bmp", "png", "pbm"}) {
            SCOPED_TRACE(std::string(command) + " ." + extension);
            const std::string out = dir_ / (std::string("out.") + extension);
            Ok({command, dir_ / "chart.bmp", out});
            // RunPillow returns an optional, and nullopt is not equal to "1", so a script that
            // failed is reported here as well. The text must be exactly "1", with no line break.
            EXPECT_EQ(RunPillow(dir_, {"decode", out, dir_ / "decoded.raw"}), "1") << "Pillow's mode: 1 bit per pixel";
            EXPECT_EQ(ReadText(dir_ / "decoded.raw"), grey);
        }
    }
}

// A table of (arguments, standard input, expected output): the output is
// compared byte for byte with a file that a plain run of the tool writes.
struct StreamCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    Args arguments;            // "{chart}" and "{fixture:NAME}" stand for those files
    const char* standardInput; // the same, or nullptr
    // The file is called reference, with no extension to choose a format by, so each of these runs
    // gives --format.
    Args reference;            // the run that writes "{reference}"
};

// CliFormats already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CliStreams : public CliFormats, public testing::WithParamInterface<StreamCase> {
protected:
    // Placeholders are replaced while the test runs, because the table is built before the
    // temporary folders exist. Only an argument that is a placeholder as a whole is replaced;
    // others pass through unchanged.
    std::string Expand(const std::string& argument) const
    {
        if (argument == "{chart}") return dir_ / "chart.bmp";
        if (argument == "{reference}") return dir_ / "reference";
        // "{fixture:" has 9 characters and the closing brace is one more, hence the 10.
        // "{fixture:rgba.png}" has 18, so 8 characters from position 9 give rgba.png.
        if (argument.rfind("{fixture:", 0) == 0) return Fixture(argument.substr(9, argument.size() - 10));
        return argument;
    }
    Args Expand(const Args& arguments) const
    {
        Args expanded;
        for (const auto& a : arguments) expanded.push_back(Expand(a));
        return expanded;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(CliStreams, StandardOutputHoldsWhatAFileWould)
{
    const StreamCase& c = GetParam();
    CliOptions options;
    // The check comes first because making a std::string from a null pointer is undefined.
    if (c.standardInput) options.standardInput = Expand(c.standardInput);
    const CliRun run = Ok(Expand(c.arguments), options);
    Ok(Expand(c.reference));
    const std::string reference = ReadText(dir_ / "reference");
    // An empty reference would equal an empty standard output, and the comparison below would
    // prove nothing.
    ASSERT_FALSE(reference.empty());
    // EXPECT_TRUE instead of EXPECT_EQ, so a failure prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(run.out == reference) << run.out.size() << " bytes against " << reference.size();
}

// The first five cases read standard input; the last three name their input and pass nullptr. The
// cases also vary how the option is written: "--format png" and "--format=png", ahead of the paths
// in JpegInBmpOut, and "PPM" in capitals against a reference made with "ppm".
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, CliStreams,
    testing::Values(StreamCase{"BmpInPngOut",
                               {"matrix", "-", "-", "--format", "png"},
                               "{chart}",
                               {"matrix", "{chart}", "--format=png", "{reference}"}},
                    StreamCase{"PngInPbmOut",
                               {"pixel", "-", "-", "--format=pbm"},
                               "{fixture:rgba.png}",
                               {"pixel", "{fixture:rgba.png}", "--format=pbm", "{reference}"}},
                    StreamCase{"JpegInBmpOut",
                               {"matrix", "--format", "bmp", "-", "-"},
                               "{fixture:oriented6.jpg}",
                               {"matrix", "{fixture:oriented6.jpg}", "--format", "bmp", "{reference}"}},
                    StreamCase{"JpegInPpmOut",
                               {"convert", "-", "-", "--format", "PPM"},
                               "{fixture:oriented3.jpg}",
                               {"convert", "{fixture:oriented3.jpg}", "--format", "ppm", "{reference}"}},
                    StreamCase{"PngInPgmOut",
                               {"convert", "-", "-", "--format", "pgm"},
                               "{fixture:palette.png}",
                               {"convert", "{fixture:palette.png}", "--format", "pgm", "{reference}"}},
                    StreamCase{"ColorPngOut",
                               {"convert", "{chart}", "-", "--format", "png"},
                               nullptr,
                               {"convert", "{chart}", "--format", "png", "{reference}"}},
                    StreamCase{"ColorBmpOut",
                               {"convert", "{fixture:grey16.png}", "-", "--format", "bmp"},
                               nullptr,
                               {"convert", "{fixture:grey16.png}", "--format", "bmp", "{reference}"}},
                    StreamCase{"HalftonePngOut",
                               {"matrix", "{fixture:grey.jpg}", "-", "--format", "png"},
                               nullptr,
                               {"matrix", "{fixture:grey.jpg}", "--format", "png", "{reference}"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliFormats, FormatOptionWinsOverTheExtension)
{
    Ok({"matrix", "--format", "pbm", dir_ / "chart.bmp", dir_ / "out.png"});
    // The file keeps its .png name but holds a binary PBM, known by its P4 header and the chart's
    // size.
    EXPECT_EQ(ReadText(dir_ / "out.png").rfind("P4\n37 23\n", 0), 0u);
}

TEST_F(CliFormats, CompareCountsGoToStandardErrorWhenThePictureGoesToStandardOutput)
{
    const CliRun toFile = Ok({"compare", dir_ / "chart.bmp", dir_ / "out.png"});
    EXPECT_NE(toFile.out.find("differing: "), std::string::npos);
    // Calls Cli because Ok would reject the counts that are expected on standard error here.
    const CliRun toStream = Cli(dir_, {"compare", dir_ / "chart.bmp", "-", "--format", "png"});
    EXPECT_EQ(toStream.exitCode, 0);
    EXPECT_EQ(toStream.err, toFile.out);
    EXPECT_TRUE(toStream.out == ReadText(dir_ / "out.png"));
}

TEST_F(CliFormats, CompareJsonIsOneObject)
{
    const CliRun text = Ok({"compare", dir_ / "chart.bmp", dir_ / "out.png"});
    long matrix = -1, pixel = -1, differing = -1;
    // The counts are read from the plain text run and built into the expected JSON, so the test
    // holds no numbers of its own and checks that both forms agree.
    ASSERT_EQ(std::sscanf(text.out.c_str(), "matrix white: %ld\npixel white: %ld\ndiffering: %ld", &matrix, &pixel,
                          &differing),
              3);
    const CliRun json = Ok({"compare", "--json", dir_ / "chart.bmp", dir_ / "out.png"});
    const std::string counts = "{\"matrix_white\":" + std::to_string(matrix) +
        ",\"pixel_white\":" + std::to_string(pixel) + ",\"differing\":" + std::to_string(differing) + ",";
    EXPECT_EQ(json.out.rfind(counts, 0), 0u) << json.out;
    // The tone figures follow, the same as the words give them.
    double matrixMean = -1, matrixLarge = -1;
    const std::size_t tone = json.out.find("\"tone_error\":{\"matrix\":{\"mean\":");
    ASSERT_NE(tone, std::string::npos) << json.out;
    // matrixLarge is not compared with anything; it is read so that the result of 2 proves
    // over_5pct follows the mean and is a number.
    ASSERT_EQ(std::sscanf(json.out.c_str() + tone, "\"tone_error\":{\"matrix\":{\"mean\":%lf,\"over_5pct\":%lf",
                          &matrixMean, &matrixLarge),
              2);
    double wordsMean = -1;
    const std::size_t line = text.out.find("matrix tone error: mean ");
    ASSERT_NE(line, std::string::npos);
    ASSERT_EQ(std::sscanf(text.out.c_str() + line, "matrix tone error: mean %lf", &wordsMean), 1);
    // The words give a percentage and the JSON a fraction: 1.25 in the one is 0.0125 in the other.
    // The tolerance allows for the rounding of printed decimals.
    EXPECT_NEAR(wordsMean / 100, matrixMean, 1e-6);
    EXPECT_NE(json.out.find("\"pixel_color\":{\"mean\":"), std::string::npos);
    EXPECT_NE(json.out.find("\"between\":{\"mean\":"), std::string::npos);
    // The spots the window's 到最大差異處 visits follow; the first is the worst.
    const std::size_t worst = json.out.find("},\"worst\":{\"x\":");
    ASSERT_NE(worst, std::string::npos) << json.out;
    // The match starts with the closing brace of the object before, so the search begins 2 further
    // on to find the brace that ends the worst spot. This relies on the spot holding no nested
    // object.
    const std::size_t worstEnd = json.out.find('}', worst + 2);
    // In },"worst":{ the opening brace stands at offset 10, so the substring is the whole object
    // with both braces.
    const std::string worstSpot = json.out.substr(worst + 10, worstEnd + 1 - (worst + 10));
    // ,"spots":[ has 10 characters, so this compares the array's opening and its first element,
    // text for text, with the worst spot.
    EXPECT_EQ(json.out.substr(worstEnd + 1, 10 + worstSpot.size()), ",\"spots\":[" + worstSpot) << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 3), "]}\n");
}

// The comparison pictures of the window's workbench, written from the same
// command table.
TEST_F(CliFormats, ToneMapAndToneResponseArePictures)
{
    Ok({"tone-map", dir_ / "chart.bmp", dir_ / "map.ppm"});
    const Ppm map = ParsePpm(ReadText(dir_ / "map.ppm"));
    EXPECT_GE(map.width, 37);
    EXPECT_GT(map.height, 23) << "the map with its legend below";
    Ok({"tone-response", dir_ / "plot.ppm"});
    const Ppm plot = ParsePpm(ReadText(dir_ / "plot.ppm"));
    // A header that was not recognised gives 0 x 0 and no pixels, which satisfies this equality;
    // the width check after it catches that case.
    EXPECT_EQ(plot.rgb.size(), 3u * static_cast<std::size_t>(plot.width) * static_cast<std::size_t>(plot.height));
    EXPECT_GT(plot.width, 256) << "a plot with a column for every grey";
}

// Several pictures, one of them not a picture: the others are written, the
// failure is reported with its file, the exit status is 1 and nothing else
// lands in the folder.
TEST_F(CliFormats, BatchWritesTheGoodPicturesAndReportsTheBadOne)
{
    WriteText(dir_ / "broken.bmp", "not a bitmap !\n");
    fs::copy_file(Fixture("rgba.png"), dir_ / "leaf.png");
    fs::copy_file(Fixture("oriented6.jpg"), dir_ / "photo.JPG");
    // The broken picture is second, so the two after it show that the batch goes on past a
    // failure. photo.JPG also covers an extension in capitals.
    const Args inputs{dir_ / "chart.bmp", dir_ / "broken.bmp", dir_ / "leaf.png", dir_ / "photo.JPG"};
    Args arguments{"matrix", "--output-dir", dir_ / "out"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const CliRun run = Cli(dir_, arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "halftone-cli: " + dir_ / "broken.bmp" + ": Bitmap image is not valid.\n");
    EXPECT_EQ(run.out, "");
    // An exact set: no broken.png, and no temporary file left behind. With no --format given, the
    // batch writes PNG.
    EXPECT_EQ(NamesIn(dir_ / "out"), (std::set<std::string>{"chart.png", "leaf.png", "photo.png"}));
    for (const char* name : {"chart.bmp", "leaf.png", "photo.JPG"}) {
        SCOPED_TRACE(name);
        Ok({"matrix", dir_ / name, dir_ / "single.png"});
        const std::string stem = fs::path(name).stem().string();
        // Each picture of the batch must equal, byte for byte, what a run on that picture alone
        // writes. The stem drops the extension, so photo.JPG is looked up as out/photo.png.
        EXPECT_TRUE(ReadText(dir_ / "single.png") == ReadText(dir_ / ("out/" + stem + ".png")));
    }
}

TEST_F(CliFormats, BatchCountsKeepTheOrderOfTheInputs)
{
    fs::copy_file(Fixture("rgb.png"), dir_ / "b.png");
    // chart.bmp is named before b.png, so output sorted by name would fail here.
    const CliRun run =
        Ok({"compare", "--json", "--format", "ppm", "--output-dir", dir_ / "out", dir_ / "chart.bmp", dir_ / "b.png"});
    const auto first = run.out.find("{\"file\":\"" + dir_ / "chart.bmp" + "\",\"matrix_white\":");
    const auto second = run.out.find("{\"file\":\"" + dir_ / "b.png" + "\",\"matrix_white\":");
    EXPECT_EQ(first, 0u) << run.out;
    // It is enough that the second record is found: the first one starts at 0, so this one can
    // only come later.
    EXPECT_NE(second, std::string::npos) << run.out;
    EXPECT_EQ(NamesIn(dir_ / "out"), (std::set<std::string>{"chart.ppm", "b.ppm"}));
}

TEST_F(CliFormats, BatchNamesThatClashAreRefusedBeforeAnythingIsWritten)
{
    fs::create_directory(dir_ / "other");
    fs::copy_file(Fixture("rgb.png"), dir_ / "other/chart.png");
    // The inputs differ in folder and extension but share the stem chart, so both map to
    // out/chart.png. The status is 2, as for a wrong command line, where a picture that fails
    // gives 1.
    const CliRun run =
        Cli(dir_, {"matrix", "--output-dir", dir_ / "out", dir_ / "chart.bmp", dir_ / "other/chart.png"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "halftone-cli: '" + dir_ / "chart.bmp" + "' and '" + dir_ / "other/chart.png" +
                  "' would both be written to " + dir_ / "out/chart.png" +
                  "; nothing was written\nTry 'halftone-cli matrix --help' for more information.\n");
    // Not even the folder may exist, so the clash has to be found before the batch creates it.
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// One picture's OUT over another's IN would race it; that IN names the same
// OUT for itself, so the clash refuses it. OUT may be the picture's own IN.
TEST_F(CliFormats, BatchOutputOverAnotherInputIsRefused)
{
    fs::copy_file(Fixture("rgb.png"), dir_ / "chart.png");
    const CliRun run =
        Cli(dir_, {"matrix", "--output-dir", dir_.Path().string(), dir_ / "chart.bmp", dir_ / "chart.png"});
    EXPECT_EQ(run.exitCode, 2);
    // The input must still hold the bytes it was copied from; the exit status alone would not show
    // that it was left untouched.
    EXPECT_EQ(ReadText(dir_ / "chart.png"), ReadText(Fixture("rgb.png")));
    // Nor may a picture's output replace the picture itself.
    const CliRun inPlace = Cli(dir_, {"matrix", "--output-dir", dir_.Path().string(), dir_ / "chart.png"});
    EXPECT_EQ(inPlace.exitCode, 2);
    // Only the first line of the message is compared; the text after the line break is left open.
    EXPECT_EQ(inPlace.err.substr(0, inPlace.err.find('\n')),
              "halftone-cli: '" + dir_ / "chart.png" +
                  "' would be replaced by its own output; nothing was written (choose another --output-dir or "
                  "--format)");
    EXPECT_EQ(ReadText(dir_ / "chart.png"), ReadText(Fixture("rgb.png")));
}

} // namespace
