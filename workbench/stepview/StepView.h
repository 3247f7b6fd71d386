// The step view (逐步擴散, Ctrl+9) in the window: its keys, the pointer, play
// and the presentation; what it shows is drawn by the portable step drawing
// (steps/StepDrawing.h) through the window's painter, and saved or copied
// as the raster halftone-cli draws, so that both are the same picture.
//
// Every state shown is a fresh replay from the decision trace
// (halftone/DiffusionSteps.h), so a step back shows what a step forward
// showed. The keys are one table, from which the view's key line is made.
#pragma once

#include "StepKeys.h"

#include "steps/StepCursor.h"

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "steps/StepDrawing.h"
#include "halftone/DivergenceSearch.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RasterCanvas;
class TBitmap;

// Steps a second while playing, slowest first.
inline constexpr std::array<int, 6> StepSpeeds{1, 2, 5, 10, 20, 50};

class StepView final : public QWidget {
public:
    explicit StepView(QWidget* parent = nullptr);
    ~StepView() override;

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
    static std::vector<std::string> KeyEntries();
    // Presenting: every element of the view scaled together to fill a screen.
    void SetPresenting(bool presenting);
    bool Presenting() const { return presenting_; }
    // What is drawn, and where, at the view's present size (window points).
    StepScene Scene() const;
    StepLayout CurrentLayout() const;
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
    // Esc while presenting.
    std::function<void()> OnLeavePresentation;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Refresh();
    void GoTo(std::optional<RasterPlace> place);
    void Tick();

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
    bool presenting_ = false;
    int sizeBeforePresenting_ = DefaultStepAreaSize;
    // Measures the words for every layout with the raster's font, so that
    // the painter and the saved picture break lines alike.
    std::unique_ptr<TBitmap> measureBitmap_;
    std::unique_ptr<RasterCanvas> measure_;
};
