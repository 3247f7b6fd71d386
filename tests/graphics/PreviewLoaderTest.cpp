// The open dialog's preview, loaded on a worker thread: what one file gives,
// large pictures sampled, and a loader that always ends with the latest
// request, whatever it gave up on the way. Built under ThreadSanitizer too.
#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/PreviewLoader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace {

// Checks what one file gives as a preview, then how PreviewLoader's worker thread answers a series
// of requests. The first tests call LoadPicturePreview directly, in a child process where the call
// might block. The loader tests pass in a Deliveries sink and queue files with Load; two of them
// then wait for the newest request number. Which earlier requests get through depends on timing,
// so the checks bear on order and pairing, not on a fixed list.
std::array<std::uint8_t, 3> Pattern(int x, int y)
{
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 99};
}

// Leaves pixelData unset, so a file that claims 8192 x 4096 at 32 bits does not take 128 MB on
// disk.
std::vector<std::uint8_t> HeaderOnly(int width, int height)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bitsPerPixel = 32;
    return WriteBmp(recipe);
}

TEST(PicturePreview, ASmallBitmapIsShownWholeIn24Bits)
{
    TempDir dir;
    WriteFileBytes(dir / "small.bmp", MakeBmp24(7, 5, Pattern));
    const PicturePreview preview = LoadPicturePreview(dir / "small.bmp");
    ASSERT_NE(preview.graphic, nullptr);
    const auto& bitmap = dynamic_cast<const TBitmap&>(*preview.graphic);
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 5);
    EXPECT_EQ(bitmap.BitsPerPixel(), 24);
    EXPECT_EQ(preview.width, 7);
    EXPECT_EQ(preview.height, 5);
}

TEST(PicturePreview, AboveSixteenMegapixelsEveryNthRowAndColumnIsDecoded)
{
    TempDir dir;
    WriteFileBytes(dir / "large.bmp", HeaderOnly(8192, 4096)); // 32 megapixels, no pixel data
    const PicturePreview preview = LoadPicturePreview(dir / "large.bmp");
    ASSERT_NE(preview.graphic, nullptr);
    EXPECT_EQ(preview.width, 8192);
    EXPECT_EQ(preview.height, 4096);
    const int step = PreviewStep(8192, 4096);
    EXPECT_GT(step, 1);
    // Rounds up to count a last, partial step: were step 3, 8192 columns would give 8194 / 3 =
    // 2731.
    EXPECT_EQ(preview.graphic->Width(), (8192 + step - 1) / step);
    EXPECT_EQ(preview.graphic->Height(), (4096 + step - 1) / step);
    EXPECT_LE(std::int64_t{preview.graphic->Width()} * preview.graphic->Height(), PreviewSampledPixels);
    EXPECT_EQ(PreviewStep(4096, 4096), 1); // exactly 16 megapixels: whole
}

TEST(PicturePreview, WhatCannotBeShownGivesNothingAtOnce)
{
    TempDir dir;
    // Opening a FIFO to read normally blocks until a writer comes, and none does here; hence the
    // child process, whose result tells a hang from an answer.
    ASSERT_EQ(::mkfifo((dir / "p.bmp").c_str(), 0600), 0);
    WriteFileBytes(dir / "text.bmp", std::vector<std::uint8_t>(40, 'x'));
    // TPicture loads a zero-byte bitmap as an empty one without failure, whereas a preview has no
    // graphic for it.
    WriteFileBytes(dir / "empty.bmp", {});
    WriteFileBytes(dir / "picture.txt", MakeBmp24(2, 2, Pattern));
    for (const char* name : {"p.bmp", "text.bmp", "empty.bmp", "picture.txt", "missing.bmp"}) {
        const std::string path = dir / name;
        const ChildResult result = RunInChild([&] { return LoadPicturePreview(path).graphic ? "picture" : "nothing"; });
        ASSERT_TRUE(result.finished) << name << " never returned";
        EXPECT_EQ(result.output, "nothing") << name;
    }
}

