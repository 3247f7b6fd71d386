// The program in a real window on a private X server, used by xdotool as a
// person would: Alt+F, loading a picture by typing its path into the dialog,
// a halftone from the Processing menu, a screenshot, and Exit.
#include "Processes.h"
#include "Screenshot.h"
#include "VirtualDisplay.h"
#include "platform/graphics/foundation/Colors.h"
#include "platform/graphics/picture/Picture.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int ScreenWidth = 1280, ScreenHeight = 1024;
constexpr int WindowLeft = 148, WindowTop = 117, WindowWidth = 863, WindowHeight = 671;
constexpr int PictureWidth = 64, PictureHeight = 48;
constexpr int ImageOffset = 8; // Image1's place in the client area
const std::string WindowCaption = "為什麼?為什麼?為什麼?為什麼?";

// A step that did not happen: ends the test there, since every later step
// builds on it.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
        if (HasFailure()) PrintProgramLog();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    void PrintProgramLog() const
    {
        std::ifstream log(folder_ / "program.log");
        if (!log) return;
        std::cerr << "--- what the program wrote ---\n" << log.rdbuf() << "\n--- end ---\n";
    }

    Environment OnDisplay(const VirtualDisplay& display) const
    {
        return {{"DISPLAY=" + display.Name()}, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}};
    }

    // Runs xdotool and returns the first line of its output; a failure ends
    // the test.
    std::string Xdotool(const VirtualDisplay& display, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        const CommandResult result = RunCommand(arguments, OnDisplay(display), 20s);
        if (result.exitCode != 0) throw StepFailed("xdotool " + arguments[1] + " failed: " + result.output);
        std::string output = result.output;
        while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
        if (const auto line = output.find('\n'); line != std::string::npos) output.resize(line);
        return output;
    }

    // The visible windows of the program: the main window, and a menu or a
    // box while one is open.
    int VisibleWindows(const VirtualDisplay& display)
    {
        const CommandResult result =
            RunCommand({"xdotool", "search", "--onlyvisible", "--class", "halftone"}, OnDisplay(display), 10s);
        if (result.exitCode != 0) return 0;
        return static_cast<int>(std::count(result.output.begin(), result.output.end(), '\n'));
    }

    bool WindowShown(const VirtualDisplay& display, const std::string& namePattern)
    {
        return RunCommand({"xdotool", "search", "--onlyvisible", "--name", namePattern}, OnDisplay(display), 10s)
                   .exitCode == 0;
    }

    // Waits until condition holds; a generous deadline guards against a
    // window that never comes, it does not time the program.
    template <class Condition>
    void WaitUntil(const std::string& what, Condition condition, std::chrono::seconds deadline = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) throw StepFailed("waited in vain for " + what);
            std::this_thread::sleep_for(50ms);
        }
    }

    // Focuses the window with the pointer inside it, then presses keys as a
    // person does: real key events, not events sent to one window.
    void PressKeys(const VirtualDisplay& display, const std::string& window, const std::string& keys)
    {
        Xdotool(display, {"windowfocus", "--sync", window});
        Xdotool(display, {"key", keys});
    }

    // Opens a menu of the main window with its Alt key and waits until it shows.
    void OpenMenu(const VirtualDisplay& display, const std::string& window, const std::string& altKey)
    {
        const int before = VisibleWindows(display);
        PressKeys(display, window, altKey);
        WaitUntil("the menu to open", [&] { return VisibleWindows(display) > before; });
    }

    // Runs both halftone commands through the Processing menu, waiting for
    // each menu to close.
    void RunBothHalftones(const VirtualDisplay& display, const std::string& window)
    {
        const std::vector<std::vector<std::string>> commands{{"key", "Right", "Return"},
                                                             {"key", "Right", "Down", "Return"}};
        for (const auto& keys : commands) {
            OpenMenu(display, window, "alt+f");
            Xdotool(display, keys);
            WaitUntil("the menu to close", [&] { return VisibleWindows(display) == 1; });
        }
    }

    // The program's windows other than the main window: an open dialog.
    std::vector<std::string> OtherWindows(const VirtualDisplay& display, const std::string& window)
    {
        const CommandResult result =
            RunCommand({"xdotool", "search", "--onlyvisible", "--class", "halftone"}, OnDisplay(display), 10s);
        std::vector<std::string> others;
        std::size_t start = 0;
        while (start < result.output.size()) {
            const std::size_t end = result.output.find('\n', start);
            const std::string id = result.output.substr(start, end - start);
            if (!id.empty() && id != window) others.push_back(id);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return others;
    }

    Screenshot TakeScreenshot(const VirtualDisplay& display)
    {
        const std::string path = (folder_ / "screen.ppm").string();
        const CommandResult result =
            RunCommand({"import", "-window", "root", "-depth", "8", path}, OnDisplay(display), 30s);
        if (result.exitCode != 0) throw StepFailed("import failed: " + result.output);
        auto shot = ReadPpm(path);
        if (!shot) throw StepFailed("the screenshot cannot be read");
        return *shot;
    }

    // 檔案 → Exit, as a person leaves; the program must end with 0.
    void ExitFromTheMenu(const VirtualDisplay& display, const std::string& window)
    {
        OpenMenu(display, window, "alt+f");
        Xdotool(display, {"key", "x"});
        EXPECT_EQ(WaitForExit(program_, 15s), 0);
        program_ = -1;
    }

    // Ends what a case under a window manager started, the program first,
    // whether or not the case got through.
    void StopProgramAndManager(pid_t manager)
    {
        if (program_ > 0) Stop(program_);
        program_ = -1;
        if (manager > 0) Stop(manager);
    }

    // Starts openbox on the display and waits until it manages windows.
    pid_t StartWindowManager(const VirtualDisplay& display)
    {
        const pid_t manager =
            Spawn({"openbox", "--sm-disable"}, OnDisplay(display), (folder_ / "openbox.log").string());
        WaitUntil("the window manager", [&] {
            return RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, OnDisplay(display), 10s)
                       .output.find("window id") != std::string::npos;
        });
        return manager;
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
    // xdotool matches names as Latin-1, so the window is found by its class
    // and then recognised by its caption.
    const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Xdotool(display, {"getwindowname", window}), WindowCaption);
    // The pointer rests inside the window, on the empty client area, away
    // from the menus and from where the picture will be.
    Xdotool(
        display,
        {"mousemove", std::to_string(WindowLeft + WindowWidth - 60), std::to_string(WindowTop + WindowHeight - 60)});

    // Alt+F opens File with its first item, "載入BMP檔", active.
    OpenMenu(display, window, "alt+f");
    Xdotool(display, {"key", "Return"});
    const std::string dialog = Xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "^Open$"});
    ASSERT_FALSE(dialog.empty());
    Xdotool(display, {"windowfocus", "--sync", dialog});
    Xdotool(display, {"type", "--delay", "20", picture});
    // Enter confirms; a first Enter may only take the completion list's choice.
    for (int attempt = 0; attempt < 3 && WindowShown(display, "^Open$"); ++attempt) {
        Xdotool(display, {"key", "Return"});
        try {
            WaitUntil(
                "the dialog to close", [&] { return !WindowShown(display, "^Open$"); }, 3s);
        } catch (const StepFailed&) {
        }
    }
    ASSERT_FALSE(WindowShown(display, "^Open$"));

    // A good load shows nothing; the Processing menu's first command then
    // shows the halftone at (8, 8) of the client area.
    OpenMenu(display, window, "alt+f");
    Xdotool(display, {"key", "Right"});
    Xdotool(display, {"key", "Return"});
    Screenshot shot;
    WaitUntil("the halftone on screen", [&] {
        shot = TakeScreenshot(display);
        return VisibleWindows(display) == 1 && WhitePixels(shot).count > 0;
    });

    EXPECT_EQ(shot.At(WindowLeft + WindowWidth - 40, WindowTop + WindowHeight - 40), ButtonFace());
    EXPECT_EQ(shot.At(WindowLeft + 400, WindowTop + 300), ButtonFace());
    const Box white = WhitePixels(shot);
    EXPECT_NEAR(white.left, WindowLeft + ImageOffset, 1);
    EXPECT_NEAR(white.right - white.left + 1, PictureWidth, 2);
    EXPECT_NEAR(white.bottom - white.top + 1, PictureHeight, 2);
    EXPECT_GT(white.top, WindowTop + ImageOffset); // below the menu bar
    EXPECT_NEAR(white.count, PictureWidth * PictureHeight / 2, PictureWidth * PictureHeight / 10);

    // Alt+F, then X: Exit, and the exit code 0.
    ExitFromTheMenu(display, window);
}

