// The tone map's key: its ticks at the ends, halfway and 0, each labelled with
// the difference it stands for.
#include "workbench/views/ToneKey.h"

#include <gtest/gtest.h>

namespace {

TEST(ToneKeyTest, TicksStandAtTheQuartersOfTheBarLabelledFromMinusToPlus25Percent)
{
    // A bar of 101 pixels from 10: its last pixel at 110, quarters 25 apart.
    const std::vector<KeyTick> ticks = ToneKeyTicks(10, 101);
    ASSERT_EQ(ticks.size(), 5u);
    const int xs[] = {10, 35, 60, 85, 110};
    const char* labels[] = {"−25 %", "−12.5 %", "0", "+12.5 %", "+25 %"};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].x, xs[i]) << i;
        EXPECT_EQ(ticks[i].label, QString::fromUtf8(labels[i])) << i;
    }
}

} // namespace
