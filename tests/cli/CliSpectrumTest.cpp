// halftone-cli spectrum: one source value's figures in words and in JSON,
// the nulls of an all-black patch, the page with OUT, and --all.
#include "tests/support/ChildProcess.h"
#include "tests/support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The elements of the JSON array that follows key in json (numbers or null).
std::vector<std::string> ArrayAfter(const std::string& json, const std::string& key, std::size_t from = 0)
{
    const std::size_t start = json.find("\"" + key + "\":[", from);
    if (start == std::string::npos) return {};
    const std::size_t open = json.find('[', start), close = json.find(']', open);
    std::vector<std::string> items;
    std::size_t at = open + 1;
    while (at < close) {
        const std::size_t comma = std::min(json.find(',', at), close);
        items.push_back(json.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

double NumberAfter(const std::string& text, const std::string& key, std::size_t from = 0)
{
    const std::size_t at = text.find(key, from);
    double value = -1;
    if (at != std::string::npos) std::sscanf(text.c_str() + at + key.size(), "%lf", &value);
    return value;
}

TEST(CliSpectrum, OneSourceValueAsJson)
{
    TempDir dir;
    const CliRun run = Cli(dir, {"spectrum", "--json", "250"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& json = run.out;
    EXPECT_EQ(json.rfind("{\"source\":250,\"grey\":249,\"matrix\":{\"white_share\":", 0), 0u) << json;
    EXPECT_EQ(json.back(), '\n');
    for (const char* command : {"\"matrix\":{", "\"pixel_color\":{", "\"untruncated\":{"}) {
        const std::size_t at = json.find(command);
        ASSERT_NE(at, std::string::npos) << command;
        EXPECT_EQ(ArrayAfter(json, "rapsd", at).size(), 181u) << command;
        EXPECT_EQ(ArrayAfter(json, "anisotropy_db", at).size(), 181u) << command;
        // sqrt(1 - m) for a share of white above one half.
        const double white = NumberAfter(json, "\"white_share\":", at);
        EXPECT_NEAR(NumberAfter(json, "\"principal_frequency\":", at), std::sqrt(1 - white), 1e-8) << command;
    }
    const double matrix = NumberAfter(json, "\"low_frequency_share\":", json.find("\"matrix\":{"));
    const double pixelColor = NumberAfter(json, "\"low_frequency_share\":", json.find("\"pixel_color\":{"));
    EXPECT_LT(matrix, 0.01);
    EXPECT_GT(pixelColor, 0.2);
    EXPECT_EQ(run.err, "");
}

// Source values 0 to 4 give grey values 0 to 3: both commands leave the
// patch black, and nothing of its spectrum is defined.
TEST(CliSpectrum, AnAllBlackPatchHasNullsAndWordsThatSaySo)
{
    TempDir dir;
    const CliRun json = Cli(dir, {"spectrum", "--json", "4"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::string none = "{\"white_share\":0,\"principal_frequency\":null,\"rapsd\":null,\"anisotropy_db\":null,"
                             "\"low_frequency_share\":null}";
    EXPECT_EQ(json.out.rfind("{\"source\":4,\"grey\":3,\"matrix\":" + none + ",\"pixel_color\":" + none +
                                 ",\"untruncated\":{\"white_share\":",
                             0),
              0u)
        << json.out;
    const CliRun words = Cli(dir, {"spectrum", "4"});
    ASSERT_EQ(words.exitCode, 0);
    EXPECT_EQ(words.out.substr(0, words.out.find("untruncated")),
              "source 4 (grey 3), a flat 1024 x 1024 patch, nine 256 x 256 windows\n"
              "matrix: white 0.0000 %, all black: no spectrum\n"
              "pixel: white 0.0000 %, all black: no spectrum\n");
}

// With OUT the page is written as the window draws it, its curve measured
// over every source value (the slow part), and the figures printed.
TEST(CliSpectrum, WithOutTheViewsPageIsWritten)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "the curve of every source value takes minutes under a sanitizer; compare_tests runs its "
                        "threads under it";
    TempDir dir;
    const CliRun run = Cli(dir, {"spectrum", "250", dir / "page.ppm"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("source 250 (grey 249), a flat 1024 x 1024 patch", 0), 0u) << run.out;
    const std::string page = ReadText(dir / "page.ppm");
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(page.c_str(), "P6 %d %d", &width, &height), 2);
    EXPECT_EQ(width, 820);
    EXPECT_EQ(height, 872);
}

// --all: both commands' low-frequency shares of every source value, and the
// value where they differ most: 250 (grey 249), where the pixel-colour
// command's red byte wraps on every few pixels.
TEST(CliSpectrum, AllSourceValuesAndWhereTheCommandsDifferMost)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "the curve of every source value takes minutes under a sanitizer; compare_tests runs its "
                        "threads under it";
    TempDir dir;
    const CliRun json = Cli(dir, {"spectrum", "--all", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::vector<std::string> matrix = ArrayAfter(json.out, "matrix");
    const std::vector<std::string> pixelColor = ArrayAfter(json.out, "pixel_color");
    ASSERT_EQ(matrix.size(), 256u);
    ASSERT_EQ(pixelColor.size(), 256u);
    for (std::size_t source = 0; source <= 4; ++source) {
        EXPECT_EQ(matrix[source], "null") << source;
        EXPECT_EQ(pixelColor[source], "null") << source;
    }
    // Where the red byte never wraps the two are the same halftone.
    for (const std::size_t source : {100u, 128u, 150u}) EXPECT_EQ(matrix[source], pixelColor[source]) << source;
    const std::size_t largest = json.out.find("\"largest_difference\":{\"source\":250,\"grey\":249,\"matrix\":");
    ASSERT_NE(largest, std::string::npos) << json.out;
    EXPECT_EQ(std::stod(matrix[250]), NumberAfter(json.out, "\"matrix\":", largest));
    EXPECT_EQ(std::stod(pixelColor[250]), NumberAfter(json.out, "\"pixel_color\":", largest));
    EXPECT_EQ(json.out.substr(json.out.size() - 3), "}}\n");
}

} // namespace

// Under every limit on the address space around what spectrum needs, the
// answer is its figures or "Out of memory.", never FFTW's own assertion (which
// ends the process by SIGABRT) and never a failure that names an empty file.
TEST(CliSpectrum, EveryMemoryLimitGivesItsFiguresOrOutOfMemory)
{
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizer's own reservations break a limit on the address space";
    TempDir dir;
    constexpr rlim_t MiB = 1 << 20;
    int refused = 0, answered = 0;
    const auto check = [&](const Args& arguments, rlim_t limit) {
        CliOptions options;
        options.addressSpaceLimit = limit;
        const CliRun run = Cli(dir, arguments, options);
        SCOPED_TRACE(arguments[1] + " in " + std::to_string(limit / MiB) + " MiB");
        if (run.exitCode == 0) {
            ++answered;
            EXPECT_FALSE(run.out.empty());
            return;
        }
        ++refused;
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err, "halftone-cli: Out of memory.\n");
    };
    for (rlim_t limit = 16 * MiB; limit <= 48 * MiB; limit += 2 * MiB) check({"spectrum", "200", "--json"}, limit);
    // Where --all met FFTW's assertion.
    for (rlim_t limit = 29 * MiB; limit <= 37 * MiB; limit += 2 * MiB) check({"spectrum", "--all"}, limit);
    EXPECT_GT(refused, 0) << "the limits reach below what spectrum needs";
    EXPECT_GT(answered, 0) << "the limits reach above what spectrum needs";
}
