// Loading pictures by file extension, the failures of a load, and what a
// picture container keeps.
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/picture/Icon.h"
#include "platform/graphics/picture/Picture.h"
#include "platform/graphics/foundation/TextRules.h"
#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks which reader a file extension picks, which failure each bad input raises, and what the
// container holds afterwards. Bytes built in memory go into a temporary folder, are loaded through
// LoadFromFile, and are judged by the graphic, the message or the OnChange count. MessageOf turns
// a failure into text, so that its kind and wording are compared together. The graphic's type is
// checked before Bitmap is called, because Bitmap replaces a graphic that is no bitmap.
std::array<std::uint8_t, 3> Grey(int x, int y)
{
    const auto v = static_cast<std::uint8_t>(40 * x + 7 * y);
    return {v, v, v};
}

// The sizes must agree: a 6-byte header and a 16-byte entry make 22, the image offset, and 22 + 8
// gives the 30 bytes. The image stays filler, so tests can rely on the entry's dimensions but not
// on pixels.
std::vector<std::uint8_t> SmallIcon()
{
    // Directory of one 16 x 16 entry whose 8 bytes of image follow it.
    std::vector<std::uint8_t> ico(30, 0xAB);
    const std::uint8_t directory[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 8, 0, 0, 0, 22, 0, 0, 0};
    std::copy(std::begin(directory), std::end(directory), ico.begin());
    return ico;
}

// E's handler has to stand before the one for its base Exception, or the expected kind would be
// reported as wrong too. A failure of another kind becomes text that matches no expected message.
template <typename E>
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    } catch (const Exception& e) {
        return "wrong failure kind: " + e.Message();
    }
    return "no failure";
}

TEST(PictureFileExtension, TakesThePartAfterTheLastFullStopOfTheName)
{
    // A slash, backslash or colon after the last full stop leaves no extension, letter case is
    // kept, and a name that is all extension still yields it.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.bmp", "bmp"},
        {"/home/u/photo.BMP", "BMP"},
        {"photo.Bmp", "Bmp"},
        {"archive.tar.gz", "gz"},
        {"noextension", ""},
        {"trailing.", ""},
        {"/some.dir/picture", ""},
        {"a.b/c", ""},
        {"a.b\\c", ""},
        {"c.d:stream", ""},
        {"C:\\x.y\\z.ico", "ico"},
        {".bmp", "bmp"},
    };
    for (const auto& [name, extension] : cases) EXPECT_EQ(PictureFileExtension(name), extension) << name;
}

TEST(PictureLoad, UnknownExtensionFailsWithTheExtensionAsWrittenAndOpensNoFile)
{
    TPicture picture;
    // The folder does not exist: had the file been opened, the failure would differ.
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { picture.LoadFromFile("/no/such/folder/notes.TxT"); }),
              "Unknown picture file extension (.TxT)");
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { picture.LoadFromFile("/no/such.folder/picture"); }),
              "Unknown picture file extension (.)");
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { picture.LoadFromFile("a.b/c"); }), "Unknown picture file extension (.)");
    EXPECT_EQ(ErrorBoxText("Unknown picture file extension (.txt)"), "Unknown picture file extension (.txt)");
}

TEST(PictureLoad, MissingFileNamesItsFullPath)
{
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before dir goes. MessageOf catches the failure, which lets the restoring line run.
    std::filesystem::current_path(dir.Path());
    TPicture picture;
    const std::string message = MessageOf<EFOpenError>([&] { picture.LoadFromFile("missing.bmp"); });
    std::filesystem::current_path(previous);
    EXPECT_EQ(message, "Cannot open file " + dir / "missing.bmp");
    EXPECT_EQ(ErrorBoxText(message), message + ".");
}

TEST(PictureLoad, AFolderIsNotAFile)
{
    TempDir dir;
    // The extension is a known one, so the load gets past that choice and fails on opening.
    std::filesystem::create_directory(dir / "folder.bmp");
    TPicture picture;
    EXPECT_EQ(MessageOf<EFOpenError>([&] { picture.LoadFromFile(dir / "folder.bmp"); }),
              "Cannot open file " + dir / "folder.bmp");
}

