// The steps, the step view's state and the decisions at a pixel of a picture
// stored at any depth the loader takes are those of the same picture stored
// at 24 bits: every reader of the picture sees it as the halftone commands
// do once their frame has made it 24 bits per pixel. The stored kinds go
// through the library (DiffusionSteps, DecisionTrace) and through
// halftone-cli (steps, inspect).
#include "halftone/DecisionTrace.h"
#include "halftone/DiffusionSteps.h"
#include "platform/graphics/picture/Bitmap.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Odd, so that every depth pads its rows; taller than a checkpoint band, so
// that replays start below the first row too.
constexpr int Width = 9;
constexpr int Height = 37;

std::uint32_t Hash(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// Mid-tone colours, where the pixel-colour command's shares carry and borrow.
std::vector<std::array<std::uint8_t, 3>> MidTonePalette(int entries)
{
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i) {
        const std::uint32_t h = Hash(i, 1000);
        palette.push_back({static_cast<std::uint8_t>(40 + h % 180), static_cast<std::uint8_t>(40 + (h >> 8) % 180),
                           static_cast<std::uint8_t>(40 + (h >> 16) % 180)});
    }
    return palette;
}

// Run-length codes that give pixel (x, y) the palette index indexAt(x, y),
// a pixel a run; the top row ends early, so its last pixels are skipped.
std::vector<std::uint8_t> RleCodes(int bitsPerPixel, const std::function<std::uint32_t(int, int)>& indexAt)
{
    std::vector<std::uint8_t> codes;
    for (int y = Height - 1; y >= 0; --y) {
        const int coded = y == 0 ? Width - 4 : Width;
        for (int x = 0; x < coded; ++x) {
            const auto index = static_cast<std::uint8_t>(indexAt(x, y));
            codes.push_back(1);
            codes.push_back(bitsPerPixel == 8 ? index : static_cast<std::uint8_t>(index << 4));
        }
        codes.insert(codes.end(), {0, 0});
    }
    codes.insert(codes.end(), {0, 1});
    return codes;
}

struct StoredKind {
    const char* name;
    std::uint32_t headerSize = 40;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = kBiRgb;
    bool topDown = false;
    BmpMasks masks{};
};

void PrintTo(const StoredKind& kind, std::ostream* os)
{
    *os << kind.name;
}

std::vector<std::uint8_t> StoredFile(const StoredKind& kind)
{
    BmpRecipe recipe;
    recipe.headerSize = kind.headerSize;
    recipe.width = Width;
    recipe.height = kind.topDown ? -Height : Height;
    recipe.bitsPerPixel = kind.bitsPerPixel;
    recipe.compression = kind.compression;
    recipe.masks = kind.masks;
    const bool indexed = kind.bitsPerPixel <= 8;
    if (indexed) recipe.palette = MidTonePalette(1 << kind.bitsPerPixel);
    const auto raw = [&](int x, int y) {
        const std::uint32_t h = Hash(x, y);
        return indexed ? h % (1u << kind.bitsPerPixel) : kind.bitsPerPixel == 32 ? h : h & 0xFFFFFF;
    };
    if (kind.compression == kBiRle8 || kind.compression == kBiRle4)
        recipe.pixelData = RleCodes(kind.bitsPerPixel, raw);
    else
        recipe.pixelData = PackRows(Width, Height, kind.bitsPerPixel, raw, kind.topDown);
    return WriteBmp(recipe);
}

void Load(TBitmap& bitmap, const std::vector<std::uint8_t>& file)
{
    bitmap.LoadFromBytes(file);
}

// The same picture stored at 24 bits: the colours the halftone commands'
// conversion gives the stored kind.
std::vector<std::uint8_t> TwinFile(const TBitmap& stored)
{
    TBitmap converted;
    converted.Assign(stored);
    converted.ConvertTo24Bit();
    return MakeBmp24(Width, Height, [&](int x, int y) {
        const std::uint8_t* const pixel = converted.ConstScanLine(y) + 3 * x;
        return std::array<std::uint8_t, 3>{pixel[0], pixel[1], pixel[2]};
    });
}

const std::vector<StoredKind>& StoredKinds()
{
    static const std::vector<StoredKind> kinds{
        {"Palette1", 40, 1},
        {"Palette4", 40, 4},
        {"Palette8", 40, 8},
        {"Rgb555", 40, 16},
        {"BitFields565", 40, 16, kBiBitfields, false, {0xF800, 0x07E0, 0x001F, 0}},
        {"BitFields32With10BitsEach", 40, 32, kBiBitfields, false, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}},
        {"Rgb24", 40, 24},
        {"Rgb32", 40, 32},
        {"Rle4", 40, 4, kBiRle4},
        {"Rle8", 40, 8, kBiRle8},
        {"TopDownPalette8", 40, 8, kBiRgb, true},
        {"TopDownRgb24", 40, 24, kBiRgb, true},
        {"Os2CoreHeaderPalette8", 12, 8},
        {"Os2v2HeaderPalette4", 64, 4},
    };
    return kinds;
}

