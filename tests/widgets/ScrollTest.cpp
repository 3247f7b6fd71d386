// The client area scrolls by itself: bars appear when Image1 reaches past its
// edges, their ranges end at Image1's far edges, and they go when it fits.
#include "WindowFixture.h"

#include "platform/widgets/Application.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

using ScrollTest = WindowFixture;

void HandOver(int width, int height)
{
    TBitmap result;
    result.SetSize(width, height);
    Form1->Image1->Picture()->Assign(&result);
    Application->ProcessMessages();
}

// What the window system shows: the scrollable extent of a bar.
int ShownExtent(Qt::Orientation orientation)
{
    auto* area = Form1->Window()->findChild<QScrollArea*>();
    const QScrollBar* bar = orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    return bar->maximum() + bar->pageStep();
}

TEST_F(ScrollTest, LargeResultBringsBarsThatASmallOneRemoves)
{
    EXPECT_FALSE(Form1->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Form1->VertScrollBar()->IsScrollBarVisible());

    HandOver(1500, 1200);
    EXPECT_EQ(Form1->Image1->Left(), 8);
    EXPECT_EQ(Form1->Image1->Top(), 8);
    EXPECT_EQ(Form1->Image1->Width(), 1500);
    EXPECT_EQ(Form1->Image1->Height(), 1200);
    EXPECT_TRUE(Form1->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(Form1->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Form1->HorzScrollBar()->Range(), 8 + 1500);
    EXPECT_EQ(Form1->VertScrollBar()->Range(), 8 + 1200);
    EXPECT_EQ(ShownExtent(Qt::Horizontal), 8 + 1500);
    EXPECT_EQ(ShownExtent(Qt::Vertical), 8 + 1200);

    HandOver(100, 50);
    EXPECT_EQ(Form1->Image1->Width(), 100);
    EXPECT_EQ(Form1->Image1->Height(), 50);
    EXPECT_FALSE(Form1->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Form1->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Form1->HorzScrollBar()->Range(), 8 + 100);
}

TEST_F(ScrollTest, OnlyTheSideThatDoesNotFitScrolls)
{
    HandOver(200, 3000);
    EXPECT_FALSE(Form1->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(Form1->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(ShownExtent(Qt::Vertical), 8 + 3000);
}

// Image2 is hidden and never counts, however large its picture; a picture
// with a side of 0 leaves Image1's size alone.
TEST_F(ScrollTest, HiddenImage2AndEmptyPicturesNeverCount)
{
    Form1->Image2->SetBounds(0, 0, 5000, 5000);
    Application->ProcessMessages();
    EXPECT_FALSE(Form1->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Form1->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Form1->HorzScrollBar()->Range(), 8 + 281);

    TBitmap empty;
    Form1->Image1->Picture()->Assign(&empty);
    EXPECT_EQ(Form1->Image1->Width(), 281);
    EXPECT_EQ(Form1->Image1->Height(), 297);
}

} // namespace
