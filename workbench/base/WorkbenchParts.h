// What the workbench is given of the specified window.
#pragma once

class TForm;
class TImage;
class TMenuItem;
class TOpenPictureDialog;

// The parts of the main window the workbench works with.
struct WorkbenchParts {
    TForm& form;
    TImage& source; // the hidden view holding the loaded picture
    TImage& result; // the visible view of the latest halftone
    TMenuItem& fileMenu;
    TMenuItem& loadItem;       // the new items go after it...
    TMenuItem& fileSeparator;  // ...and before the separator above exit
    TMenuItem& processingMenu; // the view menu goes after it
    TMenuItem& matrixItem;
    TMenuItem& pixelColorItem;
    TOpenPictureDialog& openDialog;
};
