/*
 * Builds a fixed-width column of two headed text blocks, the readout above the figures, inside a
 * scroll area that fills the frame. The constructor makes the two labels once and the setters only
 * exchange their text, which arrives already worded. The getters return what the labels hold, so
 * no second copy of the text can fall out of step.
 */
#include "FiguresPanel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* Heading(const char* utf8)
{
    auto* label = new QLabel(QString::fromUtf8(utf8));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* Body()
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    // Plain text keeps characters such as < and & from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

FiguresPanel::FiguresPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    // About 22 characters of the window's font wide: room for a readout line
    // without taking much from the picture.
    setFixedWidth(fontMetrics().horizontalAdvance(QString(22, QChar(0x6578))));
    auto* inner = new QWidget;
    // The layout belongs to inner, so the labels added to it become inner's children; the scroll
    // area in turn owns inner, and the panel the scroll area. Nothing here needs deleting.
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(6, 6, 6, 6);
    readout_ = Body();
    figures_ = Body();
    column->addWidget(Heading("指標下的點"));
    column->addWidget(readout_);
    column->addSpacing(8);
    column->addWidget(Heading("數據"));
    column->addWidget(figures_);
    // The stretch takes the spare height, keeping the text at the top.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    // The inner widget follows the viewport's width, so long lines wrap, which is why the
    // horizontal bar can be off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void FiguresPanel::SetReadout(const QString& text)
{
    // Setting an unchanged text is skipped, which leaves a selection made in the label alone.
    if (readout_->text() != text) readout_->setText(text);
}

void FiguresPanel::SetFigures(const QString& text)
{
    if (figures_->text() != text) figures_->setText(text);
}

QString FiguresPanel::ReadoutText() const
{
    return readout_->text();
}

QString FiguresPanel::FiguresText() const
{
    return figures_->text();
}
