/*
 * Runs one save from the name dialog to the written file. SavePicture builds its dialog from the
 * table in ChoicesFor, and RefusalOfName reads that same table, so the types listed and the
 * extensions accepted agree. The accepted name goes through ChosenPath, which settles both path
 * and format before anything is written. A halftone is then written from its own bits, while
 * another picture is first copied into a 24-bit TBitmap. Both writes pass through
 * WriteNamingTheFile, which puts the path into error messages, and WriteOffTheWindowsThread, which
 * moves slow targets to a thread.
 */
#include "PictureSaving.h"

#include "workbench/figures/StatusTexts.h"
#include "workbench/base/WaitCursor.h"

#include "formats/PictureWriter.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DialogSeams.h"
#include "platform/widgets/MessageBoxes.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// One row of the dialog's type list. The filter text is UTF-8 and is what the user picks from;
// SavePicture finds the format again by the row's position, so a row's two halves must belong
// together.
struct SaveChoice {
    OutputFormat format;
    const char* filter;
};

// The formats offered, the default first.
const std::vector<SaveChoice>& ChoicesFor(bool halftone)
{
    // Built once and handed out by reference. The order counts twice: the first row is the default
    // type, and a filter's index in the dialog is used as an index into this list.
    static const std::vector<SaveChoice> halftoneChoices{
        {OutputFormat::Bmp, "BMP, 1 位元 (*.bmp)"},
        {OutputFormat::Png, "PNG, 1 位元 (*.png)"},
        {OutputFormat::Pbm, "PBM (*.pbm)"},
    };
    static const std::vector<SaveChoice> pictureChoices{
        {OutputFormat::Bmp, "BMP, 24 位元 (*.bmp)"},
        {OutputFormat::Png, "PNG (*.png)"},
    };
    return halftone ? halftoneChoices : pictureChoices;
}

// The save dialog: a name whose extension none of the offered formats has
// is refused where it is typed, and the dialog stays open.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget* parent, bool halftone)
        : QFileDialog(parent, QString::fromUtf8("另存結果"))
        , halftone_(halftone)
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            // Returning without the base class's accept is what keeps the dialog open, so this
            // check has to come before that call.
            if (const auto refusal = RefusalOfName(files.constFirst().toStdString(), halftone_)) {
                ShowErrorBox(Application ? Application->Title() : std::string(), *refusal);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool halftone_;
};

// The dialog as the file dialogs of this program run: through the seam that
// lets the tests answer it.
int RunDialog(QFileDialog& dialog)
{
    // The setter hands back the runner it replaces, so the current one is read by putting null in
    // and then restoring it. The restoring must come before the dialog runs, or the next dialog
    // would find no runner.
    const FileDialogRunner runner = SetFileDialogRunner(nullptr);
    SetFileDialogRunner(runner);
    return runner ? runner(dialog) : dialog.exec();
}

QString SuggestedPath(const SaveRequest& request, OutputFormat format)
{
    // With "/pics/chart.v2.png" loaded and the word "matrix", BMP gives
    // "/pics/chart.v2-matrix.bmp": only the last extension is dropped. With nothing loaded the
    // result is the bare "matrix.bmp", which SavePicture then resolves against the current
    // directory.
    const QString extension = QString::fromLatin1(EntryOf(format).name);
    if (request.loadedPath.empty()) return request.viewWord + u'.' + extension;
    const QFileInfo loaded(QString::fromStdString(request.loadedPath));
    return loaded.absoluteDir().filePath(loaded.completeBaseName() + u'-' + request.viewWord + u'.' + extension);
}

void ToBitmap(const QImage& image, TBitmap& bitmap)
{
    // Converting first gives three bytes per pixel whatever format the image came in. Its bytes
    // run red, green, blue and the bitmap's rows blue, green, red, so the outer two are swapped:
    // 255, 128, 0 is stored as 0, 128, 255.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    bitmap.SetSize(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* const source = rgb.constScanLine(y);
        std::uint8_t* const row = bitmap.Row24Bit(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
    }
}

