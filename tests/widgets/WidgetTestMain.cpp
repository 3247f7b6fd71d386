// The widget tests run against the offscreen window system, inside one
// application object, as the program itself does. Each test first checks
// that the screen has the device pixel ratio the test run was set up for
// (--expect-device-pixel-ratio=R, 1 when not given), so that a lost
// QT_SCALE_FACTOR fails instead of quietly testing at a ratio of 1.
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view RatioOption = "--expect-device-pixel-ratio=";

// Takes the option out of the arguments; the ratio it gives, or 1.
double TakeExpectedRatio(int& argc, char** argv)
{
    double ratio = 1;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, RatioOption.size()) == RatioOption)
            ratio = std::stod(std::string(argument.substr(RatioOption.size())));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return ratio;
}

class RatioCheck final : public ::testing::EmptyTestEventListener {
public:
    explicit RatioCheck(double expected)
        : expected_(expected)
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), expected_)
            << "the screen's device pixel ratio is not the one this run was set up for";
    }

private:
    double expected_;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const double expectedRatio = TakeExpectedRatio(argc, argv);
    // The file dialog starts threads; a death test re-runs the program.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // An off-screen platform given with its options (its screen's size) is kept.
    const char* given = std::getenv("QT_QPA_PLATFORM");
    if (!given || std::string_view(given).rfind("offscreen", 0) != 0) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RatioCheck(expectedRatio));
    return RUN_ALL_TESTS();
}
