// The main window with its workbench attached, as the program builds it,
// off screen; keys are sent to the window as a person types them.
#pragma once

#include "WindowFixture.h"

#include "app/MainWorkbench.h"
#include "workbench/views/PictureViewer.h"

#include <QImage>
#include <QTest>

#include <memory>

class WorkbenchFixture : public WindowFixture {
protected:
    void BeforeShow() override { workbench_ = AttachWorkbench(*Form1); }
    void TearDown() override
    {
        workbench_.reset();
        WindowFixture::TearDown();
    }

    // A key with Ctrl (or other modifiers) pressed in the main window.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    // Loads path through the load command's dialog, answered with path.
    void LoadThroughDialog(const std::string& path);
    // Writes the colour ramp ramp.bmp of width x height and loads it through
    // the dialog; gives its path.
    std::string LoadRamp(int width, int height);
    // Chooses a Processing item.
    void RunMatrix();
    void RunPixelColor();

    // What the workbench's picture area shows now.
    QImage Screen();

    std::unique_ptr<Workbench> workbench_;
};

// A picture file whose pixels are the neutral grey level levelAt(x, y).
void WriteGreyPicture(const std::string& path, int width, int height, const std::function<int(int x, int y)>& levelAt);
