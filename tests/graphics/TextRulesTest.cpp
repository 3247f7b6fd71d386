// The error box's full-stop rule and the default application title.
#include "platform/graphics/foundation/TextRules.h"

#include <gtest/gtest.h>

namespace {

// Tables of input and expected text fix two string rules: when a message gains a full stop, and
// how a program path becomes a title.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterACharacterAboveIt)
{
    // Slash, 0x2F, comes just above the full stop's 0x2E and hyphen, 0x2D, just below. The Chinese
    // message ends in the UTF-8 byte 0x94, which is above only when read as unsigned.
    const std::pair<std::string, std::string> cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Stream read error", "Stream read error."},
        {"Already ends.", "Already ends."},
        {"Unknown picture file extension (.txt)", "Unknown picture file extension (.txt)"},
        {"Cannot open file /tmp/x.bmp", "Cannot open file /tmp/x.bmp."},
        {"Ends in a digit 7", "Ends in a digit 7."},
        {"Ends in a colon:", "Ends in a colon:."},
        {"請載入圖檔", "請載入圖檔."},
        {"請載入圖檔!!", "請載入圖檔!!"},
        {"Trailing space ", "Trailing space "},
        {"Quoted \"x\"", "Quoted \"x\""},
        {"Slash /", "Slash /."},
        {"Hyphen -", "Hyphen -"},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(DefaultTitle, FileNameCutBeforeItsFirstFullStopFirstCharacterKept)
{
    // Folders are dropped first, so their full stops do not count; then my.tool.exe is cut to my.
    // Letters after the first are lower-cased, while É, two bytes in UTF-8, is kept whole.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/local/bin/halftone", "halftone"},
        {"/usr/local/bin/Halftone", "Halftone"},
        {"C:\\Programs\\HALFTONE.EXE", "Halftone"},
        {"/opt/my.tool.exe", "my"},
        {"/some.folder/With.dots/halftone", "halftone"},
        {"/bin/hALFTONE-CLI", "halftone-cli"},
        {"Project1.exe", "Project1"},
        {"/x/ÉCOLE.exe", "École"},
        {"/x/半色調.exe", "半色調"},
        {"", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(DefaultTitle(path), title) << path;
}

} // namespace
