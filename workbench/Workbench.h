// The window's additions beyond its specified form: the 檢視(&V) menu with
// its views and zoom, the save and copy items of 檔案(&F), the status bar,
// files named on the command line or dropped on the window, and the wait
// cursor. The specified window stays as it is until the user reaches for one
// of these: the workbench only listens to the specified commands (it keeps
// each result at one bit per pixel as it is handed over) and adds its own
// picture area beside the specified one, shown once a view or zoom is asked
// for.
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <string>

class TForm;
class TImage;
class TMenuItem;
class TOpenPictureDialog;
class PictureViewer;
class QAction;

// The parts of the main window the workbench works with.
struct WorkbenchParts {
    TForm& form;
    TImage& source;             // the hidden view holding the loaded picture
    TImage& result;             // the visible view of the latest halftone
    TMenuItem& fileMenu;
    TMenuItem& loadItem;        // the new items go after it...
    TMenuItem& fileSeparator;   // ...and before the separator above exit
    TMenuItem& processingMenu;  // the view menu goes after it
    TMenuItem& matrixItem;
    TMenuItem& pixelColorItem;
    TOpenPictureDialog& openDialog;
};

class Workbench {
public:
    enum class View { Specified, Original, Matrix, PixelColor, Difference, ToneMap, ToneResponse, SideBySide };
    enum class Action { Save, Copy, Original, Matrix, PixelColor, Difference, ToneMap, ToneResponse, SideBySide,
                        ZoomIn, ZoomOut, NaturalSize, Fit };

    // Attaches to a built form that is not shown yet; the window grows by the
    // status bar's height.
    explicit Workbench(const WorkbenchParts& parts);
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // Loads path into the source view as the load command would, a failure
    // shown in the error box. PNG and JPEG files are read too.
    void LoadFile(const std::string& path);
    // LoadFile once the message loop runs.
    void LoadFileSoon(const std::string& path);

    View CurrentView() const;
    void ShowView(View view);
    PictureViewer& Viewer();
    QAction* ActionFor(Action action) const;
    // The status bar's texts, joined by " | ".
    QString StatusText() const;
    // What the view shows, as saved or copied (natural size).
    QImage ViewPicture() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
