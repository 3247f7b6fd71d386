// The step view's keys as a person presses them, one row each: the key, and
// the whole state it leaves (the pixel in turn, the speed, playing or not,
// the area's size, the pin), from the same start every time; and the
// header's words for a known picture, worked out by hand.
#include "WorkbenchFixture.h"

#include "compare/DifferenceMap.h"
#include "compare/PackedHalftone.h"
#include "halftone/DiffusionSteps.h"
#include "platform/widgets/Application.h"
#include "samples/SamplePictures.h"
#include "workbench/stepview/StepView.h"

#include <QAction>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

void WaitForFindings(const Workbench& workbench)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workbench.Working(); }, 10000));
    Application->ProcessMessages();
}

void ChooseSample(QWidget* window, const char* caption)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() != QString::fromUtf8(caption)) continue;
        action->trigger();
        Application->ProcessMessages();
        return;
    }
    ADD_FAILURE() << "no menu item " << caption;
}

// A click on the middle of picture pixel (x, y) of the first pane.
void ClickAt(PictureViewer& viewer, int x, int y)
{
    const PointF point = viewer.GeometryOf(0).PointOfPicture(PointF{x + 0.5, y + 0.5});
    QWidget* surface = viewer.viewport();
    const QPointF at(std::floor(point.x), std::floor(point.y));
    for (const auto& [type, button, held] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
        Application->ProcessMessages();
    }
}

// The light field's trace and wraps, made here as the window makes them.
struct DrawnSample {
    DrawnSample()
    {
        DrawSample(*SampleNamed("light-field"), source);
        trace = std::make_unique<DecisionTrace>(source, &wraps);
    }
    TBitmap source;
    WrapObservation wraps;
    std::unique_ptr<DecisionTrace> trace;
};

// What a key may change.
struct Seen {
    RasterPlace current;
    int stepsPerSecond;
    bool playing;
    int areaWidth, areaHeight;
    std::optional<RasterPlace> pinned;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    out << "at (" << s.current.x << ", " << s.current.y << "), " << s.stepsPerSecond << " a second, "
        << (s.playing ? "playing" : "paused") << ", " << s.areaWidth << " x " << s.areaHeight << " cells, ";
    if (s.pinned)
        out << "pinned (" << s.pinned->x << ", " << s.pinned->y << ")";
    else
        out << "nothing pinned";
    return out;
}

// The start of every row: the light field, (21, 15) pinned in the original,
// then the step view: 5 steps a second, paused, 12 x 8 cells.
constexpr RasterPlace Start{21, 15};
const Seen AtStart{Start, 5, false, 12, 8, RasterPlace{21, 15}};

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Where the light field's searches lead from Start, worked out once from
// its own trace (the searches have tests of their own).
enum class Place { Given, NextWrap, PreviousWrap, FirstDivergence };

