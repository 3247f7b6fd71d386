#include "WinMain.h"

#include "MainWorkbench.h"

#include "platform/graphics/Messages.h"
#include "platform/widgets/Application.h"
#include "ui/Unit1.h"

#include <memory>
#include <new>

int WinMain(const std::string& fileToLoad)
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        const std::unique_ptr<Workbench> workbench = AttachWorkbench(*Form1);
        if (!fileToLoad.empty()) workbench->LoadFileSoon(fileToLoad);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
        return ExitAfterStartupFailure;
    } catch (const std::bad_alloc&) {
        Application->ShowException(EOutOfMemory(SOutOfMemory));
        return ExitAfterStartupFailure;
    } catch (...) {
        // A failure from outside the family has no message to show.
        try {
            throw Exception("");
        } catch (const Exception& E) {
            Application->ShowException(E);
        }
        return ExitAfterStartupFailure;
    }
    return ExitAfterClose;
}