bool BlackOrWhite(const std::array<std::uint8_t, 3>& pixel)
{
    return pixel == std::array<std::uint8_t, 3>{0, 0, 0} || pixel == std::array<std::uint8_t, 3>{255, 255, 255};
}

// The top-left corner of a black-and-white picture shown at (8, 8) of the
// client area: found along a column right of the menu bar's captions and
// along the row it gives.
std::optional<std::pair<int, int>> PictureCorner(const Screenshot& shot, int column)
{
    for (int y = WindowTop; y < WindowTop + WindowHeight; ++y) {
        if (!BlackOrWhite(shot.At(column, y))) continue;
        for (int x = WindowLeft; x < WindowLeft + WindowWidth; ++x) {
            if (BlackOrWhite(shot.At(x, y))) return std::pair{x, y};
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Started with a file, a person compares the halftones side by side, looks
// at the matrix halftone at 4x and saves it under a typed name.
TEST_F(RealWindowTest, PersonComparesTheHalftonesCloseUpAndSavesOne)
{
    VirtualDisplay display(ScreenWidth, ScreenHeight);
    ASSERT_TRUE(display.Running()) << display.Problem();
    const std::string picture = (folder_ / "ramp.bmp").string();
    WriteFileBytes(picture, MakeBmp24(PictureWidth, PictureHeight, [](int x, int y) {
                       return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 4),
                                                          static_cast<std::uint8_t>(y * 5),
                                                          static_cast<std::uint8_t>(200 - x * 2)};
                   }));
    Environment environment = OnDisplay(display);
    environment.set.push_back("HALFTONE_TIMING=1");
    program_ = Spawn({HALFTONE_EXECUTABLE, picture}, environment, (folder_ / "program.log").string());
    const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
    ASSERT_FALSE(window.empty());
    Xdotool(
        display,
        {"mousemove", std::to_string(WindowLeft + WindowWidth - 60), std::to_string(WindowTop + WindowHeight - 60)});

    try {
        // Both halftones of the file named on the command line.
        RunBothHalftones(display, window);

        // Side by side: three panes, the original in colour first.
        PressKeys(display, window, "ctrl+5");
        WaitUntil("three pictures side by side", [&] {
            const Screenshot shot = TakeScreenshot(display);
            int panesWithDots = 0;
            bool color = false;
            for (int pane = 0; pane < 3; ++pane) {
                bool white = false;
                for (int y = WindowTop + 60; y < WindowTop + 60 + PictureHeight; ++y) {
                    for (int x = WindowLeft + pane * WindowWidth / 3; x < WindowLeft + (pane + 1) * WindowWidth / 3;
                         ++x) {
                        const auto pixel = shot.At(x, y);
                        white |= pixel == std::array<std::uint8_t, 3>{255, 255, 255};
                        color |= pane == 0 && pixel[0] > 150 && pixel[2] < 100;
                    }
                }
                panesWithDots += white;
            }
            return panesWithDots >= 2 && color;
        });

        // The matrix halftone at 4x from its top-left corner.
        PressKeys(display, window, "ctrl+2");
        for (int i = 0; i < 3; ++i) PressKeys(display, window, "ctrl+plus");
        PressKeys(display, window, "Home");

        // Saved under a typed name.
        const std::string saved = (folder_ / "close-up.bmp").string();
        PressKeys(display, window, "ctrl+s");
        WaitUntil("the save dialog", [&] { return !OtherWindows(display, window).empty(); });
        const std::string dialog = OtherWindows(display, window).front();
        Xdotool(display, {"windowfocus", "--sync", dialog});
        Xdotool(display, {"key", "ctrl+a"});
        Xdotool(display, {"type", "--delay", "20", saved});
        for (int attempt = 0; attempt < 3 && !OtherWindows(display, window).empty(); ++attempt) {
            Xdotool(display, {"key", "Return"});
            try {
                WaitUntil(
                    "the dialog to close", [&] { return OtherWindows(display, window).empty(); }, 3s);
            } catch (const StepFailed&) {
            }
        }
        ASSERT_TRUE(std::filesystem::exists(saved));

        const std::string byTool = (folder_ / "tool.bmp").string();
        ASSERT_EQ(std::system((std::string(HALFTONE_CLI) + " matrix '" + picture + "' '" + byTool + "'").c_str()), 0);
        EXPECT_EQ(ReadBytes(saved), ReadBytes(byTool)) << "the saved halftone is the command-line tool's";
        TPicture decoded;
        decoded.LoadFromFile(saved);
        TBitmap halftone;
        halftone.Assign(*decoded.Bitmap());
        halftone.ConvertTo24Bit();
        ASSERT_EQ(halftone.Width(), PictureWidth);

        // On screen every dot of the saved halftone is an exact 4 x 4 square.
        constexpr int zoom = 4;
        Screenshot shot = TakeScreenshot(display);
        const auto corner = PictureCorner(shot, WindowLeft + ImageOffset + PictureWidth * zoom - 6);
        ASSERT_TRUE(corner.has_value());
        EXPECT_EQ(corner->first, WindowLeft + ImageOffset);
        for (int y = 0; y < PictureHeight; ++y) {
            for (int x = 0; x < PictureWidth; ++x) {
                const std::uint8_t v = halftone.ConstScanLine(y)[3 * x];
                const std::array<std::uint8_t, 3> expected{v, v, v};
                for (int dy = 0; dy < zoom; ++dy)
                    for (int dx = 0; dx < zoom; ++dx)
                        ASSERT_EQ(shot.At(corner->first + zoom * x + dx, corner->second + zoom * y + dy), expected)
                            << "dot " << x << ", " << y;
            }
        }
        // Next to the picture the window's face.
        EXPECT_EQ(shot.At(corner->first + zoom * PictureWidth + 2, corner->second + 10), ButtonFace());

        ExitFromTheMenu(display, window);
    } catch (const StepFailed& failure) {
        FAIL() << failure.what();
    }
    // The time stamps asked for by the environment.
    std::ifstream log(folder_ / "program.log");
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    for (const char* event : {"command-start", "hand-over", "paint-end"})
        EXPECT_NE(text.find(std::string("halftone-timing ") + event + " "), std::string::npos) << event;
}

// The lengths of the runs of one colour (black or white) along a line of
// the screenshot, the line given as its pixels; the picture's edge (the
// window's face) ends a run.
std::vector<int> RunLengths(const std::vector<std::array<std::uint8_t, 3>>& line)
{
    std::vector<int> runs;
    int length = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!BlackOrWhite(line[i])) {
            if (length) runs.push_back(length);
            length = 0;
        } else if (length && line[i] == line[i - 1]) {
            ++length;
        } else {
            if (length) runs.push_back(length);
            length = 1;
        }
    }
    if (length) runs.push_back(length);
    return runs;
}

