// The program's start-up, each run in a process of its own: a broken form
// description shows one error box and exits with 1; a window that closes
// exits with 0.
#include "app/WinMain.h"
#include "platform/graphics/foundation/TextRules.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Resources.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Runs the whole program inside googletest exit tests and judges it by its exit code and what it
// wrote to standard error. The failure cases change one place in the real form description,
// register the result as the resource TForm1 and start the program on it. The last test keeps the
// description and queues a callback that acts on the form. Both end in RunProgram, whose closing
// line about Form1 completes the expected patterns.
int programArgc = 1;
char programName[] = "halftone";
char* programArgv[] = {programName, nullptr};

// The title the application object gives itself: this executable's name.
std::string ProgramTitle()
{
    return DefaultTitle(std::filesystem::read_symlink("/proc/self/exe").string());
}

std::string RealDescription()
{
    const auto bytes = FindResource("TForm1");
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced. Without a match the text comes back unchanged and a
    // failure is recorded, so a reworded description cannot quietly leave a case with nothing
    // broken.
    const auto at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << from << " is not in the description";
    else
        text.replace(at, from.size(), to);
    return text;
}

// Starts the program as its main() does, with the error boxes written to
// standard error, and exits with its exit code.
[[noreturn]] void RunProgram()
{
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetErrorBoxHandler([](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "error box [%s] %s\n", caption.c_str(), text.c_str());
    });
    TApplication application(programArgc, programArgv);
    const int code = WinMain();
    std::fprintf(stderr, "Form1 is %s\n", Form1 ? "set" : "null");
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so application is not torn down here; it need
    // not flush streams either, hence the fflush before it.
    std::_Exit(code);
}

struct BrokenDescription {
    std::string label;
    std::string from, to;
    std::string box; // a regular expression for what standard error shows
};

class StartupFailureTest : public ::testing::TestWithParam<BrokenDescription> { };

TEST_P(StartupFailureTest, ShowsOneErrorBoxAndExitsWithOne)
{
    const BrokenDescription& broken = GetParam();
    const std::string text = Replaced(RealDescription(), broken.from, broken.to);
    // The pattern wants the Form1 line straight after the box's text, so a second box between them
    // fails the test. The resource points into text, which stays alive because RunProgram never
    // returns.
    EXPECT_EXIT(
        {
            RegisterResource("TForm1", {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
            RunProgram();
        },
        ::testing::ExitedWithCode(1), "error box \\[" + ProgramTitle() + "\\] " + broken.box + "\nForm1 is null");
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, StartupFailureTest,
    ::testing::Values(BrokenDescription{"UnknownClass", "OpenPictureDialog1: TOpenPictureDialog",
                                        "OpenPictureDialog1: TSaveDialog",
                                        "Form description, line [0-9]+: unknown class TSaveDialog\\."},
                      BrokenDescription{"UnknownProperty", "AutoSize = True", "Stretch = True",
                                        "Form description, line 22: TImage has no property Stretch\\."},
                      BrokenDescription{"UnknownHandler", "OnClick = X1Click", "OnClick = ExitClick",
                                        "Form description, line [0-9]+: TForm1 has no handler ExitClick\\."},
                      BrokenDescription{"WrongValueKind", "Left = 148", "Left = '148'",
                                        "Form description, line 2: Left needs an integer, not a string\\."},
                      BrokenDescription{"MissingComponent", "object Image2: TImage", "object Image3: TImage",
                                        "Form description: TForm1 declares Image2, which the description lacks\\."},
                      BrokenDescription{"MissingEnd", "\nend\n", "\n",
                                        "Form description, line [0-9]+: \"end\" of Form1 is missing\\."}),
    [](const auto& info) { return info.param.label; });

TEST(StartupTest, ClosingTheWindowExitsWithZero)
{
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] { Form1->X1->Activate(); });
            RunProgram();
        },
        ::testing::ExitedWithCode(0), "Form1 is set");
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
