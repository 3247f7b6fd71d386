/*
 * Asks for a picture file through a Qt dialog with a preview pane added, and remembers the
 * confirmed path. Execute builds a new dialog each time, fills in the filters and the last name,
 * then gives it to the installed runner or, without one, to exec.
 */
#include "OpenPictureDialog.h"

#include "TimingLog.h"

#include "DialogSeams.h"
#include "FormReader.h"
#include "PicturePreview.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>

namespace {

FileDialogRunner& Runner()
{
    static FileDialogRunner runner;
    return runner;
}

// "Bitmaps (*.bmp)|*.bmp" becomes the dialog's "Bitmaps (*.bmp) (*.bmp)";
// the dialog is told to show only the descriptions.
QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    // Descriptions and patterns alternate, so the loop steps by two and drops a last description
    // without a pattern: "A|*.a;*.b|B" gives just "A (*.a *.b)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + patterns.trimmed() + u')';
    }
    return filters;
}

PicturePreviewPane* AddPreviewPane(QFileDialog& dialog)
{
    // This relies on Qt's own dialog being laid out as a grid; with another layout the dialog
    // works without a preview, and callers must expect null.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return nullptr;
    auto* pane = new PicturePreviewPane(&dialog);
    // Column numbers start at 0, so columnCount() names a new column to the right of the existing
    // ones; the pane spans all rows.
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, &PicturePreviewPane::ShowFile);
    return pane;
}

} // namespace

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner)
    : TComponent(owner)
{
}

bool TOpenPictureDialog::Execute()
{
    QFileDialog dialog(QApplication::activeWindow());
    // A native dialog would offer no widget layout for the preview pane to join.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(NameFilters(filter_));
    PicturePreviewPane* const pane = AddPreviewPane(dialog);
    if (!fileName_.empty()) {
        dialog.selectFile(QString::fromStdString(fileName_));
        // Selecting a name in code does not tell the pane; the remembered
        // file is shown from the start.
        if (pane) pane->ShowFile(QString::fromStdString(fileName_));
    }

    // A runner receives the dialog fully set up, and its result is judged just like that of exec.
    const int result = Runner() ? Runner()(dialog) : dialog.exec();
    // Leaving here keeps the earlier fileName_, so a cancelled dialog does not lose the remembered
    // file.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName_ = dialog.selectedFiles().constFirst().toStdString();
    // The load command loads the file chosen at once.
    timing::Log("load-start");
    return true;
}

bool TOpenPictureDialog::ReadProperty(const FormProperty& property, FormReader& reader)
{
    if (property.name == "Filter")
        SetFilter(reader.String(property));
    else
        return TComponent::ReadProperty(property, reader);
    return true;
}
