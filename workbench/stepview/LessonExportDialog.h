// The dialog of 檔案 → 匯出逐步…: how far the lesson runs from the pixel in
// turn, its frames' size and its format, then where it goes.
#pragma once

#include "LessonExport.h"

#include <optional>

class QWidget;

// screenSize: the step view's size in window points, "as on screen".
std::optional<LessonExportChoice> AskForLesson(QWidget* parent, RasterPlace from, int screenWidth, int screenHeight);
