// Hostile and unlucky files through the load every front end shares: nothing
// may wait, read more than the picture needs, or ask for memory the process
// has not got. Each case runs in a child process that the test ends should it
// hang; a case that grants memory limits the child's address space.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/picture/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// What a load gave, in words a table can hold.
std::string LoadOutcome(const std::string& path)
{
    TPicture picture;
    try {
        picture.LoadFromFile(path);
    } catch (const Exception& failure) {
        return failure.Message();
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
    if (!bitmap) return "not a bitmap";
    return "loaded " + std::to_string(bitmap->Width()) + "x" + std::to_string(bitmap->Height()) + ", " +
        std::to_string(bitmap->MissingRows()) + " rows missing";
}

std::string CannotOpen(const std::string& path)
{
    return "Cannot open file " + FullPath(path);
}

std::vector<std::uint8_t> HeaderOnly(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bitsPerPixel = bitsPerPixel;
    return WriteBmp(recipe); // no pixel data
}

void MakeUnixSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind failed");
    ::close(fd); // the socket's file stays behind
}

struct HostileCase {
    const char* name;
    // Makes the file in the folder and gives the name to load.
    std::function<std::string(const TempDir&)> make;
    // The expected outcome for the name made.
    std::function<std::string(const std::string& path)> expected;
    // Room the child may take above what it uses; 0: no limit. Under the
    // sanitizers no limit is set, and a case whose outcome is the limit's is
    // skipped.
    std::uint64_t grant = 0;
    bool outcomeOfTheGrant = false;
};

const HostileCase Cases[] = {
    {"fifo",
     [](const TempDir& dir) {
         const auto path = dir / "p.bmp";
         if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
         return path;
     },
     CannotOpen},
    {"folder",
     [](const TempDir& dir) {
         const auto path = dir / "folder.bmp";
         std::filesystem::create_directory(path);
         return path;
     },
     CannotOpen},
    {"device behind a link",
     [](const TempDir& dir) {
         const auto path = dir / "zero.bmp";
         std::filesystem::create_symlink("/dev/zero", path);
         return path;
     },
     CannotOpen},
    {"socket",
     [](const TempDir& dir) {
         const auto path = dir / "s.bmp";
         MakeUnixSocket(path);
         return path;
     },
     CannotOpen},
    {"symbolic link loop",
     [](const TempDir& dir) {
         std::filesystem::create_symlink(dir / "b.bmp", dir / "a.bmp");
         std::filesystem::create_symlink(dir / "a.bmp", dir / "b.bmp");
         return dir / "a.bmp";
     },
     CannotOpen},
    {"64 x 64 picture followed by a sparse gigabyte",
     [](const TempDir& dir) {
         const auto path = dir / "padded.bmp";
         WriteFileBytes(path, MakeBmp24(64, 64, [](int x, int y) {
                            return std::array<std::uint8_t, 3>{std::uint8_t(x), std::uint8_t(y), 7};
                        }));
         std::filesystem::resize_file(path, std::filesystem::file_size(path) + GiB);
         return path;
     },
     [](const std::string&) { return std::string("loaded 64x64, 0 rows missing"); }, 64 * MiB},
    {"header of 65535 x 2048 at 32 bits without pixel data",
     [](const TempDir& dir) {
         const auto path = dir / "header.bmp";
         WriteFileBytes(path, HeaderOnly(65535, 2048, 32));
         return path;
     },
     [](const std::string&) { return std::string("loaded 65535x2048, 2048 rows missing"); }},
    {"header of 8192 x 8192 at 32 bits, above the memory granted",
     [](const TempDir& dir) {
         const auto path = dir / "toolarge.bmp";
         WriteFileBytes(path, HeaderOnly(8192, 8192, 32));
         return path;
     },
     [](const std::string&) { return std::string("System Error.  Code: 12.\r\nCannot allocate memory"); }, 64 * MiB,
     true},
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileInput : public testing::TestWithParam<HostileCase> { };

TEST_P(HostileInput, LoadAnswersAtOnceWithItsOutcome)
{
    const HostileCase& c = GetParam();
    if (c.outcomeOfTheGrant && UnderSanitizer)
        GTEST_SKIP() << "a limit on address space breaks the sanitizer's own reservations";
    TempDir dir;
    const std::string path = c.make(dir);
    const ChildResult result = RunInChild([&] { return LoadOutcome(path); }, UnderSanitizer ? 0 : c.grant);
    ASSERT_TRUE(result.finished) << "the load of " << c.name << " never returned";
    EXPECT_EQ(result.output, c.expected(path));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

} // namespace