bool IsRegularOrNew(const std::string& path)
{
    // A path that stat cannot read counts as new, which leaves it to the writer to report what is
    // wrong with it. Links are followed, so a link to a device is treated as the device.
    struct stat info { };
    return ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

// A pipe or device may take its time to read what is written: the write
// runs on a thread of its own while the window goes on painting (input waits
// until the save is done). A regular file is written at once.
void WriteOffTheWindowsThread(const std::string& path, const std::function<void()>& write)
{
    if (IsRegularOrNew(path)) {
        write();
        return;
    }
    // An exception leaving a thread's function would end the program, so it is carried over here
    // and raised again on the calling thread. The failure is stored before done is set, and read
    // only after the join. The join also keeps these locals alive for as long as the writer refers
    // to them.
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        try {
            write();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    // The loop looks at the flag every 20 ms, so the writer never has to touch the event loop from
    // its own thread.
    poll.start(20);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    writer.join();
    if (failure) std::rethrow_exception(failure);
}

// The error box of a failed save names the file, whatever failed.
void WriteNamingTheFile(const std::string& path, const std::function<void()>& write)
{
    // Each failure is raised again as its own type with the path put in front, so handlers further
    // up can still tell the types apart. Types not listed here pass through unchanged.
    try {
        WriteOffTheWindowsThread(path, write);
    } catch (const EFCreateError&) {
        throw; // "Cannot create file %s: ..." names it already
    } catch (const EWriteError& failure) {
        throw EWriteError(FullPath(path) + ": " + failure.Message());
    } catch (const EOutOfMemory& failure) {
        throw EOutOfMemory(FullPath(path) + ": " + failure.Message());
    } catch (const EInvalidGraphic& failure) {
        throw EInvalidGraphic(FullPath(path) + ": " + failure.Message());
    }
}

} // namespace

QString ViewFileWord(View view)
{
    return QString::fromLatin1(RowOf(view).fileWord);
}

std::vector<OutputFormat> OfferedFormats(bool halftone)
{
    std::vector<OutputFormat> formats;
    for (const SaveChoice& choice : ChoicesFor(halftone)) formats.push_back(choice.format);
    return formats;
}

std::optional<std::string> RefusalOfName(const std::string& typed, bool halftone)
{
    // Only what follows the last dot counts, so "chart.v2" has the extension "v2" and is refused,
    // while "chart" has none and passes. Case is ignored. The list of offered names grows during
    // the search and is used only when no format matched.
    const std::string extension = QFileInfo(QString::fromStdString(typed)).suffix().toStdString();
    if (extension.empty()) return std::nullopt;
    std::string offered;
    for (const OutputFormat format : OfferedFormats(halftone)) {
        const std::string name = EntryOf(format).name;
        if (QString::fromStdString(extension).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        offered += (offered.empty() ? "." : "、.") + name;
    }
    return "無法存成 ." + extension + "：這個檢視可存成 " + offered;
}

std::string ChosenPath(const std::string& typed, OutputFormat selected, OutputFormat& format)
{
    // With BMP selected, "chart.png" stays as typed and is written as PNG, while "chart" becomes
    // "chart.bmp". Since selected is passed by value, SavePicture can give one variable as both
    // selected and format.
    if (const auto named = OutputFormatOfPath(typed)) {
        format = *named;
        return typed;
    }
    // No extension: the selected type's is added.
    format = selected;
    return typed + "." + EntryOf(selected).name;
}

QString SavedFileText(const SavedFile& saved)
{
    // The format, and the depth where the format has more than one.
    QString words = QString::fromLatin1(EntryOf(saved.format).name).toUpper();
    // PBM gets no depth for a halftone, nor does PNG for a colour picture: a halftone PNG reads
    // "PNG，1 位元", a colour one just "PNG".
    if (saved.halftone && saved.format != OutputFormat::Pbm) words += QString::fromUtf8("，1 位元");
    if (!saved.halftone && saved.format == OutputFormat::Bmp) words += QString::fromUtf8("，24 位元");
    return SavedText(QFileInfo(QString::fromStdString(saved.path)).fileName().toStdString(), words, saved.width,
                     saved.height);
}

std::optional<SavedFile> SavePicture(const SaveRequest& request)
{
    const bool halftone = request.halftone != nullptr;
    const std::vector<SaveChoice>& choices = ChoicesFor(halftone);
    SaveDialog dialog(QApplication::activeWindow(), halftone);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const SaveChoice& choice : choices) filters << QString::fromUtf8(choice.filter);
    dialog.setNameFilters(filters);
    const QString suggested = SuggestedPath(request, choices.front().format);
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
    // Another type picked in the list changes the suggested extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // The filters were added in the order of choices, so the position of the text is also the
        // position of its format.
        const auto index = filters.indexOf(filter);
        if (index < 0) return;
        const QString replacement = SuggestedPath(request, choices[static_cast<std::size_t>(index)].format);
        dialog.selectFile(QFileInfo(replacement).fileName());
    });
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    // A filter text not in the list gives -1, which is raised to 0 and so falls back to the
    // default type.
    const auto selectedIndex = std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0);
    OutputFormat format = choices[static_cast<std::size_t>(selectedIndex)].format;
    const std::string path = ChosenPath(dialog.selectedFiles().constFirst().toStdString(), format, format);
    WaitCursor wait;
    if (halftone) {
        WriteNamingTheFile(path, [&] { WriteOneBitPictureFile(*request.halftone, path, format); });
        return SavedFile{path, format, true, request.halftone->Width(), request.halftone->Height()};
    }
    TBitmap bitmap;
    ToBitmap(request.picture, bitmap);
    WriteNamingTheFile(path, [&] { WritePictureFile(bitmap, path, format, PictureKind::Color); });
    return SavedFile{path, format, false, bitmap.Width(), bitmap.Height()};
}
