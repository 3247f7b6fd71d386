// The program in a real window on a private X server, used by xdotool as a
// person would: Alt+F, loading a picture by typing its path into the dialog,
// a halftone from the Processing menu, a screenshot, and Exit.
#include "Processes.h"
#include "Screenshot.h"
#include "VirtualDisplay.h"
#include "platform/graphics/Colors.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int ScreenWidth = 1280, ScreenHeight = 1024;
constexpr int WindowLeft = 148, WindowTop = 117, WindowWidth = 863, WindowHeight = 671;
constexpr int PictureWidth = 64, PictureHeight = 48;
constexpr int ImageOffset = 8;  // Image1's place in the client area
const std::string WindowCaption = "為什麼?為什麼?為什麼?為什麼?";

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!ProgramAvailable(tool)) GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh test)";
        }
        folder_ = std::filesystem::temp_directory_path() / ("halftone-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override
    {
        if (program_ > 0) Stop(program_);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    Environment OnDisplay(const VirtualDisplay& display) const
    {
        return {{"DISPLAY=" + display.Name()}, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}};
    }

    // Runs xdotool; its output, trimmed; fails the test when it fails.
    std::string Xdotool(const VirtualDisplay& display, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        const CommandResult result = RunCommand(arguments, OnDisplay(display), 20s);
        EXPECT_EQ(result.exitCode, 0) << arguments[1] << ": " << result.output;
        std::string output = result.output;
        while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
        if (const auto line = output.find('\n'); line != std::string::npos) output.resize(line);
        return output;
    }

    bool WindowShown(const VirtualDisplay& display, const std::string& namePattern)
    {
        return RunCommand({"xdotool", "search", "--onlyvisible", "--name", namePattern}, OnDisplay(display), 10s)
                   .exitCode == 0;
    }

    std::optional<Screenshot> TakeScreenshot(const VirtualDisplay& display)
    {
        const std::string path = (folder_ / "screen.ppm").string();
        const CommandResult result = RunCommand({"import", "-window", "root", "-depth", "8", path}, OnDisplay(display), 30s);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return ReadPpm(path);
    }

    std::filesystem::path folder_;
    pid_t program_ = -1;
};

std::array<std::uint8_t, 3> ButtonFace()
{
    const auto rgb = static_cast<std::uint32_t>(ColorToRGB(clBtnFace));
    return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb >> 16)};
}

struct Box {
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int count = 0;
};

// Where the pure white pixels lie inside the window: the menu bar's text is
// dark on the button face, so they are the halftone's.
Box WhitePixels(const Screenshot& shot)
{
    Box box;
    for (int y = WindowTop; y < WindowTop + WindowHeight; ++y) {
        for (int x = WindowLeft; x < WindowLeft + WindowWidth; ++x) {
            if (shot.At(x, y) != std::array<std::uint8_t, 3>{255, 255, 255}) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    return box;
}

TEST_F(RealWindowTest, PersonLoadsHalftonesAndExits)
{
    VirtualDisplay display(ScreenWidth, ScreenHeight);
    ASSERT_TRUE(display.Running()) << display.Problem();
    const std::string picture = (folder_ / "grey.bmp").string();
    WriteFileBytes(picture, MakeBmp24(PictureWidth, PictureHeight, [](int, int) {
                       return std::array<std::uint8_t, 3>{128, 128, 128};
                   }));

    program_ = Spawn({HALFTONE_EXECUTABLE}, OnDisplay(display), (folder_ / "program.log").string());
    Xdotool(display, {"mousemove", "1", "1"});  // the pointer stays off the menus
    // xdotool matches names as Latin-1, so the window is found by its class
    // and then recognised by its caption.
    const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Xdotool(display, {"getwindowname", window}), WindowCaption);

    // Alt+F opens File with its first item, "載入BMP檔", active.
    Xdotool(display, {"windowfocus", "--sync", window});
    Xdotool(display, {"key", "--window", window, "alt+f"});
    std::this_thread::sleep_for(1s);
    Xdotool(display, {"key", "Return"});
    const std::string dialog = Xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "^Open$"});
    ASSERT_FALSE(dialog.empty());
    Xdotool(display, {"windowfocus", "--sync", dialog});
    Xdotool(display, {"type", "--delay", "20", picture});
    // Enter confirms; a first Enter may only take the completion list's choice.
    for (int attempt = 0; attempt < 3 && WindowShown(display, "^Open$"); ++attempt) {
        Xdotool(display, {"key", "Return"});
        std::this_thread::sleep_for(1s);
    }
    EXPECT_FALSE(WindowShown(display, "^Open$"));

    // A good load shows nothing; the Processing menu's first command then
    // shows the halftone at (8, 8) of the client area.
    Xdotool(display, {"windowfocus", "--sync", window});
    Xdotool(display, {"key", "--window", window, "alt+f"});
    std::this_thread::sleep_for(1s);
    Xdotool(display, {"key", "Right"});
    std::this_thread::sleep_for(1s);
    Xdotool(display, {"key", "Return"});
    std::this_thread::sleep_for(1s);

    const auto shot = TakeScreenshot(display);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->At(WindowLeft + WindowWidth - 40, WindowTop + WindowHeight - 40), ButtonFace());
    EXPECT_EQ(shot->At(WindowLeft + 400, WindowTop + 300), ButtonFace());
    const Box white = WhitePixels(*shot);
    EXPECT_NEAR(white.left, WindowLeft + ImageOffset, 1);
    EXPECT_NEAR(white.right - white.left + 1, PictureWidth, 2);
    EXPECT_NEAR(white.bottom - white.top + 1, PictureHeight, 2);
    EXPECT_GT(white.top, WindowTop + ImageOffset);  // below the menu bar
    EXPECT_NEAR(white.count, PictureWidth * PictureHeight / 2, PictureWidth * PictureHeight / 10);

    // Alt+F, then X: Exit, and the exit code 0.
    Xdotool(display, {"windowfocus", "--sync", window});
    Xdotool(display, {"key", "--window", window, "alt+f"});
    std::this_thread::sleep_for(1s);
    Xdotool(display, {"key", "x"});
    EXPECT_EQ(WaitForExit(program_, 15s), 0);
    program_ = -1;
}

TEST_F(RealWindowTest, WithoutDisplaySaysHowToRunAndExitsWithOne)
{
    const CommandResult result =
        RunCommand({HALFTONE_EXECUTABLE}, {{}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}}, 30s);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("cannot open a window"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("xvfb-run"), std::string::npos) << result.output;
}

} // namespace
