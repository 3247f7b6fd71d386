/*
 * Builds a two-row widget of five labels inside the window's status bar and afterwards only hands
 * new text parts to those labels. The constructor does all layout and fixes the bar's height;
 * Show, ShowZoom and ShowPointer each write their own labels, so the pointer and the zoom can
 * change without the others being rebuilt.
 */
#include "StatusBarLines.h"

#include "FittingLabel.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

StatusBarLines::StatusBarLines(QMainWindow& window)
{
    QStatusBar* bar = window.statusBar();
    bar->setSizeGripEnabled(true);
    auto* lines = new QWidget;
    auto* rows = new QVBoxLayout(lines);
    rows->setContentsMargins(4, 1, 4, 1);
    rows->setSpacing(0);
    // The labels are made without a parent: they pass to lines when their row joins rows, and
    // lines passes to the bar, so nothing here deletes them.
    file_ = new FittingLabel;
    view_ = new FittingLabel;
    figures_ = new FittingLabel;
    pointer_ = new FittingLabel;
    zoom_ = new FittingLabel;
    for (FittingLabel* label : {file_, view_, figures_, pointer_, zoom_})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = zoom_->font();
    bold.setBold(true);
    view_->setFont(bold);
    zoom_->setFont(bold);
    zoom_->KeepRoomFor(QStringLiteral("6400%"));
    zoom_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoom_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The decisions under the pointer are always shown whole; the rest of
    // its text where there is room.
    pointer_->KeepRoomFor(WidestPointerDecisions());
    pointer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pointer_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto row = [&](std::initializer_list<std::pair<QWidget*, int>> labels) {
        auto* line = new QHBoxLayout;
        line->setSpacing(16);
        for (const auto& [label, stretch] : labels) line->addWidget(label, stretch);
        rows->addLayout(line);
    };
    // Spare width is shared 2 to 3 between file and view; the zoom, with stretch 0, takes no
    // share.
    row({{file_, 2}, {view_, 3}, {zoom_, 0}});
    row({{figures_, 1}, {pointer_, 0}});
    bar->addWidget(lines, 1);
    // Taken after the rows are in the bar, since the hint has to count them.
    bar->setFixedHeight(bar->sizeHint().height());
    height_ = bar->sizeHint().height();
}

void StatusBarLines::Show(const StatusTexts& texts)
{
    file_->SetParts(texts.file.parts);
    view_->SetParts(texts.view.parts);
    figures_->SetParts(texts.figures.parts);
}

void StatusBarLines::ShowZoom(const QStringList& parts)
{
    zoom_->SetParts(parts);
}

void StatusBarLines::ShowPointer(const QStringList& parts)
{
    pointer_->SetParts(parts);
}

std::vector<const FittingLabel*> StatusBarLines::Labels() const
{
    return {file_, view_, figures_, pointer_, zoom_};
}