struct KeyCase {
    const char* name;
    std::vector<KeyPress> presses;
    Seen expected;
    Place place = Place::Given; // where expected.current comes from
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepKeys : public WorkbenchFixture, public testing::WithParamInterface<KeyCase> {
protected:
    Seen Now()
    {
        const StepView& steps = workbench_->Steps();
        return {steps.Current(),    steps.StepsPerSecond(), steps.Playing(),
                steps.Area().width, steps.Area().height,    workbench_->Viewer().Pinned()};
    }
};

Seen With(Seen seen, RasterPlace current)
{
    seen.current = current;
    return seen;
}

TEST_P(StepKeys, EachKeyLeavesTheStateWorkedOutForIt)
{
    const KeyCase& c = GetParam();
    ChooseSample(Form1->Window(), "淺色平面與暗方塊(&L)");
    Press(Qt::Key_1);
    WaitForFindings(*workbench_);
    ClickAt(workbench_->Viewer(), Start.x, Start.y);
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    ASSERT_EQ(Now(), AtStart);

    Seen expected = c.expected;
    DrawnSample field;
    if (c.place == Place::NextWrap) expected.current = *NextWrapStep(*field.trace, field.wraps, Start);
    if (c.place == Place::PreviousWrap) expected.current = *PreviousWrapStep(*field.trace, field.wraps, Start);
    if (c.place == Place::FirstDivergence) expected.current = *FirstDivergence(*field.trace, field.wraps);
    for (const KeyPress& press : c.presses) Press(press.key, press.modifiers);
    EXPECT_EQ(Now(), expected);
    workbench_->Steps().Do(StepAction::PlayPause); // a playing view stops before the window goes
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepKeys,
    testing::Values(
        KeyCase{"right", {{Qt::Key_Right}}, With(AtStart, {22, 15})},
        KeyCase{"left", {{Qt::Key_Left}}, With(AtStart, {20, 15})},
        KeyCase{"down", {{Qt::Key_Down}}, With(AtStart, {21, 16})},
        KeyCase{"up", {{Qt::Key_Up}}, With(AtStart, {21, 14})}, KeyCase{"w", {{Qt::Key_W}}, AtStart, Place::NextWrap},
        KeyCase{"shift_w", {{Qt::Key_W, Qt::ShiftModifier}}, AtStart, Place::PreviousWrap},
        KeyCase{"d", {{Qt::Key_D}}, AtStart, Place::FirstDivergence},
        KeyCase{"a_after_two_steps", {{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_A}}, AtStart},
        KeyCase{"space", {{Qt::Key_Space}}, Seen{Start, 5, true, 12, 8, RasterPlace{21, 15}}},
        KeyCase{"space_twice", {{Qt::Key_Space}, {Qt::Key_Space}}, AtStart},
        // Steps a second go 1, 2, 5, 10, 20, 50.
        KeyCase{"plus", {{Qt::Key_Plus}}, Seen{Start, 10, false, 12, 8, RasterPlace{21, 15}}},
        KeyCase{"shift_plus", {{Qt::Key_Plus, Qt::ShiftModifier}}, Seen{Start, 10, false, 12, 8, RasterPlace{21, 15}}},
        KeyCase{"equal", {{Qt::Key_Equal}}, Seen{Start, 10, false, 12, 8, RasterPlace{21, 15}}},
        KeyCase{"minus", {{Qt::Key_Minus}}, Seen{Start, 2, false, 12, 8, RasterPlace{21, 15}}},
        KeyCase{"minus_three_times",
                {{Qt::Key_Minus}, {Qt::Key_Minus}, {Qt::Key_Minus}},
                Seen{Start, 1, false, 12, 8, RasterPlace{21, 15}}},
        KeyCase{"plus_four_times",
                {{Qt::Key_Plus}, {Qt::Key_Plus}, {Qt::Key_Plus}, {Qt::Key_Plus}},
                Seen{Start, 50, false, 12, 8, RasterPlace{21, 15}}},
        // The window's zoom keys size the cells: 16 x 12, 12 x 8, 8 x 6.
        KeyCase{"ctrl_plus", {{Qt::Key_Plus, Qt::ControlModifier}}, Seen{Start, 5, false, 8, 6, RasterPlace{21, 15}}},
        KeyCase{"ctrl_equal", {{Qt::Key_Equal, Qt::ControlModifier}}, Seen{Start, 5, false, 8, 6, RasterPlace{21, 15}}},
        KeyCase{
            "ctrl_minus", {{Qt::Key_Minus, Qt::ControlModifier}}, Seen{Start, 5, false, 16, 12, RasterPlace{21, 15}}},
        KeyCase{"ctrl_0_after_ctrl_minus",
                {{Qt::Key_Minus, Qt::ControlModifier}, {Qt::Key_0, Qt::ControlModifier}},
                AtStart},
        // Enter pins the pixel in turn; Esc lets go.
        KeyCase{"return_after_a_step",
                {{Qt::Key_Right}, {Qt::Key_Return}},
                Seen{{22, 15}, 5, false, 12, 8, RasterPlace{22, 15}}},
        KeyCase{"keypad_enter_after_a_step",
                {{Qt::Key_Right}, {Qt::Key_Enter, Qt::KeypadModifier}},
                Seen{{22, 15}, 5, false, 12, 8, RasterPlace{22, 15}}},
        KeyCase{"escape", {{Qt::Key_Escape}}, Seen{Start, 5, false, 12, 8, std::nullopt}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

using StepHeader = WorkbenchFixture;

// The row of greys 10, 254, 128 (sources 11, 255, 129): pixel 0's right
// share carries, so the view opens at the first wrap, pixel 0, its anchor.
// Pixel 1 differs by its own wrap and is the first divergence. One step on,
// the header names the pixel in turn, its number of 3, the anchor (still
// pixel 0), the first divergence; the whole picture's differing dots by cause
// (pixel 1 its own wrap, pixel 2 upstream of it) and the speed; the cause.
TEST_F(StepHeader, NamesThePixelInTurnAndTheAnchorApart)
{
    const std::string path = PathOf("row.bmp");
    WriteGreyPicture(path, 3, 1, [](int x, int) { return std::vector{11, 255, 129}[static_cast<std::size_t>(x)]; });
    LoadThroughDialog(path);
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    EXPECT_EQ(steps.HeaderLine().toStdString(),
              "(0, 0)　第 1／3 點　錨點 (0, 0)：第一個溢位　第一個分歧 (1, 0)\n"
              "全圖 2 點不同：自身溢位 50.0 %，上游溢位 50.0 %，上游無溢位 0.0 %　暫停；播放時每秒 5 步\n"
              "兩個指令在此點的決定相同");
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(steps.HeaderLine().toStdString(),
              "(1, 0)　第 2／3 點　錨點 (0, 0)：第一個溢位　第一個分歧 (1, 0)\n"
              "全圖 2 點不同：自身溢位 50.0 %，上游溢位 50.0 %，上游無溢位 0.0 %　暫停；播放時每秒 5 步\n"
              "兩者不同：此點自己收到的誤差溢位了（進位、借位或負色）");
    Press(Qt::Key_Minus, Qt::NoModifier);
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(steps.HeaderLine().toStdString(),
              "(2, 0)　第 3／3 點　錨點 (0, 0)：第一個溢位　第一個分歧 (1, 0)\n"
              "全圖 2 點不同：自身溢位 50.0 %，上游溢位 50.0 %，上游無溢位 0.0 %　暫停；播放時每秒 2 步\n"
              "兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 (1, 0)");
}

} // namespace
