// Replays every input that ever crashed the fuzz target through the same
// code, so that a fixed fault stays fixed (a crash fails the whole run), and
// checks that each still gives the outcome its NAME.expected file states.
#include "tests/fuzz/FuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsFind(const std::filesystem::directory_entry& entry)
{
    const auto extension = entry.path().extension();
    return entry.is_regular_file() && extension != ".md" && extension != ".expected";
}

TEST(FuzzFinds, EveryKeptFindGivesItsExpectedOutcome)
{
    std::vector<std::filesystem::path> finds;
    for (const auto& entry : std::filesystem::directory_iterator(HALFTONE_FUZZ_CRASHES))
        if (IsFind(entry)) finds.push_back(entry.path());
    if (finds.empty())
        GTEST_SKIP() << "no fuzz find is kept in " << HALFTONE_FUZZ_CRASHES << ", so there is nothing to replay";

    for (const auto& find : finds) {
        SCOPED_TRACE(find.filename().string());
        const std::string text = ReadText(find);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        FuzzOneInput(bytes);
        auto expectedFile = find;
        expectedFile += ".expected";
        ASSERT_TRUE(std::filesystem::exists(expectedFile)) << "a find needs its expected outcome in " << expectedFile;
        std::string expected = ReadText(expectedFile);
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
        EXPECT_EQ(BmpOutcome(bytes), expected);
    }
}

} // namespace
