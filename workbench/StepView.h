// The step view (逐步擴散, Ctrl+9): both diffusions side by side, Matrix on
// the left and TBitmap on the right, over a small area of cells around the
// pixel in turn. Each cell shows the value its command holds there (a decided
// one its decision, its value kept faintly); the pixel in turn is outlined
// and its four shares are drawn as arrows labelled with what they change, a
// wrapped one marked on its cell by the wrap view's colour and a shape; a
// line in words spells out the step for both commands.
//
// Every state shown is a fresh replay from the decision trace
// (halftone/DiffusionSteps.h), so a step back shows what a step forward
// showed. The keys are one table, from which the view's key line is made.
#pragma once

#include "StepCursor.h"

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "halftone/DivergenceSearch.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

enum class StepAction {
    Forward,
    Back,
    RowForward,
    RowBack,
    NextWrap,
    PreviousWrap,
    FirstDivergence,
    NextDifference,
    PreviousDifference,
    ToCause,
    JumpBack,
    ToAnchor,
    PlayPause,
    Faster,
    Slower,
    FewerCells,
    MoreCells,
    DefaultCells,
    Pin,   // the pixel in turn
    Unpin, // whatever is pinned
};

// Where the anchor came from, as the view names it.
enum class AnchorSource { Pinned, Pointer, Spot, FirstWrap, FirstPixel };

// Steps a second while playing, slowest first.
inline constexpr std::array<int, 6> StepSpeeds{1, 2, 5, 10, 20, 50};

class StepView final : public QWidget {
public:
    explicit StepView(QWidget* parent = nullptr);

    // The picture to step through: its trace, the wraps observed with it,
    // both decisions of every pixel and why they differ, counted.
    void SetPicture(std::shared_ptr<const DecisionTrace> trace, std::shared_ptr<const WrapObservation> wraps,
                    std::shared_ptr<const TracedDecisions> decisions, CauseCounts causes);
    // No picture: the view says why.
    void Clear(const QString& why);
    const DecisionTrace* Trace() const { return trace_.get(); }
    // The anchor, and whether to go there now.
    void SetAnchor(RasterPlace anchor, AnchorSource source, bool go);
    void Do(StepAction action);

    RasterPlace Current() const { return cursor_.Current(); }
    std::size_t JumpsMade() const { return cursor_.JumpsMade(); }
    StepArea Area() const { return cursor_.Area(); }
    RasterPlace Anchor() const { return anchor_; }
    std::optional<RasterPlace> Divergence() const { return divergence_; }
    // What is drawn: the state at the pixel in turn (empty without a picture).
    const StepState& State() const { return state_; }
    const DivergenceCause& Cause() const { return cause_; }
    QString Line() const;
    QString HeaderLine() const;
    static QString KeyLine();
    // The marks the view draws, as its key says them ("▲ 借位　▼ 進位 …").
    static QString MarksKey();
    bool Playing() const { return timer_.isActive(); }
    int StepsPerSecond() const { return StepSpeeds[static_cast<std::size_t>(speed_)]; }
    // The cell of the picture under position (widget coordinates), if any.
    std::optional<RasterPlace> CellAt(QPoint position) const;
    // Where cell p of side (0 Matrix, 1 TBitmap) is drawn, if it is.
    std::optional<QRect> CellRect(int side, RasterPlace p) const;
    // The view as drawn, for Save and Copy.
    QImage Picture();

    std::function<void(RasterPlace)> OnPin;
    std::function<void()> OnUnpin;
    std::function<void(std::optional<RasterPlace>)> OnPointer;
    std::function<void()> OnPainted;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Layout {
        int cell = 0;
        std::array<QRect, 2> grids; // the cells of each side
        QRect header, captions, lists, words;
    };
    Layout LayoutFor(QSize size) const;
    QRect CellIn(const Layout& layout, int side, RasterPlace p) const;
    void Refresh();
    void GoTo(std::optional<RasterPlace> place);
    void Tick();
    void DrawSide(QPainter& painter, const Layout& layout, int side) const;
    // What the pixel in turn's share does to a cell it reaches.
    struct Receiving {
        int change = 0;   // to the value as stored
        TColor after = 0; // the packed colour after it (TBitmap)
    };
    void DrawCell(QPainter& painter, const QRect& rect, int side, RasterPlace p, const Receiving* receiving) const;
    void DrawShares(QPainter& painter, const Layout& layout, int side) const;

    std::shared_ptr<const DecisionTrace> trace_;
    std::shared_ptr<const WrapObservation> wraps_;
    QString why_;
    StepCursor cursor_;
    StepState state_;
    DivergenceCause cause_;
    RasterPlace anchor_;
    AnchorSource anchorSource_ = AnchorSource::FirstPixel;
    std::optional<RasterPlace> divergence_;
    std::shared_ptr<const TracedDecisions> decisions_;
    CauseCounts causes_;
    QTimer timer_;
    int speed_ = 2;
    bool stepPaintPending_ = false;
};