// At a device pixel ratio of 2 (QT_SCALE_FACTOR=2), natural size draws each
// dot as 2 x 2 device pixels and the first zoom step as 3 x 3: whole device
// pixels, so the pattern is never distorted.
TEST_F(RealWindowTest, ZoomStepsAreWholeDevicePixelsAtScaleFactorTwo)
{
    VirtualDisplay display(ScreenWidth * 2, ScreenHeight * 2);
    ASSERT_TRUE(display.Running()) << display.Problem();
    const std::string picture = (folder_ / "ramp.bmp").string();
    WriteFileBytes(picture, MakeBmp24(PictureWidth, PictureHeight, [](int x, int y) {
                       const auto v = static_cast<std::uint8_t>(x * 3 + y);
                       return std::array<std::uint8_t, 3>{v, v, v};
                   }));
    Environment environment = OnDisplay(display);
    environment.set.push_back("QT_SCALE_FACTOR=2");
    program_ = Spawn({HALFTONE_EXECUTABLE, picture}, environment, (folder_ / "program.log").string());
    const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
    ASSERT_FALSE(window.empty());
    Xdotool(display, {"mousemove", "1900", "1300"});
    OpenMenu(display, window, "alt+f");
    Xdotool(display, {"key", "Right", "Down", "Return"});
    WaitUntil("the menu to close", [&] { return VisibleWindows(display) == 1; });

    // The window's place on the screen, in device pixels.
    const CommandResult geometry =
        RunCommand({"xdotool", "getwindowgeometry", "--shell", window}, OnDisplay(display), 10s);
    const auto value = [&](const std::string& name) {
        const auto at = geometry.output.find(name + "=");
        return at == std::string::npos ? -1 : std::stoi(geometry.output.substr(at + name.size() + 1));
    };
    const int left = value("X"), top = value("Y");
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);

    for (const auto& [keys, square] : {std::pair{std::string("ctrl+2"), 2}, std::pair{std::string("ctrl+plus"), 3}}) {
        SCOPED_TRACE(keys);
        PressKeys(display, window, keys);
        std::this_thread::sleep_for(500ms);
        const Screenshot shot = TakeScreenshot(display);
        // Rows and columns well inside the picture, below the menu bar
        // (about 44 device pixels) and right of the margin (16).
        int runs = 0;
        for (int y = top + 80; y < top + 80 + 80; y += 3) {
            std::vector<std::array<std::uint8_t, 3>> line;
            for (int x = left + 2; x < left + 400; ++x) line.push_back(shot.At(x, y));
            const std::vector<int> lengths = RunLengths(line);
            // The last run may be cut by the window's edge only if the picture
            // reached it; it does not at these sizes.
            for (const int length : lengths) ASSERT_EQ(length % square, 0) << "row " << y;
            runs += static_cast<int>(lengths.size());
        }
        for (int x = left + 30; x < left + 30 + 80; x += 3) {
            std::vector<std::array<std::uint8_t, 3>> line;
            for (int y = top + 70; y < top + 70 + 80; ++y) line.push_back(shot.At(x, y));
            // The column starts inside the picture, so its first run may be cut.
            const std::vector<int> lengths = RunLengths(line);
            for (std::size_t i = 1; i + 1 < lengths.size(); ++i) ASSERT_EQ(lengths[i] % square, 0) << "column " << x;
        }
        EXPECT_GT(runs, 100) << "the picture is on screen";
    }

    ExitFromTheMenu(display, window);
}

