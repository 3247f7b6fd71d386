// Replays every input that ever crashed the fuzz target through the same
// code, so that a fixed fault stays fixed (a crash fails the whole run).
#include "tests/fuzz/FuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(FuzzFinds, EveryKeptCrashInputNowLoadsOrFailsCleanly)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HALFTONE_FUZZ_CRASHES)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        FuzzOneInput(bytes);
        ++replayed;
    }
    RecordProperty("replayed", replayed);
}

} // namespace
