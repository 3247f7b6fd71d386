// A lesson's frames written out: an animated GIF, or numbered PNG frames in
// a folder. Written whole or not at all: the GIF through a temporary file
// renamed at the end, the frames into a fresh folder beside the one asked
// for, moved into it only once every frame is written. A cancel or a
// failure leaves nothing behind.
#pragma once

#include "Lesson.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Told of each frame written (done of total); gives false to cancel.
using LessonProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Each gives false when cancelled; raises the file's failure otherwise.
bool WriteLessonGif(LessonFrames& frames, const std::vector<RasterPlace>& steps, const std::string& path, int delayMs,
                    const LessonProgress& progress = {});
bool WriteLessonFrames(LessonFrames& frames, const std::vector<RasterPlace>& steps, const std::string& folder,
                       const LessonProgress& progress = {});

// "frame-0001.png": the name of frame index (from 0), numbered from 1 with at
// least four digits, so that the names sort in order.
std::string LessonFrameName(std::int64_t index);
