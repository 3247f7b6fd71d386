// Where the status bar is too narrow, the last parts of a text give way
// first, whole, and an ellipsis marks that some did: what shows is always a
// run of whole parts from the first, each view's own figures being first.
#include "WorkbenchFixture.h"

#include "platform/widgets/Application.h"
#include "workbench/figures/FigureTexts.h"
#include "workbench/figures/FittingLabel.h"
#include "workbench/figures/StatusTexts.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Widths counted in characters, so that the rooms below can be worked out
// by hand; the first part is elided by cutting it.
int Characters(const QString& text)
{
    return static_cast<int>(text.size());
}

QString Cut(const QString& text, int room)
{
    return text.left(std::max(room - 1, 0)) + QChar(GaveWay);
}

QString Fit(const QStringList& parts, int room)
{
    return FitParts(parts, room, Characters, Cut);
}

// The facts of a picture with both results, their tone errors and wraps.
StatusFacts EverythingKnown()
{
    StatusFacts facts;
    facts.loaded = LoadedFacts{"a.bmp", 100, 100, 24, 0};
    facts.matrix = ResultFacts{"a.bmp", 0.5, 0.5, true};
    facts.pixelColor = ResultFacts{"a.bmp", 0.52, 0.5, true};
    facts.differing = 1234;
    facts.pixels = 10000;
    facts.meanGrey = 0.5;
    ToneErrors errors;
    errors.matrix = {0.008, 0.001};
    errors.pixelColor = {0.029, 0.114};
    facts.toneErrors = ShortToneErrorText(errors);
    facts.wraps = Text("借位 12 次（12 點），進位 3 次（3 點），負色 0 次（0 點）");
    return facts;
}

struct WidthCase {
    View view;
    int room; // characters
    const char* shown;
};

// Lengths: the wrap counts 37 characters, "｜" and the tone errors 32, the
// tone errors alone 31, the dots placed differently 19 (20 with "｜"), the
// result's tone 28, side by side's white shares 16 and 14 and mean grey 11.
TEST(GiveWayTest, EachViewsOwnFiguresAreTheLastToGiveWay)
{
    const StatusFacts facts = EverythingKnown();
    for (const WidthCase& c : {
             WidthCase{
                 View::Wraps, 69,
                 "借位 12 次（12 點），進位 3 次（3 點），負色 0 次（0 點）｜色調誤差 Matrix 0.8 %，TBitmap 2.9 %"},
             WidthCase{View::Wraps, 68, "借位 12 次（12 點），進位 3 次（3 點），負色 0 次（0 點）…"},
             WidthCase{View::Wraps, 38, "借位 12 次（12 點），進位 3 次（3 點），負色 0 次（0 點）…"},
             WidthCase{View::Wraps, 10, "借位 12 次（1…"},
             WidthCase{View::Difference, 51, "位置不同的點 1,234（12.3%）｜色調誤差 Matrix 0.8 %，TBitmap 2.9 %"},
             WidthCase{View::Difference, 50, "位置不同的點 1,234（12.3%）…"},
             WidthCase{View::Difference, 20, "位置不同的點 1,234（12.3%）…"},
             WidthCase{View::ToneMap, 51, "色調誤差 Matrix 0.8 %，TBitmap 2.9 %｜位置不同的點 1,234（12.3%）"},
             WidthCase{View::ToneMap, 32, "色調誤差 Matrix 0.8 %，TBitmap 2.9 %…"},
             WidthCase{View::SideBySide, 92,
                       "位置不同的點 1,234（12.3%）｜白點 Matrix 50.0%｜TBitmap 52.0%｜原圖灰階 50.0%｜色調誤差 Matrix "
                       "0.8 %，TBitmap 2.9 %"},
             WidthCase{View::SideBySide, 61,
                       "位置不同的點 1,234（12.3%）｜白點 Matrix 50.0%｜TBitmap 52.0%｜原圖灰階 50.0%…"},
             WidthCase{View::SideBySide, 60, "位置不同的點 1,234（12.3%）｜白點 Matrix 50.0%｜TBitmap 52.0%…"},
             WidthCase{View::SideBySide, 36, "位置不同的點 1,234（12.3%）｜白點 Matrix 50.0%…"},
             WidthCase{View::Matrix, 29, "白點 50.0%，原圖平均灰階 50.0%（+0.0%）…"},
         }) {
        SCOPED_TRACE(testing::Message() << RowOf(c.view).statusView << ", room " << c.room);
        EXPECT_EQ(Fit(MakeStatusTexts(facts, c.view).figures.parts, c.room).toStdString(), c.shown);
    }
}

// For every view's texts and every width: the whole text when it fits, else
// the longest run of whole parts from the first that fits with the mark
// after it (never a part skipped for a later one that is shorter), else the
// first part cut short.
TEST(GiveWayTest, WhatShowsIsAlwaysARunOfWholePartsFromTheFirst)
{
    StatusFacts facts = EverythingKnown();
    facts.spot = SpotText(1, 20, ToneSpot{23, 283, -0.617});
    for (const ViewRow& row : MenuViews()) {
        for (const StatusLine& line : {MakeStatusTexts(facts, row.view).file, MakeStatusTexts(facts, row.view).view,
                                       MakeStatusTexts(facts, row.view).figures}) {
            const int whole = Characters(line.Text());
            for (int room = 1; room <= whole + 2; ++room) {
                SCOPED_TRACE(testing::Message() << row.statusView << ", room " << room);
                const QString shown = Fit(line.parts, room);
                EXPECT_LE(Characters(shown), std::max(room, 1));
                if (room >= whole) {
                    EXPECT_EQ(shown, line.Text());
                    continue;
                }
                qsizetype count = 0;
                QString prefix;
                while (count < line.parts.size() && Characters(prefix + line.parts[count]) + 1 <= room)
                    prefix += line.parts[count++];
                if (count == 0)
                    EXPECT_EQ(shown, Cut(line.parts.front(), room));
                else
                    EXPECT_EQ(shown, prefix + QChar(GaveWay));
            }
        }
    }
}

using GiveWayWindowTest = WorkbenchFixture;

// In the window, at any width of the bar: each label shows a run of whole
// parts with the mark, and the rest of the text is its tool tip.
TEST_F(GiveWayWindowTest, TheBarsLabelsGiveWayWholePartsWithTheMark)
{
    LoadRamp(64, 48);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_5);
    QWidget* window = Form1->Window();
    for (const int width : {1000, 863, 700, 560, 420}) {
        window->resize(width, window->height());
        Application->ProcessMessages();
        for (const FittingLabel* label : workbench_->StatusLabels()) {
            SCOPED_TRACE(testing::Message() << width << ": " << label->FullText().toStdString());
            const QString shown = label->text();
            if (shown == label->FullText()) {
                EXPECT_TRUE(label->toolTip().isEmpty());
                continue;
            }
            EXPECT_EQ(label->toolTip(), label->FullText());
            const QFontMetrics metrics = label->fontMetrics();
            const int room = std::max(label->width(), label->minimumWidth());
            EXPECT_LE(metrics.horizontalAdvance(shown), room);
            // The longest run of whole parts that fits with the mark.
            QString prefix;
            for (const QString& part : label->Parts()) {
                if (metrics.horizontalAdvance(prefix + part + QChar(GaveWay)) > room) break;
                prefix += part;
            }
            if (prefix.isEmpty())
                EXPECT_TRUE(shown.contains(QChar(GaveWay))) << "the first part cut short: " << shown.toStdString();
            else
                EXPECT_EQ(shown.toStdString(), (prefix + QChar(GaveWay)).toStdString());
        }
    }
}

} // namespace
