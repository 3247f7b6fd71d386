/*
 * Moves the main window's central widget into a stack of three pages, with the figures panel
 * standing to the right of that stack. The constructor builds all the widgets at once and leaves
 * the former central widget in front, with the panel, the step view and the keys hidden.
 * ShowKeyBelow then sets which key shows under the picture, and the two queries compare the
 * stack's current page with a kept pointer.
 */
#include "WorkbenchArea.h"

#include "workbench/figures/FiguresPanel.h"
#include "workbench/views/MarkKey.h"
#include "workbench/views/PictureViewer.h"
#include "workbench/views/SpectrumView.h"
#include "workbench/stepview/StepView.h"
#include "workbench/views/ToneKey.h"

#include "compare/KeyWords.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QStackedWidget>
#include <QVBoxLayout>

WorkbenchArea::WorkbenchArea(QMainWindow& window)
{
    // takeCentralWidget releases the widget without deleting it, whereas setting a new central
    // widget over it would destroy it.
    specified = window.takeCentralWidget();
    auto* central = new QWidget;
    auto* beside = new QHBoxLayout(central);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setSpacing(0);
    stack = new QStackedWidget;
    stack->addWidget(specified);
    page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    viewer = new PictureViewer;
    viewer->setPalette(specified->palette());
    column->addWidget(viewer, 1);
    stepView = new StepView;
    // Viewer and step view both have stretch 1 in the column, so they would split its height if
    // both were visible.
    stepView->hide();
    column->addWidget(stepView, 1);
    toneKey = new ToneKey;
    column->addWidget(toneKey);
    differenceKey = new MarkKey(QString::fromUtf8(key_words::DifferenceTitle), DifferenceKeyEntries(),
                                QString::fromUtf8(key_words::DifferenceReduced));
    column->addWidget(differenceKey);
    wrapKey = new MarkKey(QString::fromUtf8(key_words::WrapTitle), WrapKeyEntries(nullptr),
                          QString::fromUtf8(key_words::WrapReduced));
    column->addWidget(wrapKey);
    ShowKeyBelow(KeyBelow::None);
    stack->addWidget(page);
    spectrum = new SpectrumView;
    stack->addWidget(spectrum);
    stack->setCurrentWidget(specified);
    beside->addWidget(stack, 1);
    figures = new FiguresPanel;
    figures->hide();
    beside->addWidget(figures);
    window.setCentralWidget(central);
}

void WorkbenchArea::ShowKeyBelow(KeyBelow key)
{
    toneKey->setVisible(key == KeyBelow::ToneScale);
    differenceKey->setVisible(key == KeyBelow::DifferenceMarks);
    wrapKey->setVisible(key == KeyBelow::WrapMarks);
}

bool WorkbenchArea::PageShown() const
{
    return stack->currentWidget() == page;
}

bool WorkbenchArea::OwnPageShown() const
{
    return stack->currentWidget() == spectrum;
}