// The words of the views whose first paint after a switch the program has
// logged (HALFTONE_TIMING), in order.
std::vector<std::string> PaintedViews(const std::filesystem::path& log)
{
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string marker = "halftone-timing view-paint-end:";
    std::vector<std::string> words;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        words.push_back(text.substr(start, text.find(' ', start) - start));
    }
    return words;
}

// On a small screen the window lies inside it, and each of the difference's
// keys opens its own view whatever view was open before.
TEST_F(RealWindowTest, OnASmallScreenTheWindowFitsAndEachKeyOpensItsOwnView)
{
    constexpr int SmallWidth = 1024, SmallHeight = 768;
    VirtualDisplay display(SmallWidth, SmallHeight);
    ASSERT_TRUE(display.Running()) << display.Problem();
    const std::string picture = (folder_ / "ramp.bmp").string();
    WriteFileBytes(picture, MakeBmp24(PictureWidth, PictureHeight, [](int x, int y) {
                       const auto v = static_cast<std::uint8_t>(x * 3 + y);
                       return std::array<std::uint8_t, 3>{v, static_cast<std::uint8_t>(255 - v), v};
                   }));
    Environment environment = OnDisplay(display);
    environment.set.push_back("HALFTONE_TIMING=1");
    const std::filesystem::path log = folder_ / "program.log";
    program_ = Spawn({HALFTONE_EXECUTABLE, picture}, environment, log.string());
    try {
        const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
        ASSERT_FALSE(window.empty());
        const CommandResult geometry =
            RunCommand({"xdotool", "getwindowgeometry", "--shell", window}, OnDisplay(display), 10s);
        const auto value = [&](const std::string& name) {
            const auto at = geometry.output.find(name + "=");
            return at == std::string::npos ? -1 : std::stoi(geometry.output.substr(at + name.size() + 1));
        };
        const int left = value("X"), top = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(left + width, SmallWidth) << geometry.output;
        EXPECT_LE(top + height, SmallHeight) << geometry.output;
        EXPECT_EQ(left, WindowLeft) << "it moved only as far as needed: up, not left";
        Xdotool(display, {"mousemove", std::to_string(left + width - 60), std::to_string(top + height - 90)});

        RunBothHalftones(display, window);

        struct KeyView {
            const char* key;
            const char* word;
        };
        const KeyView views[] = {{"ctrl+1", "original"}, {"ctrl+4", "difference"},    {"ctrl+5", "side-by-side"},
                                 {"ctrl+6", "tone-map"}, {"ctrl+7", "tone-response"}, {"ctrl+8", "wraps"}};
        for (const KeyView& before : views) {
            for (const KeyView& after : {views[1], views[3], views[4], views[5]}) {
                SCOPED_TRACE(std::string(before.key) + " then " + after.key);
                for (const KeyView& step : {before, after}) {
                    const std::size_t painted = PaintedViews(log).size();
                    PressKeys(display, window, step.key);
                    WaitUntil(std::string("the view of ") + step.key,
                              [&] { return PaintedViews(log).size() > painted; });
                    EXPECT_EQ(PaintedViews(log).back(), step.word);
                }
            }
        }
        ExitFromTheMenu(display, window);
    } catch (const StepFailed& failure) {
        FAIL() << failure.what();
    }
}

