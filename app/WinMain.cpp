/*
 * Initializes the application, creates the form, attaches the workbench to it and stays in the
 * message loop; an exception that escapes any of these steps gives the failure code.
 */
#include "WinMain.h"

#include "MainWorkbench.h"

#include "platform/widgets/Application.h"
#include "ui/Unit1.h"

#include <memory>

int WinMain(const std::string& fileToLoad)
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        const std::unique_ptr<Workbench> workbench = AttachWorkbench(*Form1);
        if (!fileToLoad.empty()) workbench->LoadFileSoon(fileToLoad);
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
        return ExitAfterStartupFailure;
    }
    return ExitAfterClose;
}