std::vector<DiffusionStep> EverySteps(const DecisionTrace& trace)
{
    std::vector<DiffusionStep> steps;
    ForEachStep(trace, {0, 0}, std::int64_t{Width} * Height, [&](const DiffusionStep& s) { steps.push_back(s); });
    return steps;
}

void ExpectSameDecisions(const DecisionsAtPixel& stored, const DecisionsAtPixel& twin)
{
    EXPECT_EQ(stored.red, twin.red);
    EXPECT_EQ(stored.green, twin.green);
    EXPECT_EQ(stored.blue, twin.blue);
    EXPECT_EQ(stored.grey, twin.grey);
    EXPECT_EQ(stored.matrix.value, twin.matrix.value);
    EXPECT_EQ(stored.matrix.white, twin.matrix.white);
    EXPECT_EQ(stored.matrix.error, twin.matrix.error);
    EXPECT_EQ(stored.pixelColor.color, twin.pixelColor.color);
    EXPECT_EQ(stored.pixelColor.white, twin.pixelColor.white);
    EXPECT_EQ(stored.pixelColor.error, twin.pixelColor.error);
    EXPECT_EQ(stored.pixelColor.received.shares, twin.pixelColor.received.shares);
    EXPECT_EQ(stored.pixelColor.received.carried, twin.pixelColor.received.carried);
    EXPECT_EQ(stored.pixelColor.received.borrowed, twin.pixelColor.received.borrowed);
    EXPECT_EQ(stored.pixelColor.received.negative, twin.pixelColor.received.negative);
}

class StoredDepth : public testing::TestWithParam<StoredKind> {
protected:
    void SetUp() override
    {
        file_ = StoredFile(GetParam());
        Load(stored_, file_);
        ASSERT_EQ(stored_.Width(), Width);
        ASSERT_EQ(stored_.Height(), Height);
        twinFile_ = TwinFile(stored_);
        Load(twin_, twinFile_);
    }

    std::vector<std::uint8_t> file_, twinFile_;
    TBitmap stored_, twin_;
};

TEST_P(StoredDepth, StepsAreThoseOfThe24BitTwin)
{
    const DecisionTrace stored(stored_), twin(twin_);
    const std::vector<DiffusionStep> steps = EverySteps(stored);
    ASSERT_EQ(steps, EverySteps(twin));
    // The picture is one where the pixel-colour command's shares wrap, so
    // the comparison covers them.
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const DiffusionStep& s) { return s.GivesWrap(); }));
}

TEST_P(StoredDepth, StepViewStatesAreThoseOfThe24BitTwin)
{
    const DecisionTrace stored(stored_), twin(twin_);
    const StepArea whole{0, 0, Width, Height};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const RasterPlace at{x, y};
            ASSERT_EQ(StateAt(stored, at, whole), StateAt(twin, at, whole)) << x << "," << y;
            // An area below the pixel's reach holds grey values read from the source.
            const StepArea below{x - 2, y + 2, 5, 4};
            ASSERT_EQ(StateAt(stored, at, below), StateAt(twin, at, below)) << x << "," << y;
        }
}

TEST_P(StoredDepth, DecisionsAtEveryPixelAreThoseOfThe24BitTwin)
{
    const DecisionTrace stored(stored_), twin(twin_);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            ExpectSameDecisions(stored.At(x, y), twin.At(x, y));
        }
}

TEST_P(StoredDepth, HalftoneCliStepsAndInspectPrintWhatTheTwinGives)
{
    // The two files have the same name in folders of their own, so that
    // whatever names the file reads the same.
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "stored");
    std::filesystem::create_directories(dir.Path() / "twin");
    WriteFileBytes((dir.Path() / "stored" / "picture.bmp").string(), file_);
    WriteFileBytes((dir.Path() / "twin" / "picture.bmp").string(), twinFile_);
    const auto same = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 2, "picture.bmp");
        CliOptions inStored, inTwin;
        inStored.workingFolder = (dir.Path() / "stored").string();
        inTwin.workingFolder = (dir.Path() / "twin").string();
        const CliRun ofStored = Cli(dir, arguments, inStored);
        const CliRun ofTwin = Cli(dir, arguments, inTwin);
        ASSERT_EQ(ofStored.exitCode, 0) << ofStored.err;
        ASSERT_EQ(ofTwin.exitCode, 0) << ofTwin.err;
        EXPECT_EQ(ofStored.out, ofTwin.out) << arguments[0] << " " << arguments[3] << "," << arguments[4];
    };
    same({"steps", "--json", "0", "0", "--count", std::to_string(Width * Height)});
    same({"steps", "--json", "4", "33", "--count", "12"});
    for (const char* y : {"0", "1", "31", "32", "36"}) {
        same({"inspect", "--json", "3", y});
        same({"inspect", "--json", "8", y});
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindTheLoaderTakes, StoredDepth, testing::ValuesIn(StoredKinds()),
                         [](const testing::TestParamInfo<StoredKind>& info) { return info.param.name; });

} // namespace
