// Getting a picture into the source view from a path: a file named on the
// command line or dropped on the window, loaded as the load command loads.
#pragma once

#include "workbench/base/WorkbenchParts.h"

#include <QImage>

#include <functional>
#include <string>

// Loads path into parts.source as the load command would (a failure goes to
// the error box and the source keeps its picture), under the wait cursor;
// then, on success, calls loaded with the path. A .png, .jpg or .jpeg file is
// read by the command-line tool's PNG and JPEG readers instead.
void LoadPicture(const WorkbenchParts& parts, const std::string& path,
                 const std::function<void(const std::string& path)>& loaded);

// Draws sample into parts.source as if a file of it had been loaded, then
// calls loaded with its title (which the captions and status bar show).
struct SamplePicture;
void LoadSamplePicture(const WorkbenchParts& parts, const SamplePicture& sample,
                       const std::function<void(const std::string& name)>& loaded);

// What the specified view shows, as an image at natural size (null when it
// shows nothing).
QImage ImageOfSpecifiedView(const WorkbenchParts& parts);