TEST(PictureLoad, ExtensionIsMatchedWithoutRegardToLetterCase)
{
    TempDir dir;
    for (const char* name : {"upper.BMP", "mixed.Bmp", "lower.bmp"}) {
        WriteFileBytes(dir / name, MakeBmp24(3, 2, Grey));
        TPicture picture;
        picture.LoadFromFile(dir / name);
        auto* bitmap = dynamic_cast<TBitmap*>(picture.Graphic());
        ASSERT_NE(bitmap, nullptr) << name;
        EXPECT_EQ(bitmap->Width(), 3);
        EXPECT_EQ(bitmap->Height(), 2);
    }
}

TEST(PictureLoad, BmpFailuresCarryTheReadersMessages)
{
    TempDir dir;
    // Fifteen bytes are enough for the 14-byte file header, so this file fails on its content; the
    // five bytes starting with BM run out first and give the read error.
    WriteFileBytes(dir / "text.bmp", {'T', 'h', 'i', 's', ' ', 'i', 's', ' ', 'a', ' ', 'n', 'o', 't', 'e', '\n'});
    WriteFileBytes(dir / "short.bmp", {'B', 'M', 0, 0, 0});
    TPicture picture;
    const std::string invalid = MessageOf<EInvalidGraphic>([&] { picture.LoadFromFile(dir / "text.bmp"); });
    const std::string shortRead = MessageOf<EReadError>([&] { picture.LoadFromFile(dir / "short.bmp"); });
    EXPECT_EQ(ErrorBoxText(invalid), "Bitmap image is not valid.");
    EXPECT_EQ(ErrorBoxText(shortRead), "Stream read error.");
}

TEST(PictureLoad, ZeroByteBitmapGivesAnEmptyBitmapWithoutFailure)
{
    TempDir dir;
    WriteFileBytes(dir / "empty.bmp", {});
    TPicture picture;
    picture.LoadFromFile(dir / "empty.bmp");
    // Has to precede Bitmap(), which would put an empty bitmap in place of another graphic and let
    // the next check pass.
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_TRUE(picture.Bitmap()->Empty());
}

TEST(PictureLoad, EveryFailureKeepsThePreviousPicture)
{
    TempDir dir;
    WriteFileBytes(dir / "good.bmp", MakeBmp24(4, 3, Grey));
    WriteFileBytes(dir / "bad.bmp", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    WriteFileBytes(dir / "bad.ico", {1, 2, 3});
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.LoadFromFile(dir / "good.bmp");
    ASSERT_EQ(changes, 1);
    // Comparing addresses shows that the very same object stays, not an equal copy.
    const TGraphic* loaded = picture.Graphic();

    for (const std::string name : {"x.txt", "missing.bmp", "bad.bmp", "bad.ico", "noext"}) {
        EXPECT_THROW(picture.LoadFromFile(dir / name), Exception) << name;
        EXPECT_EQ(picture.Graphic(), loaded) << name;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Bitmap()->Width(), 4);
    // Three bytes a pixel put pixel 1 at index 3; row 2 holds 40 x 1 + 7 x 2 = 54 there, where an
    // upside-down picture would give 40.
    EXPECT_EQ(picture.Bitmap()->ConstScanLine(2)[3], Grey(1, 2)[0]);
}

TEST(PictureBitmap, AnIconIsReplacedByAnEmptyBitmapThatIsKept)
{
    TempDir dir;
    WriteFileBytes(dir / "small.ico", SmallIcon());
    TPicture picture;
    picture.LoadFromFile(dir / "small.ico");
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 16);

    TBitmap* bitmap = picture.Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(picture.Graphic(), bitmap);
    EXPECT_EQ(picture.Bitmap(), bitmap);
}

TEST(PictureBitmap, NoPictureGivesAnEmptyBitmapThatIsKept)
{
    TPicture picture;
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(picture.Bitmap(), bitmap);
}

TEST(PictureAssign, TakesACopyThatOutlivesAndIgnoresTheSource)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    {
        // The inner block destroys source before the picture is read, and the write of 1 after
        // Assign would show through if the pixels were shared.
        TBitmap source;
        source.SetSize(2, 2);
        source.ScanLine(0)[0] = 77;
        picture.Assign(&source);
        source.ScanLine(0)[0] = 1;
    }
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Bitmap()->ConstScanLine(0)[0], 77);
}

} // namespace
