// What the workbench holds of the pictures it has seen: the picture loaded
// now, each command's latest result (made from this load or an earlier one),
// and which load its views show. Each load has a generation of its own, by
// which a result or a picture on screen tells whose it is.
#pragma once

#include "KeptResult.h"
#include "workbench/base/Views.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct HeldPictures {
    std::optional<LoadedPicture> loaded;
    std::optional<KeptResult> matrix, pixelColor;
    std::optional<Command> shownCommand; // whose result the specified view shows
    // The load the workbench's views show (0: none).
    int shownGeneration = 0;
    std::string shownPath;

    // Takes the picture loaded from path (a copy shares its pixels) as a new load.
    void Load(const std::string& path, const TBitmap* bitmap);

    std::optional<KeptResult>& Result(Command command) { return command == Command::Matrix ? matrix : pixelColor; }
    const std::optional<KeptResult>& Result(Command command) const
    {
        return command == Command::Matrix ? matrix : pixelColor;
    }
    // Whether a result is of the picture loaded now.
    bool Current(const std::optional<KeptResult>& result) const
    {
        return result && loaded && result->generation == loaded->generation;
    }
    bool BothCurrent() const { return Current(matrix) && Current(pixelColor); }
    bool PictureLoaded() const { return loaded && !loaded->bitmap->Empty(); }

    // The file of load generation, as its results or the views remember it
    // (empty when none does).
    std::string FileOfGeneration(int generation) const;
    // The pixels where the two current results differ, counted once for each pair.
    std::optional<std::int64_t> Differing();

private:
    int generations_ = 0;
    std::shared_ptr<const OneBitPicture> countedMatrix_, countedPixelColor_;
    std::optional<std::int64_t> differing_;
};

std::string FileNameOf(const std::string& path);
