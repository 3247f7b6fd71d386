// The workbench of the main window, attached to its parts by name.
#pragma once

#include "workbench/frame/Workbench.h"

#include <memory>

class TForm1;

// Attaches a workbench to the built, not yet shown, main window.
std::unique_ptr<Workbench> AttachWorkbench(TForm1& form);