// Collects what a loader delivers, on whatever thread it comes.
class Deliveries {
public:
    // The lambda holds this, so the object must outlive the loader. It runs on the delivering
    // thread, and the lock guards got_ against WaitFor.
    PreviewLoader::Delivery Sink()
    {
        return [this](PicturePreview preview) {
            const std::lock_guard lock(mutex_);
            got_.push_back({preview.request, preview.path, preview.graphic != nullptr});
            arrived_.notify_all();
        };
    }
    struct Delivered {
        std::uint64_t request;
        std::string path;
        bool picture;
    };
    // Waits (generously) for the delivery of request.
    std::vector<Delivered> WaitFor(std::uint64_t request)
    {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so an earlier delivery is not missed. A timeout
        // is not reported: the caller gets what has arrived, and its own checks fail.
        arrived_.wait_for(lock, std::chrono::seconds(60), [&] {
            return std::any_of(got_.begin(), got_.end(), [&](const Delivered& d) { return d.request == request; });
        });
        return got_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Delivered> got_;
};

TEST(PreviewLoader, EndsWithTheLatestRequestAndNeverDeliversAnOvertakenOneAfterIt)
{
    TempDir dir;
    // A file that takes a while: 16 megapixels, each row a run the decoder
    // paints, so that a newer request finds it under way.
    std::vector<std::uint8_t> codes;
    // Each row is 16 runs of 255 pixels and one of 16, then the end-of-line pair: 36 bytes for
    // 4096 pixels, 147,456 in all.
    for (int y = 0; y < 4096; ++y) {
        for (int x = 0; x < 4096; x += 255)
            codes.insert(codes.end(), {static_cast<std::uint8_t>(std::min(255, 4096 - x)), 3});
        codes.insert(codes.end(), {0, 0});
    }
    BmpRecipe slow;
    // Exactly 16 megapixels keeps PreviewStep at 1, so no row or column is skipped.
    slow.width = 4096;
    slow.height = 4096;
    slow.bitsPerPixel = 8;
    slow.compression = kBiRle8;
    slow.palette.assign(16, {1, 2, 3});
    slow.colorsUsed = 16;
    slow.pixelData = std::move(codes);
    WriteFileBytes(dir / "slow.bmp", WriteBmp(slow));
    WriteFileBytes(dir / "a.bmp", MakeBmp24(3, 3, Pattern));
    WriteFileBytes(dir / "b.bmp", MakeBmp24(4, 4, Pattern));

    // Declared before loader and so destroyed after it; the loader's destructor waits for the
    // worker, which may deliver until then.
    Deliveries deliveries;
    PreviewLoader loader(deliveries.Sink());
    std::vector<std::pair<std::uint64_t, std::string>> requests;
    // Each slow file is followed at once by a newer request, and the series ends on a file that
    // loads, so the last delivery must carry a picture.
    for (const char* name : {"slow.bmp", "a.bmp", "slow.bmp", "missing.bmp", "slow.bmp", "b.bmp"})
        requests.emplace_back(loader.Load(dir / name), dir / name);
    const auto got = deliveries.WaitFor(requests.back().first);

    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().request, requests.back().first);
    EXPECT_EQ(got.back().path, dir / "b.bmp");
    EXPECT_TRUE(got.back().picture);
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto asked =
            std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r.first == got[i].request; });
        ASSERT_NE(asked, requests.end());
        EXPECT_EQ(got[i].path, asked->second);
        if (i > 0) {
            // Strictly greater also rules out delivering one request twice.
            EXPECT_GT(got[i].request, got[i - 1].request);
        }
    }
}

TEST(PreviewLoader, EndsWhileALoadIsUnderWay)
{
    TempDir dir;
    WriteFileBytes(dir / "large.bmp", HeaderOnly(8192, 4096));
    Deliveries deliveries;
    {
        PreviewLoader loader(deliveries.Sink());
        loader.Load(dir / "large.bmp");
        loader.Load(dir / "large.bmp");
    } // the destructor gives the load up and waits for the worker
    // Getting here is the result: a worker that did not stop would hang the block above.
    SUCCEED();
}

TEST(PreviewLoader, CancelledRequestIsNeverDelivered)
{
    TempDir dir;
    WriteFileBytes(dir / "a.bmp", MakeBmp24(3, 3, Pattern));
    Deliveries deliveries;
    PreviewLoader loader(deliveries.Sink());
    const std::uint64_t first = loader.Load(dir / "a.bmp");
    loader.Cancel();
    const std::uint64_t second = loader.Load(dir / "a.bmp");
    const auto got = deliveries.WaitFor(second);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().request, second);
    // The first file may arrive before Cancel runs, so its number is accepted; what is fixed is
    // that a request made after Cancel still arrives, and last.
    for (const auto& d : got) EXPECT_TRUE(d.request == first || d.request == second);
}

} // namespace
