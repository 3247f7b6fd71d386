// The save dialog's refusal of a typed extension, name by name.
#include "workbench/saving/PictureSaving.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PictureSavingTest, ATypedExtensionIsRefusedUnlessAnOfferedFormatHasIt)
{
    struct Case {
        const char* typed;
        bool halftone;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"result.bmp", true, std::nullopt},
        {"result.PNG", true, std::nullopt},
        {"result.pbm", true, std::nullopt},
        {"result.Bmp", false, std::nullopt},
        {"result", true, std::nullopt},            // no extension: the selected type's is added
        {"my.folder/result", false, std::nullopt}, // a dot in a folder is no extension
        {"result.pbm", false, "無法存成 .pbm：這個檢視可存成 .bmp、.png"},
        {"result.jpg", true, "無法存成 .jpg：這個檢視可存成 .bmp、.png、.pbm"},
        {"result.jpeg", false, "無法存成 .jpeg：這個檢視可存成 .bmp、.png"},
        {"odd.xyz", true, "無法存成 .xyz：這個檢視可存成 .bmp、.png、.pbm"},
        {"archive.tar.gz", false, "無法存成 .gz：這個檢視可存成 .bmp、.png"},
        {"result.bmp.txt", true, "無法存成 .txt：這個檢視可存成 .bmp、.png、.pbm"},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalOfName(c.typed, c.halftone), c.refusal) << c.typed;
}

} // namespace
