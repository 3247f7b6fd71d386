// The 頻譜 view: how each halftone command arranges its noise on flat greys
// (compare/FlatPatchSpectra.h), as a page drawn at the screen's resolution
// (compare/SpectrumPage.h), arranged and scaled to fit the view, and
// scrolled only when the view is too small to read it whole. It
// measures the low-frequency share of every source value off the main
// thread, the curve filling in as it goes, and opens at the value where the
// two commands differ most once that is known; the arrows (by 1), Page Up
// and Page Down (by 16), Home and End, or a click on the curve choose
// another value, whose spectra are then worked out, also off the main
// thread. The figures depend on no loaded picture: they are measured once.
#pragma once

#include "compare/SpectraWorker.h"

#include <QImage>
#include <QObject>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

// The commands the view measures: the menus' own, unless a test hands in
// others; with an observer of the pixel-colour command's wraps, the curve
// lies over the band of values where it wraps.
struct SpectraCommands {
    HalftoneCommand matrix;
    HalftoneCommand pixelColor;
    WrapObserver observe = nullptr;
};
SpectraCommands MenuCommands();

class SpectrumView final : public QScrollArea {
public:
    explicit SpectrumView(SpectraCommands commands = MenuCommands(), QWidget* parent = nullptr);
    // Cancels the work in hand and waits only for the value being measured.
    ~SpectrumView() override;

    // The view comes on screen: measures what is still missing.
    void Open();
    // A new load: the curve stops after the value in hand, and goes on when
    // the view opens again.
    void PauseCurve();

    // The source value chosen (-1 before the curve has chosen one).
    int Chosen() const { return chosen_; }
    void Choose(int source);
    // Values of the curve measured so far, of 256.
    int Measured() const { return measured_; }
    // The spectra on the page (none while they are worked out).
    const FlatPatchSpectra* Spectra() const { return spectra_.get(); }
    bool Working() const;

    // The page at natural size, as Copy takes it and Save writes it.
    QImage Picture() const;

    // After every change of what the page shows.
    std::function<void()> OnChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Page;
    void StartWorker();
    void PlacePage();
    void CurveStep(int source, const LowFrequencyShares& shares);
    void SpectraArrived(std::shared_ptr<const FlatPatchSpectra> spectra);
    void Changed();

    SpectraCommands commands_;
    Page* page_ = nullptr;
    LowFrequencyCurve curve_;
    int measured_ = 0;
    bool curveWanted_ = false; // opened and not paused since
    int chosen_ = -1;
    std::shared_ptr<const FlatPatchSpectra> spectra_;
    std::optional<FlatPatchWraps> wraps_; // measured when the view first opens
    // Where the worker's results are delivered, on the main thread; it goes
    // after the worker (declared later), so that nothing arrives after it.
    QObject delivery_;
    std::unique_ptr<SpectraWorker> worker_;
};
