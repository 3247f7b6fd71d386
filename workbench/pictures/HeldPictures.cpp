/*
 * Numbers each load and uses that number to find the file a result or view came from. It also
 * counts the differing pixels of two current results, keeping the count for as long as the pair
 * stays the same.
 */
#include "HeldPictures.h"

#include "StoredDepth.h"

#include "compare/DifferenceMap.h"

#include <filesystem>

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

void HeldPictures::Load(const std::string& path, const TBitmap* bitmap)
{
    LoadedPicture picture;
    // Counted up before use, so the first load is 1 and 0 stays free to mean none.
    picture.generation = ++generations_;
    picture.path = path;
    picture.bitmap = std::make_shared<TBitmap>();
    if (bitmap) picture.bitmap->Assign(*bitmap);
    picture.storedBitsPerPixel = StoredBitsPerPixel(path);
    loaded = std::move(picture);
}

std::string HeldPictures::FileOfGeneration(int generation) const
{
    if (loaded && loaded->generation == generation) return FileNameOf(loaded->path);
    for (const std::optional<KeptResult>* result : {&matrix, &pixelColor})
        if (*result && (*result)->generation == generation) return FileNameOf((*result)->path);
    if (generation == shownGeneration) return FileNameOf(shownPath);
    return {};
}

std::optional<std::int64_t> HeldPictures::Differing()
{
    if (!BothCurrent() || matrix->bits->Width() != pixelColor->bits->Width() ||
        matrix->bits->Height() != pixelColor->bits->Height())
        return std::nullopt;
    // Holding the counted bits keeps them alive, so a later result cannot turn up at the same
    // address and pass for them.
    if (countedMatrix_ != matrix->bits || countedPixelColor_ != pixelColor->bits) {
        differing_ = CountDifferences(*matrix->bits, *pixelColor->bits).differing;
        countedMatrix_ = matrix->bits;
        countedPixelColor_ = pixelColor->bits;
    }
    return differing_;
}
