/*
 * Asks for a lesson in two stages, first a modal form and then a file or folder chooser, and packs
 * both answers into one LessonExportChoice. Cancelling either stage gives nullopt, so a caller
 * receives a whole choice or none. Nothing is written here. The combo boxes are read by index, as
 * enum values or as a row of a table, so the order of their items carries meaning.
 */
#include "LessonExportDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

std::optional<LessonExportChoice> AskForLesson(QWidget* parent, RasterPlace from, int screenWidth, int screenHeight)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Text("匯出逐步"));
    auto* form = new QFormLayout(&dialog);
    auto* extent = new QComboBox;
    extent->addItems({Text("步數"), Text("到下一個溢位"), Text("到下一個分歧")});
    auto* count = new QSpinBox;
    count->setRange(1, static_cast<int>(MaxLessonFrames));
    count->setValue(10);
    auto* size = new QComboBox;
    // A view outside the lesson limits is offered at the nearest allowed size, and the label shows
    // those clamped numbers, not the screen's.
    const int width = std::clamp(screenWidth, MinLessonWidth, MaxLessonWidth),
              height = std::clamp(screenHeight, MinLessonHeight, MaxLessonHeight);
    size->addItem(Text("和畫面一樣（%1 × %2）").arg(width).arg(height));
    size->addItems({QStringLiteral("1024 × 768"), QStringLiteral("1920 × 1080")});
    auto* format = new QComboBox;
    format->addItems({Text("GIF 動畫（循環播放）"), Text("PNG 逐格（一個資料夾）"), Text("PDF 講義（一步一頁）")});
    auto* delay = new QSpinBox;
    delay->setRange(20, 60000);
    delay->setSingleStep(100);
    delay->setValue(500);
    delay->setSuffix(Text(" 毫秒"));
    form->addRow(Text("從 (%1, %2) 起：").arg(from.x).arg(from.y), extent);
    form->addRow(Text("步數(&K)："), count);
    form->addRow(Text("大小(&Z)："), size);
    form->addRow(Text("格式(&F)："), format);
    form->addRow(Text("每格時間(&T)："), delay);
    // The number of steps matters only for the first extent. A disabled box keeps its value, which
    // is still copied into the request.
    QObject::connect(extent, &QComboBox::currentIndexChanged, count,
                     [count](int index) { count->setEnabled(index == 0); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    LessonExportChoice choice;
    choice.request.from = from;
    choice.request.end = static_cast<LessonEnd>(extent->currentIndex());
    choice.request.count = count->value();
    choice.request.delayMs = delay->value();
    // The rows follow the items of the size box: index 1 gives 1024 by 768.
    const int sizes[3][2] = {{width, height}, {1024, 768}, {1920, 1080}};
    choice.request.width = sizes[size->currentIndex()][0];
    choice.request.height = sizes[size->currentIndex()][1];
    choice.format = static_cast<LessonFormat>(format->currentIndex());
    QString path;
    if (choice.format == LessonFormat::PngFrames)
        path = QFileDialog::getExistingDirectory(parent, Text("匯出逐步：PNG 逐格放到哪個資料夾"));
    else
        path = QFileDialog::getSaveFileName(parent, Text("匯出逐步"), QString(),
                                            choice.format == LessonFormat::Gif ? Text("GIF 動畫 (*.gif)")
                                                                               : Text("PDF 講義 (*.pdf)"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty()) return std::nullopt;
    const QString suffix = choice.format == LessonFormat::Gif ? QStringLiteral(".gif") : QStringLiteral(".pdf");
    // "lesson" becomes "lesson.gif" and "lesson.GIF" stays as typed, while a folder of PNG frames
    // gets no suffix.
    if (choice.format != LessonFormat::PngFrames && !path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
    choice.path = path.toStdString();
    return choice;
}