// The first number after name= in the output of xwininfo or xprop, or nothing.
std::optional<std::vector<int>> NumbersAfter(const std::string& output, const std::string& name)
{
    const auto at = output.find(name);
    if (at == std::string::npos) return std::nullopt;
    std::vector<int> numbers;
    std::size_t i = at + name.size();
    const std::size_t end = output.find('\n', i);
    while (i < std::min(end, output.size())) {
        if (std::isdigit(static_cast<unsigned char>(output[i])) || output[i] == '-') {
            std::size_t used = 0;
            numbers.push_back(std::stoi(output.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

// Under a window manager (openbox, whose frame has a title bar of 20 device
// pixels and borders), on a small screen and on a large one at scale 2, the
// window with its frame lies inside the screen, moved up only as far as
// needed.
TEST_F(RealWindowTest, UnderAWindowManagerTheFramedWindowLiesInsideTheScreen)
{
    for (const char* tool : {"openbox", "xprop", "xwininfo"}) {
        if (!ProgramAvailable(tool)) GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh test)";
    }
    struct ScreenCase {
        int width, height;
        const char* scale;
    };
    for (const ScreenCase& c : {ScreenCase{1024, 768, "1"}, ScreenCase{2400, 1600, "2"}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at scale " + c.scale);
        VirtualDisplay display(c.width, c.height);
        ASSERT_TRUE(display.Running()) << display.Problem();
        pid_t manager = -1;
        try {
            manager = StartWindowManager(display);
            Environment environment = OnDisplay(display);
            environment.set.push_back(std::string("QT_SCALE_FACTOR=") + c.scale);
            program_ = Spawn({HALFTONE_EXECUTABLE}, environment, (folder_ / "program.log").string());
            const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
            ASSERT_FALSE(window.empty());
            // The frame, once the window manager has put it around the
            // window, and the window's inside (device pixels of the screen).
            struct Framed {
                int left = 0, top = 0, right = 0, bottom = 0;
            };
            const auto framed = [&]() -> std::optional<Framed> {
                const auto extents = NumbersAfter(
                    RunCommand({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, OnDisplay(display), 10s).output,
                    "_NET_FRAME_EXTENTS(CARDINAL) =");
                const std::string info = RunCommand({"xwininfo", "-id", window}, OnDisplay(display), 10s).output;
                const auto x = NumbersAfter(info, "Absolute upper-left X:");
                const auto y = NumbersAfter(info, "Absolute upper-left Y:");
                const auto width = NumbersAfter(info, "Width:");
                const auto height = NumbersAfter(info, "Height:");
                if (!extents || extents->size() != 4 || !x || !y || !width || !height) return std::nullopt;
                // _NET_FRAME_EXTENTS: left, right, top, bottom.
                return Framed{x->front() - (*extents)[0], y->front() - (*extents)[2],
                              x->front() + width->front() + (*extents)[1],
                              y->front() + height->front() + (*extents)[3]};
            };
            std::optional<Framed> frame;
            try {
                WaitUntil("the framed window inside the screen", [&] {
                    frame = framed();
                    return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= c.width &&
                        frame->bottom <= c.height;
                });
            } catch (const StepFailed&) {
            }
            ASSERT_TRUE(frame.has_value()) << "no frame";
            EXPECT_GE(frame->left, 0);
            EXPECT_GE(frame->top, 0);
            EXPECT_LE(frame->right, c.width);
            EXPECT_LE(frame->bottom, c.height);
            // Qt gives the window system whole window points and takes a
            // frame of odd device pixels as whole points too: at scale 2 the
            // frame may land a device pixel off.
            const int scale = std::stoi(c.scale);
            EXPECT_NEAR(frame->left, WindowLeft * scale, scale - 1) << "moved up only, not left";
            EXPECT_NEAR(frame->bottom, c.height, scale - 1) << "moved up only as far as needed";
            // The status bar's second line (the keys of the views) is on
            // screen: dark text in the last 14 points above the bottom border.
            const Screenshot shot = TakeScreenshot(display);
            int ink = 0;
            for (int y = frame->bottom - 6 * scale - 14 * scale; y < frame->bottom - 6 * scale; ++y)
                for (int x = frame->left + 6 * scale; x < frame->left + 300 * scale; ++x) {
                    const auto pixel = shot.At(x, y);
                    ink += pixel[0] < 90 && pixel[1] < 90 && pixel[2] < 90;
                }
            EXPECT_GT(ink, 20) << "the status bar's last line shows";
            ExitFromTheMenu(display, window);
        } catch (const StepFailed& failure) {
            ADD_FAILURE() << failure.what();
        }
        StopProgramAndManager(manager);
    }
}

// The pixels the program named as under the pointer (HALFTONE_TIMING logs
// "pointer:X,Y"), in order.
std::vector<std::pair<int, int>> PointedPixels(const std::filesystem::path& log)
{
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string marker = "halftone-timing pointer:";
    std::vector<std::pair<int, int>> pixels;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        int x = 0, y = 0;
        if (std::sscanf(text.c_str() + at + marker.size(), "%d,%d", &x, &y) == 2) pixels.emplace_back(x, y);
    }
    return pixels;
}

// At scales above 1 a window point covers several device pixels. Under a
// window manager, on a large screen at scale 2 and 1.5, the pointer is moved
// to every device pixel of a few picture pixels; the program must name the
// picture pixel drawn under it each time. The picture's colour says which
// pixel is drawn where: red 4x, green 5y, blue 77.
TEST_F(RealWindowTest, ThePointerNamesThePixelDrawnUnderItsDevicePixelAtScalesAboveOne)
{
    for (const char* tool : {"openbox", "xprop"}) {
        if (!ProgramAvailable(tool)) GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh test)";
    }
    constexpr std::uint8_t Marker = 77;
    const std::string picture = (folder_ / "places.bmp").string();
    WriteFileBytes(picture, MakeBmp24(PictureWidth, PictureHeight, [](int x, int y) {
                       return std::array<std::uint8_t, 3>{Marker, static_cast<std::uint8_t>(5 * y),
                                                          static_cast<std::uint8_t>(4 * x)}; // blue, green, red
                   }));
    const std::pair<int, int> probes[] = {{0, 0}, {1, 1}, {2, 1}, {5, 3}, {17, 11}, {40, 30}, {63, 47}};
    for (const char* scale : {"2", "1.5"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        VirtualDisplay display(2400, 1600);
        ASSERT_TRUE(display.Running()) << display.Problem();
        pid_t manager = -1;
        const std::filesystem::path log = folder_ / (std::string("program-") + scale + ".log");
        try {
            manager = StartWindowManager(display);
            Environment environment = OnDisplay(display);
            environment.set.push_back(std::string("QT_SCALE_FACTOR=") + scale);
            environment.set.push_back("HALFTONE_TIMING=1");
            program_ = Spawn({HALFTONE_EXECUTABLE, picture}, environment, log.string());
            const std::string window = Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "halftone"});
            ASSERT_FALSE(window.empty());
            // Away from the picture: the window's empty face, lower right.
            const std::vector<std::string> away{"mousemove", "1500", "1200"};
            Xdotool(display, away);

            // Every device pixel of the screen showing each probed pixel.
            // Ctrl+1 is pressed again until the original shows: the picture
            // named on the command line may still be loading at first.
            std::vector<std::vector<std::pair<int, int>>> shownAt(std::size(probes));
            WaitUntil("the original on screen", [&] {
                PressKeys(display, window, "ctrl+1");
                const Screenshot shot = TakeScreenshot(display);
                for (auto& places : shownAt) places.clear();
                for (int y = 0; y < shot.height; ++y)
                    for (int x = 0; x < shot.width; ++x) {
                        const auto pixel = shot.At(x, y);
                        if (pixel[2] != Marker) continue;
                        for (std::size_t i = 0; i < std::size(probes); ++i)
                            if (pixel[0] == 4 * probes[i].first && pixel[1] == 5 * probes[i].second)
                                shownAt[i].emplace_back(x, y);
                    }
                return std::all_of(shownAt.begin(), shownAt.end(), [](const auto& p) { return !p.empty(); });
            });
            for (std::size_t i = 0; i < std::size(probes); ++i) {
                // A picture pixel is one to three device pixels wide; more
                // places would be the same colour elsewhere on the screen.
                ASSERT_LE(shownAt[i].size(), 9u) << "pixel " << probes[i].first << ", " << probes[i].second;
                for (const auto& [x, y] : shownAt[i]) {
                    SCOPED_TRACE("device pixel " + std::to_string(x) + ", " + std::to_string(y));
                    // From away, so that every move is one the window sees.
                    Xdotool(display, away);
                    const std::size_t before = PointedPixels(log).size();
                    Xdotool(display, {"mousemove", std::to_string(x), std::to_string(y)});
                    WaitUntil("the pixel under the pointer named", [&] { return PointedPixels(log).size() > before; });
                    EXPECT_EQ(PointedPixels(log).back(), probes[i]);
                }
            }
            ExitFromTheMenu(display, window);
        } catch (const StepFailed& failure) {
            ADD_FAILURE() << failure.what();
        }
        StopProgramAndManager(manager);
    }
}

TEST_F(RealWindowTest, HelpAndVersionNeedNoDisplay)
{
    const Environment noDisplay{{}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}};
    const CommandResult help = RunCommand({HALFTONE_EXECUTABLE, "--help"}, noDisplay, 30s);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: halftone [FILE]"), std::string::npos) << help.output;
    const CommandResult version = RunCommand({HALFTONE_EXECUTABLE, "--version"}, noDisplay, 30s);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("halftone ", 0), 0u) << version.output;
    // Other options are read once the window system has taken its own out,
    // so these need a window system (here the off-screen one).
    const Environment offScreen{{"QT_QPA_PLATFORM=offscreen"}, {"DISPLAY", "WAYLAND_DISPLAY"}};
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{HALFTONE_EXECUTABLE, "--no-such-option"},
                                                  std::vector<std::string>{HALFTONE_EXECUTABLE, "a.bmp", "b.bmp"}}) {
        const CommandResult usage = RunCommand(wrong, offScreen, 30s);
        EXPECT_EQ(usage.exitCode, 2) << usage.output;
        EXPECT_NE(usage.output.find("usage: halftone [FILE]"), std::string::npos) << usage.output;
    }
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
