// halftone-cli lesson: the step view's frames from one pixel, as an animated
// GIF that a separate decoder (Pillow) reads back equal to the PNG frames,
// where the lesson stops, nothing left behind by a failure, and a one-line
// message for every bad argument.
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

std::string PathIn(const TempDir& dir, const std::string& name)
{
    return (dir.Path() / name).string();
}

// The row of greys 10, 254, 128 (stored 11, 255, 129 by the grey rule's
// neutral colours): pixel 0's right share carries; pixel 1 is the first
// where the two decisions differ.
std::string WriteRow(const TempDir& dir)
{
    const std::string path = PathIn(dir, "row.bmp");
    WriteFileBytes(path, MakeBmp24(3, 1, [](int x, int) {
                       const std::uint8_t v = std::vector<std::uint8_t>{11, 255, 129}[static_cast<std::size_t>(x)];
                       return std::array<std::uint8_t, 3>{v, v, v};
                   }));
    return path;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CliLesson, TheAnimationHoldsThePngFramesExactlyAndLoops)
{
    TempDir dir;
    ASSERT_EQ(Cli(dir, {"sample", "chart", PathIn(dir, "chart.bmp")}).exitCode, 0);
    const Args common{"lesson", "--count", "6", "--size", "800x500", "--delay", "250", PathIn(dir, "chart.bmp"),
                      "560",    "0"};
    Args gif = common, frames = common;
    gif.push_back(PathIn(dir, "lesson.gif"));
    frames.insert(frames.end(), {"--output-dir", PathIn(dir, "frames")});
    const CliRun gifRun = Cli(dir, gif);
    ASSERT_EQ(gifRun.exitCode, 0) << gifRun.err;
    ASSERT_EQ(Cli(dir, frames).exitCode, 0);
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", i);
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / "frames" / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "frames" / "frame-0007.png"));
    // Frames, frames equal to their PNG, loop (0: for ever), milliseconds a frame.
    const std::string line = "/usr/bin/python3 '" + std::string(HALFTONE_SOURCE) + "/tests/cli/lesson_gif.py' '" +
        PathIn(dir, "lesson.gif") + "' '" + PathIn(dir, "frames") + "' > '" + PathIn(dir, "read.txt") + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
    EXPECT_EQ(ReadText(PathIn(dir, "read.txt")), "6 6 0 250\n");
    // The frames' steps, as steps prints them.
    const std::vector<std::string> steps = LinesOf(gifRun.out);
    ASSERT_EQ(steps.size(), 18u) << gifRun.out;
    EXPECT_EQ(steps[0].rfind("pixel 560, 0 ", 0), 0u) << steps[0];
    EXPECT_EQ(steps[15].rfind("pixel 565, 0 ", 0), 0u) << steps[15];
}

TEST(CliLesson, RunsToTheNextDivergenceOrWrapAndPrintsItsStepsAsJson)
{
    TempDir dir;
    const std::string row = WriteRow(dir);
    const CliRun divergence =
        Cli(dir, {"lesson", "--json", "--to", "next-divergence", row, "0", "0", PathIn(dir, "d.gif")});
    ASSERT_EQ(divergence.exitCode, 0) << divergence.err;
    const std::vector<std::string> lines = LinesOf(divergence.out);
    ASSERT_EQ(lines.size(), 2u) << divergence.out;
    EXPECT_EQ(lines[0].rfind("{\"x\":0,\"y\":0,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"x\":1,\"y\":0,", 0), 0u) << lines[1];
    // Pixel 0's shares: right 7/16, below 5/16, lower-right 1/16 (none lower-left at x = 0).
    EXPECT_NE(lines[0].find("\"shares\":[{\"x\":1,\"y\":0,\"weight\":7,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("{\"x\":0,\"y\":1,\"weight\":5,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("{\"x\":1,\"y\":1,\"weight\":1,"), std::string::npos) << lines[0];
    // No step after pixel 1 wraps: a message, and no file.
    const CliRun wrap = Cli(dir, {"lesson", "--to", "next-wrap", row, "1", "0", PathIn(dir, "w.gif")});
    EXPECT_EQ(wrap.exitCode, 1);
    EXPECT_EQ(wrap.err, "halftone-cli: " + row + ": No step after pixel 1, 0 gives a share that wraps.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "w.gif"));
    // A pixel outside the picture: nothing written either.
    const CliRun outside = Cli(dir, {"lesson", row, "3", "0", "--output-dir", PathIn(dir, "none")});
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_NE(outside.err.find("Pixel 3, 0 lies outside the picture, which is 3 x 1 pixels"), std::string::npos)
        << outside.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
}

struct BadCase {
    Args arguments; // after lesson; IN X Y OUT.gif is added unless the case has its own
    std::string message;
};

TEST(CliLesson, EveryBadArgumentHasItsOneLineMessage)
{
    TempDir dir;
    const std::string row = WriteRow(dir), out = PathIn(dir, "out.gif");
    const std::vector<BadCase> cases{
        {{"--count", "0"}, "--count needs a whole number from 1: 0"},
        {{"--count", "1001"}, "--count for a lesson is at most 1000: 1001"},
        {{"--count", "5", "--to", "next-wrap"},
         "--count and --to cannot go together: a lesson runs K steps or to the next one"},
        {{"--to", "somewhere"}, "--to takes next-wrap or next-divergence, not 'somewhere'"},
        {{"--size", "320x200"}, "--size 320x200 is too small to hold the step view's grids: 640x400 to 3840x2160"},
        {{"--size", "9000x9000"}, "--size 9000x9000 is larger than a lesson's frames may be: 640x400 to 3840x2160"},
        {{"--size", "wide"}, "--size needs WIDTHxHEIGHT in pixels, such as 1024x768: 'wide'"},
        {{"--delay", "5"}, "--delay needs a whole number of milliseconds from 20 to 60000: 5"},
        {{"--format", "png"}, "lesson writes OUT.gif or PNG frames with --output-dir, so no --format"},
    };
    for (const BadCase& c : cases) {
        Args arguments{"lesson"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {row, "0", "0", out});
        const CliRun run = Cli(dir, arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "halftone-cli: " + c.message) << run.err;
    }
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"out.pdf",
              "halftone-cli writes no PDF: the window's 檔案 → 匯出逐步… writes the handout; use OUT.gif or "
              "--output-dir DIR"},
             {"out.png", "OUT must end in .gif (or use --output-dir DIR for PNG frames): " + PathIn(dir, "out.png")}}) {
        const CliRun run = Cli(dir, {"lesson", row, "0", "0", PathIn(dir, name)});
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "halftone-cli: " + message) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
