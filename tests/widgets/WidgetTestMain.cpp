// The widget tests run against the offscreen window system, inside one
// application object, as the program itself does.
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The file dialog starts threads; a death test re-runs the program.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // An off-screen platform given with its options (its screen's size) is kept.
    const char* given = std::getenv("QT_QPA_PLATFORM");
    if (!given || std::string_view(given).rfind("offscreen", 0) != 0) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
